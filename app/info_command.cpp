// `tavlo info PROJECT [--frames]`: a JSON summary of a project file, without a display.
#include "app/project_loading.h"
#include "app/subcommands.h"
#include "core/silent_prompts.h"
#include "project/project_file.h"
#include "project/text_convert.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace tavlo {

namespace {

// Prints to stderr with the "tavlo info:" prefix and returns the exit status: 1 for a project that
// cannot be loaded, 2 for usage errors.
int failInfo(const std::string& text, int code = 1) {
    std::fprintf(stderr, "tavlo info: %s\n", text.c_str());
    return code;
}

// An absent text becomes JSON null, so a frame with no bubble or chapter title is distinguishable
// from one with an empty text.
nlohmann::json textOrNull(const std::optional<std::u16string>& s) {
    return s ? nlohmann::json(project::utf16ToUtf8(*s)) : nlohmann::json(nullptr);
}

// Numbers are 1-based, as runInfo passes 1 through frameCount(); frameAt's result is dereferenced
// unchecked, so the number must be in that range. Integer flags become booleans by comparing with
// zero.
nlohmann::json frameJson(const project::Project& p, int number) {
    const project::FrameNode& n = *p.frameAt(number);
    const project::Frame& f = n.frame;
    nlohmann::json j;
    j["number"] = number;
    j["displayTime"] = f.displayTime;
    j["recordedTime"] = f.recordedTime;
    j["deleted"] = f.deleted != 0;
    j["keyImage"] = f.keyImage != 0;
    j["pointerX"] = f.pointerX;
    j["pointerY"] = f.pointerY;
    j["clickDown"] = f.clickDown != 0;
    j["clickUp"] = f.clickUp != 0;
    j["keyPress"] = f.keyPress != 0;
    j["bubblePlainText"] = textOrNull(n.data.bubblePlainText);
    j["hotspotOn"] = f.hotspotOn != 0;
    j["chapterTitle"] = textOrNull(n.data.chapterTitle);
    j["soundFile"] = n.data.soundFile ? nlohmann::json(*n.data.soundFile) : nlohmann::json(nullptr);
    j["displayTimeSet"] = f.displayTimeSet != 0;
    // The image edit as the editor shows it: none, shown, or kept but undone.
    j["imageEdit"] = !n.data.editedImage ? "none" : f.editedImageOff ? "undone" : "shown";
    j["pointerHidden"] = f.pointerHidden != 0;
    j["clickEdited"] = f.clickEdited != 0;
    nlohmann::json bookmarks = nlohmann::json::array(), quickMarks = nlohmann::json::array();
    // Marks are matched by node address and reported as 1-based slots: a frame held by slots 0 and
    // 3 gets [1, 4].
    for (std::size_t slot = 0; slot < p.bookmarks.size(); ++slot)
        if (p.bookmarks[slot].frame == &n) bookmarks.push_back(int(slot) + 1);
    for (std::size_t slot = 0; slot < p.quickMarks.size(); ++slot)
        if (p.quickMarks[slot].frame == &n) quickMarks.push_back(int(slot) + 1);
    j["bookmarks"] = bookmarks;
    j["quickMarks"] = quickMarks;
    return j;
}

int runInfo(const std::vector<std::string>& args) {
    std::string path;
    bool frames = false;
    // The first non-option argument is the path and "--frames" may stand anywhere; a second stray
    // argument fails with 2 before any later "--help" is seen.
    for (const std::string& a : args) {
        if (a == "--help" || a == "-h") {
            std::printf(
                "Usage: tavlo info PROJECT.tavlo [--frames]\nPrints a JSON summary of the project: "
                "version, frame size, frame count, compressed flag, damage;\nwith --frames one object "
                "per frame.\n");
            return 0;
        }
        if (a == "--frames")
            frames = true;
        else if (path.empty())
            path = a;
        else
            return failInfo("unexpected argument \"" + a + "\"", 2);
    }
    if (path.empty()) return failInfo("usage: tavlo info PROJECT.tavlo [--frames]", 2);

    SilentPrompts ui;
    project::Project p;
    project::LoadReport report;
    // On failure the message the silent prompts collected wins over the report's problem, and
    // newlines become spaces so the error stays on one line.
    if (!project::load(ui, path, p, projectLoadOptions(true), &report)) {
        std::string why = ui.lastMessage.empty() ? report.problem : ui.lastMessage;
        for (char& c : why)
            if (c == '\n') c = ' ';
        return failInfo("cannot open " + path + ": " + why);
    }
    nlohmann::json j;
    j["path"] = path;
    j["version"] = report.version;
    j["frameWidth"] = p.frameWidth;
    j["frameHeight"] = p.frameHeight;
    j["frameCount"] = p.frameCount();
    j["compressed"] = p.compressedImages;
    j["damaged"] = report.damaged;
    j["corrupted"] = p.corrupted;
    j["buildCounter"] = p.settings.buildCounter;
    // Written only when the statistics differ from a default-constructed value, so a project never
    // built has no "lastBuild" key.
    if (const project::BuildStatistics& b = p.settings.lastBuild; b != project::BuildStatistics{})
        j["lastBuild"] = {{"swfFrames", b.swfFrames},
                          {"segments", b.segments},
                          {"sizeKb", b.sizeKb},
                          {"playbackSeconds", b.playbackSeconds},
                          {"frameRate", b.frameRate},
                          {"regions", b.regions},
                          {"newBitmaps", b.newBitmaps},
                          {"reusedBitmaps", b.reusedBitmaps},
                          {"plainRectangles", b.plainRectangles},
                          {"transparentRegions", b.transparentRegions},
                          {"skippedRegions", b.skippedRegions},
                          {"truncated", b.truncated != 0}};
    // A damaged project that still loaded carries its problem text; a clean one has no "problem"
    // key.
    if (report.damaged) j["problem"] = report.problem;
    if (frames) {
        j["frames"] = nlohmann::json::array();
        for (int i = 1; i <= p.frameCount(); ++i) j["frames"].push_back(frameJson(p, i));
    }
    // Two-space indent, non-ASCII kept as is, and invalid UTF-8 replaced with U+FFFD instead of
    // throwing.
    const std::string out = j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::printf("%s\n", out.c_str());
    return 0;
}

} // namespace

// A const object at namespace scope has internal linkage by default; the extern declaration gives
// it external linkage so other files can refer to it.
extern const Subcommand kInfoCommand;
const Subcommand kInfoCommand{"info", "print a JSON summary of a project file", runInfo};

} // namespace tavlo
