// Frame composition at full HD: what the editor's canvas pays per frame it shows, and the copy
// without editing marks.
#include "core/cli_prompts.h"
#include "project/frame_store.h"
#include "project/image/capture_writer.h"
#include "project/project_file.h"
#include "render/composition.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace tavlo;
using namespace tavlo::project;

constexpr int kW = 1920, kH = 1080;

// A recorded project of three frames (a whole grey screen, then two changed rectangles), in a
// temporary folder removed with it.
struct Recorded {
    std::string folder;
    Project project;
    std::unique_ptr<FrameStore> store;

    // Writes three frames through the capture writer (a frame start, then the before and after
    // pixels of that frame's rectangle), saves them as a project, loads it back read-only and
    // opens a frame store on it; any failed step returns false, and the destructor still removes
    // the folder.
    bool record() {
        folder = (std::filesystem::temp_directory_path() / "tavlo_render_bench_XXXXXX").string();
        // mkdtemp replaces the XXXXXX inside the string's own buffer, so on success folder names
        // the new directory.
        if (!mkdtemp(folder.data())) return false;
        CaptureWriter writer({folder, false, 80, false, 0});
        if (!writer.createFiles() || !writer.startCapture(kW, kH, false, false)) return false;
        Project p;
        p.frameWidth = kW;
        p.frameHeight = kH;
        const PixelRect rects[] = {{0, 0, kW - 1, kH - 1}, {300, 200, 699, 499}, {900, 100, 1299, 399}};
        for (int k = 0; k < 3; ++k) {
            const PixelRect& r = rects[k];
            WriterMessage start;
            start.type = MessageType::FrameStart;
            start.value = std::uint16_t(k);
            writer.writeDirect(start);
            for (MessageType t : {MessageType::Before, MessageType::After}) {
                WriterMessage m;
                m.type = t;
                m.rect = r;
                m.pixels.assign(std::size_t(r.width()) * r.height(),
                                t == MessageType::Before ? 0x808080u : 0x102030u * std::uint32_t(k + 1));
                writer.writeDirect(m);
            }
            CaptureContext c;
            c.width = kW;
            c.height = kH;
            // One captured frame per written frame keeps the project's frame count at three,
            // matching the recording.
            p.appendCapturedFrame(c).frame.displayTime = 50;
        }
        // The files are flushed and closed before saveRecording reads the data and index paths.
        writer.flush();
        writer.closeFiles();
        CliPrompts quiet;
        SaveRecordingOptions o;
        o.commandLinePath = folder + "/bench.tavlo";
        if (!saveRecording(quiet, p, {writer.dataPath(), writer.indexPath()}, o)) return false;
        LoadOptions readOnly;
        readOnly.readOnly = true; // the recording's project still holds the file
        if (!load(quiet, o.commandLinePath, project, readOnly)) return false;
        store = std::make_unique<FrameStore>(project);
        std::string error;
        return store->open(error);
    }
    ~Recorded() {
        // The store is released before its folder is deleted; left to member destruction, that
        // would happen only after the folder was gone.
        store.reset();
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
};

// Arg 0: editing (pointer, mouse path, hotspot outline); 1: copy (picture and pointer only).
void BM_ComposeFrame1080p(benchmark::State& state) {
    Recorded r;
    if (!r.record()) {
        state.SkipWithError("recording the project");
        return;
    }
    // A single all-black 32 x 32 shape with handle 1, which every frame below points at.
    auto& table = r.project.pointerShapes;
    table.present = true;
    table.width = table.height = 32;
    PointerShape shape;
    shape.handle = 1;
    shape.pixels.assign(32 * 32, 0x000000);
    table.shapes.push_back(shape);
    for (int k = 0; k < r.project.frameCount(); ++k) {
        Frame& f = r.project.frames()[std::size_t(k)]->frame;
        f.pointerHandle = 1;
        // Positions (500,400), (600,450) and (700,500) for frames 0 to 2 give the mouse path
        // something to draw.
        f.pointerX = 500 + 100 * k;
        f.pointerY = 400 + 50 * k;
    }
    // The hotspot is put on frame index 1, the frame composed in the loop.
    Frame& shown = r.project.frames()[1]->frame;
    shown.hotspotOn = 1;
    shown.hotspotRect[0] = shown.hotspotRect[1] = 100;
    shown.hotspotRect[2] = shown.hotspotRect[3] = 300;
    render::CompositionOptions o;
    o.mode = state.range(0) == 0 ? render::CompositionMode::Editing : render::CompositionMode::Copy;
    o.showMousePath = true;
    QImage out;
    for (auto _ : state) {
        // The same output image is reused, so each iteration composes into the buffer the previous
        // one left.
        render::composeFrame(r.project, *r.store, 1, o, out);
        benchmark::DoNotOptimize(out.constBits());
    }
    state.SetLabel(state.range(0) == 0 ? "editing" : "copy");
}
BENCHMARK(BM_ComposeFrame1080p)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
