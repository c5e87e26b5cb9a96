// `tavlo edits export|apply|schema`: a project's frame edits as a JSON script, and such a script
// applied to a project, without a display.
#include "app/project_loading.h"
#include "app/subcommands.h"
#include "core/app_config.h"
#include "core/file_util.h"
#include "core/silent_prompts.h"
#include "editor/edit_script.h"
#include "platform/paths.h"
#include "project/frame_store.h"
#include "project/project_file.h"
#include "render/hotspot_draw.h"

#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <cstdio>
#include <vector>
#include <unistd.h>

namespace tavlo {

namespace {

// Each image hotspot picture's own size, which the size list takes tenths of, read as the canvas
// reads it. A picture that cannot be read is only warned of: the canvas and the movie show nothing
// for it, and a project whose picture has gone must still take its own export back.
std::vector<std::string> readPictureSizes(editor::EditScript& script) {
    // Skips frames whose script leaves out the hotspot, sets it to null, or gives it no image
    // part. It also skips images with an absent or empty path. For all of these, pictureSize is
    // left untouched.
    std::vector<std::string> warnings;
    for (editor::FrameEdit& e : script.frames) {
        auto& hotspot = e.annotations.hotspot;
        if (!hotspot || !*hotspot || !(*hotspot)->image) continue;
        editor::HotspotImageEdit& image = *(*hotspot)->image;
        if (!image.path || image.path->empty()) continue;
        const QImage picture = render::hotspotImage(*image.path);
        // An unreadable picture only adds a warning, so apply still goes ahead. The warnings are
        // returned rather than printed, so runApply can print them after a successful apply, next
        // to the apply warnings.
        if (picture.isNull())
            warnings.push_back(e.path + ".hotspot.image.path: the picture \"" + *image.path +
                               "\" cannot be read (or is over 16384 pixels a side); its size stays unknown");
        else
            image.pictureSize = std::array<int, 2>{picture.width(), picture.height()};
    }
    return warnings;
}

// Printed whole for --help or -h anywhere among the edits arguments. The short usage lines in
// runExport and runApply repeat part of it, so an option change belongs in both places.
const char* kEditsUsage =
    "Usage: tavlo edits export PROJECT.tavlo [-o FILE.json] [--by time|number]\n"
    "       tavlo edits apply PROJECT.tavlo FILE.json [-o OUT.tavlo] [--dry-run]\n"
    "       tavlo edits schema\n"
    "export writes the project's frame edits (deleted frames, display times, snapshots, copies,\n"
    "talk bubbles, hotspots, frame actions, effects, zoom areas, chapters), its bubble-text\n"
    "languages, chapter heading style and export size as an edit script; frames are named by\n"
    "their moment in the recording, or by number.\n"
    "apply applies a script (- reads it from stdin) and saves the project in place, or into\n"
    "OUT.tavlo; --dry-run only prints the changes. Both print JSON on stdout.\n"
    "schema prints the JSON Schema of edit scripts.\n"
    "Each entry of \"frames\" may give: deleted, displayTime, snapshot, duplicates, bubble,\n"
    "hotspot {kind, rect, colour, thickness, transparency, aboveBubble, showPointer, goTo, link,\n"
    "ignoreClick, animateOnHover, showUntil, image, movie}, actions {goTo, link, linearPlay,\n"
    "resync}, effect {kind, duration}, zoom {rect, followMouse, clip} and chapter {title,\n"
    "maximiseList}; null takes a part away. At the top: languages, chapterStyle {font, colours,\n"
    "underline, shadow, showOutside, startMinimised}, exportSize [width, height] (at least 32,\n"
    "at most 8000) and removeDeletedFrames. Links may open web pages, mail or a page beside the\n"
    "movie. A refused value names its key and exits 1 with nothing saved.\n";

// Looked for under exactly this name in each folder runSchema tries.
constexpr const char* kSchemaName = "tavlo-edits.schema.json";

// Writes "tavlo edits VERB: text" to stderr, or "tavlo edits: text" when verb is empty. It returns
// the code so callers can write return fail(...). Code 2 is used for bad command lines; the
// default 1 is for failures after the arguments were accepted.
int fail(const char* verb, const std::string& text, int code = 1) {
    std::fprintf(stderr, "tavlo edits%s%s: %s\n", *verb ? " " : "", verb, text.c_str());
    return code;
}

// Nobody to ask: questions take their fallback, and a question's text is kept like a message's,
// so that "open in another session" can be the error line.
class BatchPrompts : public SilentPrompts {
public:
    // Only question is overridden. Its text lands in lastMessage, the field loadProject and the
    // save error read, so a load refused after a question reports that question's text.
    Answer question(const std::string& text, const std::string&, Buttons, Icon, Answer fallback) override {
        lastMessage = text;
        return fallback;
    }
};

// Trims trailing spaces and newlines, then turns inner newlines into spaces so a multi-line
// message fits on one error line. For example, "a\nb\n" becomes "a b".
std::string oneLine(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n')) s.pop_back();
    for (char& c : s)
        if (c == '\n') c = ' ';
    return s;
}

// The project opens read-only when readOnly is set. On failure, the prompt's last message wins
// over the load report's problem, because BatchPrompts has kept whatever the loader tried to show.
bool loadProject(BatchPrompts& ui, const std::string& path, project::Project& p, bool readOnly,
                 std::string& why) {
    project::LoadReport report;
    if (project::load(ui, path, p, projectLoadOptions(readOnly), &report)) return true;
    why = "cannot open " + path + ": " + oneLine(ui.lastMessage.empty() ? report.problem : ui.lastMessage);
    return false;
}

// The script's bytes from a file or stdin ("-"), refused when longer than a script may be.
bool readScript(const std::string& name, std::string& text, std::string& why) {
    // For a named file, stat checks the size before any byte is read, so an oversized file is
    // refused without being loaded.
    const std::size_t limit = editor::kMaxEditScriptBytes;
    if (name != "-") {
        struct stat st {};
        if (::stat(name.c_str(), &st) != 0) {
            why = "cannot be read";
            return false;
        }
        if (std::uint64_t(st.st_size) > limit) {
            why = "larger than 64 MiB";
            return false;
        }
        std::optional<std::string> bytes = readWholeFile(name);
        if (!bytes) {
            why = "cannot be read";
            return false;
        }
        text = std::move(*bytes);
        return true;
    }
    // stdin has no known size, so it is read in 64 KiB chunks until read returns 0 (end of input).
    // It is refused as soon as the text passes the limit, and a negative return counts as a read
    // error.
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0) {
            why = "cannot be read";
            return false;
        }
        if (n == 0) break;
        text.append(buf, std::size_t(n));
        if (text.size() > limit) {
            why = "larger than 64 MiB";
            return false;
        }
    }
    return true;
}

// The reading time that a new bubble text sets the display time from, as the editor has it.
editor::ReadingSettings readingSettings() {
    // Starts from AppConfig's defaults and overlays config.txt only when the settings folder has
    // one, so a machine without a settings file applies with the default reading settings.
    AppConfig config;
    const Paths paths(Environment::fromProcess());
    if (const std::string file = paths.findSettingsFile("config.txt"); !file.empty()) readConfigFile(file, config);
    return editor::readingSettingsOf(config);
}

// Display times are in hundredths of a second. 0 is written as "stop", whole seconds as integers
// and anything else as a fraction. For example, 300 becomes 3 and 250 becomes 2.5.
nlohmann::json timeJson(int t) {
    if (t == 0) return "stop";
    if (t % 100 == 0) return t / 100;
    return double(t) / 100.0;
}

// What happened to a part a frame has or has not: "added", "removed" or "changed".
const char* presence(const editor::Change& c) {
    // Equal before and after values mean the part's content changed. Otherwise a non-zero after
    // value means the part appeared. For example, before 1 and after 0 gives "removed".
    return c.before == c.after ? "changed" : c.after ? "added" : "removed";
}

// The three project-wide kinds return early with no frame key. Every other kind gets the frame,
// the copy when it is non-zero, and one key for its kind. The second switch repeats the early
// kinds so that every enumerator is handled.
nlohmann::ordered_json changeJson(const editor::Change& c) {
    nlohmann::ordered_json j;
    switch (c.kind) {
    case editor::Change::Languages:
        j["languages"] = true;
        return j;
    case editor::Change::ChapterStyle:
        j["chapterStyle"] = true;
        return j;
    case editor::Change::ExportSize:
        // Sizes are packed as width × 10000 + height, so 12800720 unpacks to [1280, 720]. The
        // result is [[before w, h], [after w, h]].
        j["exportSize"] = {{c.before / 10000, c.before % 10000}, {c.after / 10000, c.after % 10000}};
        return j;
    default:
        break;
    }
    j["frame"] = c.frame;
    if (c.copy) j["copy"] = c.copy;
    switch (c.kind) {
    case editor::Change::Deleted:
        j["deleted"] = {c.before != 0, c.after != 0};
        break;
    case editor::Change::DisplayTime:
        j["displayTime"] = {timeJson(c.before), timeJson(c.after)};
        break;
    case editor::Change::Snapshot:
        j["snapshot"] = true;
        break;
    case editor::Change::CopyAdded:
        j["added"] = true;
        break;
    case editor::Change::Removed:
        j["removed"] = true;
        break;
    case editor::Change::Bubble:
        j["bubble"] = presence(c);
        break;
    case editor::Change::Hotspot:
        j["hotspot"] = presence(c);
        break;
    case editor::Change::Actions:
        j["actions"] = presence(c);
        break;
    case editor::Change::Effect:
        j["effect"] = presence(c);
        break;
    case editor::Change::Zoom:
        j["zoom"] = presence(c);
        break;
    case editor::Change::Chapter:
        j["chapter"] = presence(c);
        break;
    case editor::Change::Languages:
    case editor::Change::ChapterStyle:
    case editor::Change::ExportSize:
        break;
    }
    return j;
}

// Exits 2 on a bad command line and 1 when the project cannot be opened or the output cannot be
// written. The project is opened read-only, and the script goes to stdout unless -o names a file.
int runExport(const std::vector<std::string>& args) {
    std::string path, out;
    editor::AddressBy by = editor::AddressBy::Time;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (i + 1 >= args.size()) return fail("export", "-o needs a file name", 2);
            out = args[++i];
        } else if (a == "--by") {
            // --by with no value gives an empty string, which falls into the refusal below.
            const std::string v = i + 1 < args.size() ? args[++i] : "";
            if (v == "time")
                by = editor::AddressBy::Time;
            else if (v == "number")
                by = editor::AddressBy::Number;
            else
                return fail("export", "--by takes time or number", 2);
        } else if (path.empty() && !a.empty() && a[0] != '-') {
            path = a;
        } else {
            return fail("export", "unexpected argument \"" + a + "\"", 2);
        }
    }
    if (path.empty()) return fail("export", "usage: tavlo edits export PROJECT.tavlo [-o FILE.json]", 2);
    BatchPrompts ui;
    project::Project p;
    std::string why;
    if (!loadProject(ui, path, p, true, why)) return fail("export", why);
    const std::string text = editor::writeEditScript(editor::exportEdits(p, by));
    if (out.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        return 0;
    }
    if (!writeFileReplacing(out, text)) return fail("export", "cannot write " + out);
    return 0;
}

// Runs these steps in order: parse the arguments, read and parse the script, measure hotspot
// pictures, load the project, apply the script, print warnings, save unless this is a dry run,
// then print the JSON report. Any failure before the save returns with nothing written.
int runApply(const std::vector<std::string>& args) {
    std::string path, scriptName, out;
    bool dryRun = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "-o") {
            if (i + 1 >= args.size()) return fail("apply", "-o needs a file name", 2);
            out = args[++i];
        } else if (a == "--dry-run") {
            dryRun = true;
        } else if (path.empty() && !a.empty() && a[0] != '-') {
            path = a;
        } else if (!path.empty() && scriptName.empty() && !a.empty() && (a == "-" || a[0] != '-')) {
            scriptName = a;
        } else {
            return fail("apply", "unexpected argument \"" + a + "\"", 2);
        }
    }
    if (path.empty() || scriptName.empty())
        return fail("apply", "usage: tavlo edits apply PROJECT.tavlo FILE.json [-o OUT.tavlo] [--dry-run]",
                    2);
    const std::string shown = scriptName == "-" ? "stdin" : scriptName;

    std::string text, why;
    // The script is read and parsed before the project is opened, so a bad script fails without
    // opening or locking the project.
    if (!readScript(scriptName, text, why)) return fail("apply", shown + ": " + why);
    editor::ScriptError error;
    std::optional<editor::EditScript> script = editor::readEditScript(text, error);
    if (!script) return fail("apply", shown + ": " + error.text());
    // Picture sizes are filled in before applying, so the script passed to applyEditScript already
    // carries them.
    const std::vector<std::string> pictureWarnings = readPictureSizes(*script);

    BatchPrompts ui;
    project::Project p;
    // A dry run changes nothing on disk, so it neither needs nor takes the lock.
    if (!loadProject(ui, path, p, dryRun, why)) return fail("apply", why);
    editor::ApplyResult result;
    {
        // The frame store lives only inside this block, so it is gone before the save. If it fails
        // to open, applyEditScript gets no store and storeError is not reported.
        project::FrameStore pictures(p);
        std::string storeError;
        const bool painted = pictures.open(storeError);
        if (!editor::applyEditScript(p, *script, result, error, painted ? &pictures : nullptr,
                                     readingSettings()))
            return fail("apply", shown + ": " + error.text());
    }
    // Warnings go to stderr only after a successful apply, which leaves stdout for the JSON report
    // alone.
    for (const std::string& w : pictureWarnings)
        std::fprintf(stderr, "tavlo edits apply: %s: warning: %s\n", shown.c_str(), w.c_str());
    for (const editor::ScriptError& w : result.warnings)
        std::fprintf(stderr, "tavlo edits apply: %s: warning: %s\n", shown.c_str(), w.text().c_str());

    nlohmann::ordered_json j;
    j["project"] = path;
    if (!dryRun) {
        // Without -o the project is saved over itself; otherwise it goes into OUT. "saved" names
        // whichever file was written.
        const bool saved = out.empty() ? project::saveInPlace(ui, p) : project::saveAsNewFile(ui, p, out);
        if (!saved)
            return fail("apply",
                        "cannot save " + (out.empty() ? path : out) + ": " + oneLine(ui.lastMessage));
        j["saved"] = out.empty() ? path : out;
    } else {
        // A dry run reports saved as null but still lists every change.
        j["saved"] = nullptr;
    }
    j["changes"] = nlohmann::ordered_json::array();
    for (const editor::Change& c : result.changes) j["changes"].push_back(changeJson(c));
    std::printf("%s\n", j.dump(2).c_str());
    return 0;
}

// The schema file beside the program in a build tree, else in the installed shared folder.
int runSchema(const std::vector<std::string>& args) {
    if (!args.empty()) return fail("schema", "unexpected argument \"" + args[0] + "\"", 2);
    // Candidate folders are tried in turn: the install location first, then ../share/tavlo
    // relative to the program folder. The first readable schema file is copied unchanged to
    // stdout.
    const Paths paths(Environment::fromProcess());
    for (const std::string& folder :
         {paths.installLocation(), joinPath(paths.programFolder(), "../share/tavlo")}) {
        if (std::optional<std::string> text = readWholeFile(joinPath(folder, kSchemaName))) {
            std::fwrite(text->data(), 1, text->size(), stdout);
            return 0;
        }
    }
    return fail("schema", std::string("cannot find ") + kSchemaName + " beside the program");
}

int runEdits(const std::vector<std::string>& args) {
    // --help or -h anywhere wins, even after a subcommand. For example, "edits apply --help"
    // prints the full usage and exits 0.
    for (const std::string& a : args)
        if (a == "--help" || a == "-h") {
            std::printf("%s", kEditsUsage);
            return 0;
        }
    if (args.empty()) return fail("", "usage: tavlo edits export|apply|schema ... (see --help)", 2);
    // The subcommand name is dropped so each runner sees only its own arguments.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "export") return runExport(rest);
    if (args[0] == "apply") return runApply(rest);
    if (args[0] == "schema") return runSchema(rest);
    return fail("", "unknown command \"" + args[0] + "\" (export, apply or schema)", 2);
}

} // namespace

// The extern declaration gives this namespace-scope const object external linkage, which a const
// object otherwise lacks, so it can be referred to from another file.
extern const Subcommand kEditsCommand;
const Subcommand kEditsCommand{"edits", "export or apply a project's frame edits as a JSON script", runEdits};

} // namespace tavlo
