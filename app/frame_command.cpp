// `tavlo frame PROJECT N -o OUT.png [--canvas]`: the picture of frame N with its image edits, or
// with --canvas the whole frame as the editor's canvas composes it at 100 %, without a display.
#include "app/offscreen_application.h"
#include "app/project_loading.h"
#include "app/subcommands.h"
#include "core/cli_prompts.h"
#include "platform/paths.h"
#include "project/frame_store.h"
#include "project/project_file.h"
#include "render/composition.h"
#include "render/frame_picture.h"

#include <QImage>
#include <cstdio>
#include <memory>

namespace tavlo {

namespace {

// Writes "tavlo frame: text" to stderr and returns the exit code: 2 for a bad command line, 1
// otherwise.
int failFrame(const std::string& text, int code = 1) {
    std::fprintf(stderr, "tavlo frame: %s\n", text.c_str());
    return code;
}

// Positional arguments fill the project path first, then the frame number. A number of 0 means
// "not yet given", which is why any parsed value below 1 is refused.
int runFrame(const std::vector<std::string>& args) {
    std::string path, out;
    long number = 0;
    bool canvas = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--help" || args[i] == "-h") {
            std::printf(
                "Usage: tavlo frame PROJECT.tavlo N -o OUT.png [--canvas]\nWrites frame N (from 1) of "
                "the project as a PNG: its picture with its image edits, or with --canvas as the "
                "editor's canvas shows it (pointer, bubbles, hotspots) at 100 %%.\n");
            return 0;
        }
        if (args[i] == "--canvas") {
            canvas = true;
        } else if (args[i] == "-o") {
            if (i + 1 >= args.size()) return failFrame("-o needs a file name", 2);
            out = args[++i];
        } else if (path.empty()) {
            path = args[i];
        } else if (number == 0) {
            char* end = nullptr;
            // strtol must consume the whole argument. "3x" leaves end on 'x' and is refused, and
            // so is "0".
            number = std::strtol(args[i].c_str(), &end, 10);
            if (!end || *end || number < 1)
                return failFrame("the frame number counts from 1, not \"" + args[i] + "\"", 2);
        } else {
            return failFrame("unexpected argument \"" + args[i] + "\"", 2);
        }
    }
    if (path.empty() || number == 0 || out.empty())
        return failFrame("usage: tavlo frame PROJECT.tavlo N -o OUT.png [--canvas]", 2);

    CliPrompts cli;
    project::Project p;
    if (!project::load(cli, path, p, projectLoadOptions(true))) return failFrame("cannot open " + path);
    // Checked against the frame count before the store is opened, so a number that is too large
    // fails early.
    if (number > p.frameCount())
        return failFrame("the project has " + std::to_string(p.frameCount()) + " frames, not " +
                         std::to_string(number));
    project::FrameStore store(p);
    std::string error;
    if (!store.open(error)) return failFrame(error);
    // Frames count from 1 on the command line and from 0 in the store. For example, frame 3 is
    // index 2.
    const int index = int(number) - 1;
    bool missing = false;
    QImage image;
    project::PixelBuffer pic;
    std::unique_ptr<QGuiApplication> application;
    if (canvas) {
        // Canvas composition gets an offscreen GUI application, held until the function returns.
        // The plain picture path creates none.
        application = offscreenApplication();
        if (!render::composeFrame(p, store, index, render::CompositionOptions{}, image, &missing))
            return failFrame("frame " + std::to_string(number) + " cannot be painted");
    } else {
        if (!render::framePicture(p, store, index, pic, &missing))
            return failFrame("frame " + std::to_string(number) + " cannot be painted");
        // The QImage wraps pic's pixels without copying them, at 4 bytes per pixel with no row
        // padding. pic must therefore outlive the save below, which it does in this scope.
        image = QImage(reinterpret_cast<const uchar*>(pic.pixels.data()), pic.width, pic.height,
                       pic.width * 4, QImage::Format_RGB32);
    }
    // Missing sources only produce a warning; the PNG is still written with those parts blank.
    if (missing)
        std::fprintf(stderr, "tavlo frame: a source file of this project is missing; parts stay blank\n");
    if (!image.save(QString::fromStdString(out), "PNG")) return failFrame("cannot write " + out);
    return 0;
}

} // namespace

// The extern declaration gives this const object external linkage, so it can be listed from
// another file.
extern const Subcommand kFrameCommand;
const Subcommand kFrameCommand{"frame", "write one frame of a project as a PNG", runFrame};

} // namespace tavlo
