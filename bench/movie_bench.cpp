// Publishing a 1920 x 1080, 600-frame recording of typical desktop work (typing, scrolling, a
// window moving) and, in the same run, the same frames through ffmpeg as an MJPEG SWF and as an
// H.264 MP4. Counters: frames per second, output bytes, and the ratios against ffmpeg. Then the
// same recording with 50 bubbles and 50 hotspots against the plain one, and transparent updates
// off and on.
#include "bench/offscreen_application.h"
#include "core/silent_prompts.h"
#include "movie/control_bar.h"
#include "movie/movie_builder.h"
#include "movie/seek_frame.h"
#include "swf/write.h"
#include "movie/pointer_layers.h"
#include "platform/pointer_source.h"
#include "project/image/pixel_buffer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sys/resource.h>

namespace {

using namespace tavlo;
constexpr int kW = 1920, kH = 1080, kFrames = 600;

// The scene, painted from the frame number alone so every consumer sees the same frames.
void paintScene(int k, project::PixelBuffer& out) {
    if (out.width != kW) out = project::PixelBuffer(kW, kH);
    for (int y = 0; y < kH; ++y) { // wallpaper: a soft gradient with many colours
        std::uint32_t* row = out.row(y);
        for (int x = 0; x < kW; ++x)
            row[x] = (std::uint32_t(40 + x * 60 / kW) << 16) | (std::uint32_t(70 + y * 80 / kH) << 8) |
                     std::uint32_t(120 + (x + y) % 50);
    }
    auto fill = [&](int x0, int y0, int x1, int y1, std::uint32_t c) {
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            std::fill(out.row(y) + std::max(0, x0), out.row(y) + std::min(kW, x1), c);
    };
    // An editor window: typed text grows by one glyph a frame, wrapping lines.
    fill(100, 100, 1100, 900, 0xFFFFFF);
    fill(100, 100, 1100, 130, 0x3050A0);
    const int glyphs = k;
    for (int g = 0; g < glyphs; ++g) {
        const int line = g / 90, col = g % 90;
        const int gx = 110 + col * 11, gy = 140 + (line % 40) * 18;
        const std::uint32_t seed = std::uint32_t(g) * 2654435761u;
        for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 8; ++px)
                if ((seed >> ((py * 8 + px) % 29)) & 1) out.row(gy + py)[gx + px] = 0x202020;
    }
    // A log window that scrolls a line every other frame.
    fill(1200, 100, 1850, 700, 0xF4F4F4);
    const int scroll = k / 2;
    for (int line = 0; line < 33; ++line) {
        const int n = line + scroll;
        const int len = 20 + int((std::uint32_t(n) * 2654435761u >> 8) % 500);
        fill(1210, 110 + line * 18, 1210 + len, 110 + line * 18 + 10,
             0x606060 + std::uint32_t(n % 7) * 0x101010);
    }
    // A dialog that moves to a new place every 100 frames.
    const int d = k / 100;
    const int dx = 300 + (d * 173) % 900, dy = 300 + (d * 97) % 500;
    fill(dx, dy, dx + 400, dy + 200, 0xECECEC);
    fill(dx, dy, dx + 400, dy + 24, 0x2060C0);
    fill(dx + 300, dy + 160, dx + 380, dy + 190, 0xD0D0D0);
}

class SceneFrames : public movie::FrameSource {
public:
    bool picture(int index, project::PixelBuffer& out) override {
        paintScene(index, out);
        return true;
    }
};

std::uintmax_t sizeOf(const std::string& p) {
    std::error_code e;
    auto s = std::filesystem::file_size(p, e);
    return e ? 0 : s;
}

// Feeds the scene's frames to ffmpeg as raw video; the seconds it took.
double runFfmpeg(const std::string& args, const std::string& out) {
    const std::string cmd = "ffmpeg -loglevel error -y -f rawvideo -pix_fmt bgra -s " + std::to_string(kW) +
                            "x" + std::to_string(kH) + " -r 20 -i - " + args + " '" + out + "'";
    auto t0 = std::chrono::steady_clock::now();
    std::FILE* pipe = popen(cmd.c_str(), "w");
    if (!pipe) return -1;
    project::PixelBuffer pic;
    for (int k = 0; k < kFrames; ++k) {
        paintScene(k, pic);
        std::fwrite(pic.pixels.data(), 4, pic.pixels.size(), pipe);
    }
    if (pclose(pipe) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Builds the scene's movie once per iteration; the seconds the last build took.
double timedBuilds(benchmark::State& state, project::Project& p, const movie::BuildRequest& request) {
    SilentPrompts ui;
    double seconds = 0;
    for (auto _ : state) {
        SceneFrames frames;
        auto t0 = std::chrono::steady_clock::now();
        movie::BuildResult r = movie::buildMovie(p, frames, ui, request);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (r.outcome != movie::BuildResult::Outcome::Written) state.SkipWithError(r.error.c_str());
    }
    return seconds;
}

project::Project desktopProject(int count = kFrames) {
    project::Project p;
    p.frameWidth = kW;
    p.frameHeight = kH;
    project::CaptureContext c;
    c.width = kW;
    c.height = kH;
    for (int k = 0; k < count; ++k) {
        project::FrameNode& f = p.appendCapturedFrame(c);
        f.frame.displayTime = f.frame.recordedTime = 5; // 1/20 s: one SWF frame each
    }
    return p;
}

// Fifty bubbles (every style, with tails, shadows and navigation) and fifty hotspots (every
// style), one each on every twelfth frame.
void annotate(project::Project& p) {
    for (int k = 0; k < 50; ++k) {
        project::FrameNode& n = *p.frameAt(1 + k * 12);
        project::Frame& f = n.frame;
        n.data.bubblePlainText = u"Click the button\nto save the file\nthen wait a moment";
        f.bubbleStyle = std::uint8_t(k % 7);
        f.bubbleX = 300 + (k * 137) % 1300;
        f.bubbleY = 200 + (k * 71) % 700;
        f.bubblePointX = f.bubbleX + 150;
        f.bubblePointY = f.bubbleY + 150;
        f.bubbleShadow = 1;
        f.bubbleNavigation = 1;
        f.hotspotOn = 1;
        f.hotspotStyle = std::uint8_t(k % 11); // the picture and the outside movie need files
        f.hotspotRect[0] = 200 + (k * 53) % 1400;
        f.hotspotRect[1] = 150 + (k * 31) % 800;
        f.hotspotRect[2] = f.hotspotRect[0] + 160;
        f.hotspotRect[3] = f.hotspotRect[1] + 90;
        f.hotspotColour = 0x0000FF;
        f.hotspotThickness = 4;
        f.hotspotIgnoreClick = 1;
    }
}

// The plain recording, then the same with bubbles and hotspots: the annotated run's time and size
// against the plain one's.
void BM_PublishAnnotated(benchmark::State& state) {
    const auto application = bench::applicationIfNone();
    const std::string folder = std::filesystem::temp_directory_path() / "tavlo_annotated_bench";
    std::filesystem::create_directories(folder);
    project::Project plain = desktopProject(), annotated = desktopProject();
    annotate(annotated);
    movie::BuildRequest request;
    request.temporaryFolder = folder;
    request.options.fadeBubbles = true;
    request.outputPath = folder + "/plain.swf";
    {
        SilentPrompts warm; // the first run of the program pays for caches both runs share
        SceneFrames frames;
        movie::buildMovie(plain, frames, warm, request);
    }
    const double plainSeconds = timedBuilds(state, plain, request);
    const double plainBytes = double(sizeOf(request.outputPath));
    request.outputPath = folder + "/annotated.swf";
    SilentPrompts ui;
    SceneFrames frames;
    auto t0 = std::chrono::steady_clock::now();
    const movie::BuildResult r = movie::buildMovie(annotated, frames, ui, request);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (r.outcome != movie::BuildResult::Outcome::Written) state.SkipWithError(r.error.c_str());
    state.counters["plain_s"] = plainSeconds;
    state.counters["annotated_s"] = seconds;
    state.counters["time_ratio"] = seconds / plainSeconds; // goal: at most 1.2
    state.counters["plain_bytes"] = plainBytes;
    state.counters["annotated_bytes"] = double(sizeOf(request.outputPath));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PublishAnnotated)->Unit(benchmark::kSecond)->Iterations(1);

void BM_PublishDesktopRecording(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "tavlo_movie_bench";
    std::filesystem::create_directories(folder);
    project::Project p = desktopProject();
    movie::BuildRequest request;
    request.outputPath = folder + "/desktop.swf";
    request.temporaryFolder = folder;
    const double seconds = timedBuilds(state, p, request);
    const double tavloBytes = double(sizeOf(request.outputPath));
    state.counters["tavlo_fps"] = kFrames / seconds;
    state.counters["tavlo_bytes"] = tavloBytes;
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    state.counters["peak_rss_mb"] = double(u.ru_maxrss) / 1024.0;

    const std::string mjpeg = folder + "/ffmpeg_mjpeg.swf", h264 = folder + "/ffmpeg_h264.mp4";
    const double tMjpeg = runFfmpeg("-c:v mjpeg -f swf", mjpeg);
    const double tH264 = runFfmpeg("-c:v libx264 -preset veryfast -pix_fmt yuv420p", h264);
    if (tMjpeg > 0) {
        state.counters["time_vs_ffmpeg_mjpeg_swf"] = seconds / tMjpeg;
        state.counters["size_vs_ffmpeg_mjpeg_swf"] = tavloBytes / double(sizeOf(mjpeg));
    }
    if (tH264 > 0) {
        state.counters["time_vs_ffmpeg_h264"] = seconds / tH264;
        state.counters["size_vs_ffmpeg_h264"] = tavloBytes / double(sizeOf(h264));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PublishDesktopRecording)->Unit(benchmark::kSecond)->Iterations(1);

// A blinking caret in the editor window of the desktop scene: a glyph typed every eighth frame,
// the caret on for five frames, off for five.
void paintCaretScene(int k, project::PixelBuffer& out) {
    static const project::PixelBuffer still = [] {
        project::PixelBuffer b;
        paintScene(100, b);
        return b;
    }();
    out = still;
    const int typed = k / 8;
    for (int g = 0; g < typed; ++g) {
        const std::uint32_t seed = std::uint32_t(g + 7) * 2654435761u;
        for (int py = 0; py < 12; ++py)
            for (int px = 0; px < 8; ++px)
                if ((seed >> ((py * 8 + px) % 29)) & 1) out.row(860 + py)[110 + g * 11 + px] = 0x202020;
    }
    if (k / 5 % 2 == 0)
        for (int y = 858; y < 874; ++y) out.row(y)[110 + typed * 11] = out.row(y)[111 + typed * 11] = 0;
}

class CaretFrames : public movie::FrameSource {
public:
    bool picture(int index, project::PixelBuffer& out) override {
        paintCaretScene(index, out);
        return true;
    }
};

// Transparent updates off and on, over the desktop scene (0) and the blinking caret (1): both
// sizes, the time with them over the time without (goal: at most 1.15) and the share of
// rectangles that stayed see-through.
void BM_PublishTransparentUpdates(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "tavlo_transparent_bench";
    std::filesystem::create_directories(folder);
    project::Project p = desktopProject();
    movie::BuildRequest request;
    request.temporaryFolder = folder;
    double seconds[2] = {0, 0}, bytes[2] = {0, 0};
    {
        project::Project small = desktopProject(20); // what a first run pays for, untimed
        SilentPrompts warm;
        SceneFrames frames;
        request.outputPath = folder + "/warm.swf";
        movie::buildMovie(small, frames, warm, request);
    }
    for (auto _ : state) {
        for (int on : {0, 1}) {
            SilentPrompts ui;
            request.options.transparentUpdates = on;
            request.outputPath = folder + (on ? "/transparent.swf" : "/opaque.swf");
            SceneFrames scene;
            CaretFrames caret;
            movie::FrameSource& frames = state.range(0) ? static_cast<movie::FrameSource&>(caret) : scene;
            auto t0 = std::chrono::steady_clock::now();
            const movie::BuildResult r = movie::buildMovie(p, frames, ui, request);
            seconds[on] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (r.outcome != movie::BuildResult::Outcome::Written) state.SkipWithError(r.error.c_str());
            bytes[on] = double(sizeOf(request.outputPath));
            if (on) state.counters["see_through_share"] = double(r.transparentRegions) / std::max(1, r.regions);
        }
    }
    state.counters["plain_bytes"] = bytes[0];
    state.counters["transparent_bytes"] = bytes[1];
    state.counters["size_ratio"] = bytes[1] / bytes[0];
    state.counters["time_ratio"] = seconds[1] / seconds[0];
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PublishTransparentUpdates)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

// The control bar: the recording without a bar, with the classic bar and with a Vista one in the
// same run (goal: the classic bar at most 1.02 × the time), and the bar's own bytes.
void BM_PublishControlBar(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "tavlo_bar_bench";
    std::filesystem::create_directories(folder);
    project::Project p = desktopProject();
    movie::BuildRequest request;
    request.temporaryFolder = folder;
    {
        project::Project small = desktopProject(20); // what a first run pays for, untimed
        SilentPrompts warm;
        SceneFrames frames;
        request.outputPath = folder + "/warm.swf";
        movie::buildMovie(small, frames, warm, request);
    }
    double seconds[3] = {0, 0, 0}, bytes[3] = {0, 0, 0};
    for (auto _ : state) {
        for (int kind : {0, 1, 2}) { // none, classic, "Vista Glass"
            request.options.bar.showControlBar = kind != 0;
            request.options.bar.barStyle = kind == 2 ? 7 : 0;
            request.outputPath = folder + "/bar" + std::to_string(kind) + ".swf";
            SilentPrompts ui;
            SceneFrames frames;
            auto t0 = std::chrono::steady_clock::now();
            const movie::BuildResult r = movie::buildMovie(p, frames, ui, request);
            seconds[kind] = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (r.outcome != movie::BuildResult::Outcome::Written) state.SkipWithError(r.error.c_str());
            bytes[kind] = double(sizeOf(request.outputPath));
        }
    }
    state.counters["no_bar_s"] = seconds[0];
    state.counters["classic_s"] = seconds[1];
    state.counters["time_ratio"] = seconds[1] / seconds[0]; // goal: at most 1.02
    state.counters["classic_bar_bytes"] = bytes[1] - bytes[0];
    state.counters["vista_bar_bytes"] = bytes[2] - bytes[0];
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PublishControlBar)->Unit(benchmark::kSecond)->Iterations(1);

// The bar of a 400-segment movie: its build time, and the bytes of its seek frame beside the
// seek frame a movie without a bar gets.
void BM_ControlBar400Segments(benchmark::State& state) {
    SilentPrompts ui;
    movie::ControlBarRequest r;
    r.movieStarts = {0};
    for (int k = 1; k < 400; ++k) r.movieStarts.push_back(12000 + (k - 1) * 4000);
    r.totalFrames = r.movieStarts.back() + 4000;
    r.options.showVolume = r.options.showInfoButton = true;
    movie::BarMovie m;
    m.width = 1920;
    m.height = 1080;
    m.totalFrames = r.totalFrames;
    r.geometry = movie::barGeometry(r.options, m);
    r.twipsPerPixel = 10;
    for (auto _ : state) {
        swf::SwfContext ctx(ui);
        swf::SwfMovie control(ctx);
        movie::ControlBar bar = movie::buildControlBar(ctx, control, r);
        benchmark::DoNotOptimize(bar.frames);
        benchmark::DoNotOptimize(bar.seekFrame);
    }
    const movie::BarScriptValues v = movie::barScriptValues(r);
    double bytes = 0, plain = 0;
    for (const swf::Action& a : movie::seekScript(r.movieStarts, std::to_string(v.frameSpan), movie::numberText(v.travel)))
        bytes += double(swf::actionLength(a));
    for (const swf::Action& a : movie::seekScript(r.movieStarts, std::to_string(v.frameSpan), "100"))
        plain += double(swf::actionLength(a));
    state.counters["seek_frame_bytes"] = bytes;
    state.counters["seek_frame_bytes_without_bar"] = plain;
}
BENCHMARK(BM_ControlBar400Segments)->Unit(benchmark::kMillisecond);

// A 64 x 64 arrow: the shape that pointer layers are built from.
project::PointerShapeTable arrowTable() {
    project::PointerShapeTable t;
    t.present = true;
    t.width = t.height = 64;
    project::PointerShape s;
    s.handle = 1;
    s.pixels.assign(64 * 64, platform::kPointerTransparent);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x <= y / 2; ++x)
            s.pixels[std::size_t(y) * 64 + x] = x == 0 || x == y / 2 ? 0 : 0xFFFFFF;
    t.shapes.push_back(s);
    return t;
}

// Picture, shadow and halo of one 64 x 64 pointer, as every publish run builds them.
void BM_PointerLayers64(benchmark::State& state) {
    SilentPrompts ui;
    const project::PointerShapeTable table = arrowTable();
    movie::PointerLayerOptions o;
    o.halo = o.shadow = true;
    for (auto _ : state) {
        swf::SwfContext ctx(ui);
        movie::PointerLayers layers;
        layers.build(ctx, table, o);
        benchmark::DoNotOptimize(layers.find(1, 0));
    }
}
BENCHMARK(BM_PointerLayers64)->Unit(benchmark::kMillisecond);

// The desktop recording again with the pointer moving every frame and pressing every 50 frames
// (/1), and the same frames with the pointer switched off (/0): the pointer's cost is the
// difference of their tavlo_fps.
void BM_PublishPointerMotion(benchmark::State& state) {
    const std::string folder = std::filesystem::temp_directory_path() / "tavlo_movie_bench_pointer";
    std::filesystem::create_directories(folder);
    project::Project p;
    p.frameWidth = kW;
    p.frameHeight = kH;
    p.pointerShapes = arrowTable();
    project::CaptureContext c;
    c.width = kW;
    c.height = kH;
    for (int k = 0; k < kFrames; ++k) {
        project::FrameNode& f = p.appendCapturedFrame(c);
        f.frame.displayTime = f.frame.recordedTime = 10; // two SWF frames: the pointer moves between
        f.frame.pointerHandle = 1;
        f.frame.pointerX = 200 + k * 2;
        f.frame.pointerY = 150 + k;
        f.frame.pointerEndX = std::int16_t(202 + k * 2);
        f.frame.pointerEndY = std::int16_t(151 + k);
        f.frame.clickDown = k % 50 == 0;
    }
    movie::BuildRequest request;
    request.outputPath = folder + "/pointer.swf";
    request.temporaryFolder = folder;
    request.options.pointerHalo = true;
    request.options.showPointer = state.range(0) != 0; // 0: the same frames without the pointer
    const double seconds = timedBuilds(state, p, request);
    state.counters["tavlo_fps"] = kFrames / seconds;
    state.counters["tavlo_bytes"] = double(sizeOf(request.outputPath));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_PublishPointerMotion)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
