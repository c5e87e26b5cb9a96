// Going to a frame in the editor on a 2,000-frame 1920 × 1080 recording of desktop work (typing,
// scrolling, a window moving now and then), saved as a real project file and opened as the editor
// opens it. One go-to is what the user waits for: the session's goTo, decoding and composing the
// frame (render::composeFrame into a reused picture) and presenting it at 100 % (QPainter onto a
// picture of the same size). Walks: one frame forwards, one back (goal ≤ 16 ms each) and a random
// frame (goal: median ≤ 50 ms), each with the background decoder prefetching and paused.
// Counters: median and 95th percentile in ms, the most decoded pixels seen against the budget
// (width × height × 40; never above it), the peak resident memory of the run so far and the
// resident memory at the walk's end.
#include "core/silent_prompts.h"
#include "editor/bubble_text.h"
#include "editor/edit_session.h"
#include "project/image/capture_writer.h"
#include "project/open_project.h"
#include "project/project_file.h"
#include "render/composition.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace tavlo;
using namespace tavlo::project;
using Clock = std::chrono::steady_clock;

constexpr int kW = 1920, kH = 1080, kFrames = 2000;
constexpr std::int64_t kKeyImageBytes = 2'000'000; // as the recorder: a key image per 2 MB written
constexpr int kWindowW = 1000, kWindowH = 800;
constexpr int kGlyphW = 11, kLineH = 18, kColumns = 88, kLines = 40;
constexpr int kTextLeft = 10, kTextTop = 40; // inside the window
constexpr int kScrollEvery = 37;             // a mouse-wheel scroll of the text, now and then
constexpr int kMoveEvery = 200;              // the window moves
// Time between two go-tos: a held arrow key repeats about 30 times a second; the decoder works in
// these gaps.
constexpr auto kPace = std::chrono::milliseconds(30);

// ---- The recording ----------------------------------------------------------------------------

std::uint32_t wallpaper(int x) {
    // One colour per column band: the run-length form stores columns, as the recorder does.
    return 0x00204060u + std::uint32_t((x / 8) % 64) * 0x00010201u;
}

// The window's own picture: a title bar and a white page of text lines.
struct Window {
    PixelBuffer picture{kWindowW, kWindowH, 0x00FFFFFF};
    int x = 200, y = 120;
    int line = kLines - 1, column = 0; // the caret, on the last line: each new line scrolls

    Window() {
        for (int r = 0; r < 30; ++r) std::fill(picture.row(r), picture.row(r) + kWindowW, 0x003060A0u);
        for (int l = 0; l < kLines; ++l) typeLine(l, std::uint32_t(l) * 977u);
    }
    PixelRect textRect() const {
        return {kTextLeft, kTextTop, kTextLeft + kColumns * kGlyphW - 1, kTextTop + kLines * kLineH - 1};
    }
    PixelRect glyphRect(int l, int c) const {
        const int gx = kTextLeft + c * kGlyphW, gy = kTextTop + l * kLineH;
        return {gx, gy, gx + kGlyphW - 1, gy + kLineH - 1};
    }
    void glyph(int l, int c, std::uint32_t seed) {
        const PixelRect r = glyphRect(l, c);
        const std::uint32_t bits = seed * 2654435761u;
        for (int py = 3; py < 15; ++py)
            for (int px = 1; px < 9; ++px)
                if ((bits >> ((py * 8 + px) % 29)) & 1) picture.row(r.top + py)[r.left + px] = 0x00202020;
    }
    void typeLine(int l, std::uint32_t seed) {
        const int length = 20 + int(seed % 60);
        for (int c = 0; c < length; ++c) glyph(l, c, seed + std::uint32_t(c));
    }
    // Moves the text up by `lines`; the lines that come in at the bottom are filled with text
    // (a scroll through the page) or left empty (typing went on to a new line).
    void scroll(int lines, std::uint32_t seed, bool fill) {
        const PixelRect t = textRect();
        const int shift = lines * kLineH;
        for (int y = t.top; y + shift <= t.bottom; ++y)
            std::memcpy(picture.row(y) + t.left, picture.row(y + shift) + t.left, std::size_t(t.width()) * 4);
        for (int y = t.bottom - shift + 1; y <= t.bottom; ++y)
            std::fill(picture.row(y) + t.left, picture.row(y) + t.right + 1, 0x00FFFFFFu);
        if (fill)
            for (int l = kLines - lines; l < kLines; ++l) typeLine(l, seed + std::uint32_t(l));
    }
};

PixelRect onScreen(const PixelRect& r, const Window& w) {
    return {r.left + w.x, r.top + w.y, r.right + w.x, r.bottom + w.y};
}

PixelRect unite(const PixelRect& a, const PixelRect& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

// Column after column, as capture messages carry them.
std::vector<std::uint32_t> cut(const PixelBuffer& screen, const PixelRect& r) {
    std::vector<std::uint32_t> px;
    px.reserve(r.area());
    for (int x = r.left; x <= r.right; ++x)
        for (int y = r.top; y <= r.bottom; ++y) px.push_back(screen.row(y)[x]);
    return px;
}

// Paints the wallpaper and the window over `r` of the screen.
void paintScreen(PixelBuffer& screen, const Window& w, const PixelRect& r) {
    for (int y = r.top; y <= r.bottom; ++y) {
        std::uint32_t* row = screen.row(y);
        for (int x = r.left; x <= r.right; ++x) {
            const int wx = x - w.x, wy = y - w.y;
            row[x] =
                wx >= 0 && wx < kWindowW && wy >= 0 && wy < kWindowH ? w.picture.row(wy)[wx] : wallpaper(x);
        }
    }
}

struct Recording {
    std::string folder;
    std::string path;
    int keyImages = 0;
    double seconds = 0;
};

// Records the frames through the capture writer and saves them as a project, as a recording ends.
bool record(Recording& out) {
    const auto started = Clock::now();
    out.folder = (std::filesystem::temp_directory_path() / "tavlo_editor_bench_XXXXXX").string();
    if (!mkdtemp(out.folder.data())) return false;
    CaptureWriter writer({out.folder, false, 80, false, 0});
    if (!writer.createFiles() || !writer.startCapture(kW, kH, false, false)) return false;
    Project p;
    p.frameWidth = kW;
    p.frameHeight = kH;
    CaptureContext context;
    context.width = kW;
    context.height = kH;

    PixelBuffer screen(kW, kH, 0);
    Window window;
    std::int64_t lastKey = 0;
    std::uint32_t seed = 1;
    const PixelRect whole{0, 0, kW - 1, kH - 1};
    for (int k = 0; k < kFrames; ++k) {
        // What changes in this frame, painted into the window first.
        PixelRect changed;
        if (k == 0) {
            changed = whole;
        } else if (k % kMoveEvery == 0) {
            const PixelRect before{window.x, window.y, window.x + kWindowW - 1, window.y + kWindowH - 1};
            window.x = 60 + (k / kMoveEvery * 331) % (kW - kWindowW - 120);
            window.y = 40 + (k / kMoveEvery * 97) % (kH - kWindowH - 80);
            changed = unite(before, {window.x, window.y, window.x + kWindowW - 1, window.y + kWindowH - 1});
        } else if (k % kScrollEvery == 0) {
            window.scroll(5, seed += 101, true);
            changed = onScreen(window.textRect(), window);
        } else if (window.column == kColumns) { // typing wrapped: a new line, the text moves up
            window.scroll(1, seed += 101, false);
            window.column = 0;
            changed = onScreen(window.textRect(), window);
        } else {
            window.glyph(window.line, window.column, seed += 7);
            changed = onScreen(window.glyphRect(window.line, window.column), window);
            ++window.column;
        }
        const bool key = k == 0 || writer.bytesWritten() - lastKey > kKeyImageBytes;
        if (key) changed = whole;

        WriterMessage start;
        start.type = MessageType::FrameStart;
        start.value = std::uint16_t(k);
        WriterMessage before, after;
        before.type = MessageType::Before;
        after.type = MessageType::After;
        before.rect = after.rect = changed;
        before.pixels = cut(screen, changed);
        paintScreen(screen, window, changed);
        after.pixels = cut(screen, changed);
        if (!writer.writeDirect(start) || !writer.writeDirect(before) || !writer.writeDirect(after))
            return false;
        FrameNode& f = p.appendCapturedFrame(context);
        f.frame.displayTime = f.frame.recordedTime = 10;
        if (key) {
            f.frame.keyImage = 1;
            lastKey = writer.bytesWritten();
            ++out.keyImages;
        }
    }
    if (!writer.flush()) return false;
    writer.closeFiles();
    SilentPrompts quiet;
    SaveRecordingOptions o;
    o.commandLinePath = out.folder + "/editor-bench.tavlo";
    if (!saveRecording(quiet, p, {writer.dataPath(), writer.indexPath()}, o)) return false;
    out.path = o.commandLinePath;
    out.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    return true;
}

// ---- The editor ---------------------------------------------------------------------------------

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "tavlo_bench";
    static char* argv[] = {name, nullptr};
    static std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    return *app;
}

// The recording opened as the editor opens it, with its session and the two pictures a go-to
// fills: the composition and the window's.
struct Editor {
    Recording recording;
    OpenProject opened;
    std::unique_ptr<editor::EditSession> session;
    QImage composed;
    QImage window{kW, kH, QImage::Format_RGB32};
    render::CompositionOptions options;
    bool ok = false;

    Editor() {
        application();
        SilentPrompts quiet;
        ok = record(recording) && opened.open(quiet, recording.path) &&
             opened.project().frameCount() == kFrames;
        if (ok) session = std::make_unique<editor::EditSession>(opened, editor::SessionSettings{});
        std::fprintf(stderr, "editor bench: %d frames, %d key images, recorded and saved in %.1f s\n",
                     kFrames, recording.keyImages, recording.seconds);
    }
    ~Editor() {
        session.reset();
        opened.close();
        if (!recording.folder.empty()) std::filesystem::remove_all(recording.folder);
    }

    // Starts a walk with nothing decoded, the decoder prefetching or paused.
    void reset(bool prefetch) {
        opened.decoder().pause();
        std::string error;
        opened.store().reopen(error);
        opened.decoder().clear();
        if (prefetch) opened.decoder().resume();
    }

    // One go-to as the user waits for it.
    bool show(int number) {
        session->goTo(number);
        if (!render::composeFrame(opened.project(), opened.store(), session->currentIndex(), options,
                                  composed))
            return false;
        QPainter painter(&window);
        painter.drawImage(0, 0, composed);
        return true;
    }
};

Editor& editorFixture() {
    static Editor e;
    return e;
}

// A memory line of /proc/self/status ("VmHWM:" the peak so far, "VmRSS:" now) in MB.
double residentMegabytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0) return std::strtod(line.c_str() + length, nullptr) / 1024.0;
    return 0;
}

// The q-quantile of the times (nearest rank).
double quantile(std::vector<double> ms, double q) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    const std::size_t rank = std::size_t(std::ceil(q * double(ms.size())));
    return ms[std::min(ms.size() - 1, rank == 0 ? 0 : rank - 1)];
}

enum class Walk { Forward, Back, Random };

// Arg: 1 with the background decoder prefetching, 0 with it paused.
void BM_EditorGoTo(benchmark::State& state, Walk walk) {
    Editor& e = editorFixture();
    if (!e.ok) {
        state.SkipWithError("recording, saving or opening the project");
        return;
    }
    const bool prefetch = state.range(0) != 0;
    e.reset(prefetch);
    std::mt19937 random(11);
    int number = walk == Walk::Back ? kFrames : 1;
    if (!e.show(number)) {
        state.SkipWithError("composing a frame");
        return;
    }
    std::vector<double> times;
    std::size_t mostDecoded = 0;
    for (auto _ : state) {
        // Where a walk runs out, it starts again untimed.
        if (walk == Walk::Forward && number == kFrames) e.show(number = 1);
        if (walk == Walk::Back && number == 1) e.show(number = kFrames);
        number = walk == Walk::Forward ? number + 1
                 : walk == Walk::Back  ? number - 1
                                       : 1 + int(random() % unsigned(kFrames));
        std::this_thread::sleep_for(kPace);
        const auto started = Clock::now();
        const bool shown = e.show(number);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        mostDecoded = std::max(mostDecoded, e.opened.store().decodedPixels());
        if (!shown) {
            state.SkipWithError("composing a frame");
            break;
        }
    }
    const double budget = double(e.opened.store().budgetPixels());
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["p95_ms"] = quantile(times, 0.95);
    state.counters["decoded_max_Mpx"] = double(mostDecoded) / 1e6;
    state.counters["budget_Mpx"] = budget / 1e6;
    state.counters["decoded_of_budget"] = double(mostDecoded) / budget;
    state.counters["peak_rss_MB"] = residentMegabytes("VmHWM:"); // of the whole run so far
    state.counters["rss_MB"] = residentMegabytes("VmRSS:");
    state.SetLabel(prefetch ? "prefetch on" : "prefetch off");
    e.opened.decoder().pause(); // the next walk starts from the same quiet state
}

// What an overlay on every frame adds to a step forward: none (Arg 0), a 50-line talk bubble with
// tail and shadow (Arg 1; the bubble adds at most 1 ms), a pulsing rectangle hotspot with a zoom
// area (Arg 2). Goal: within the editor's 16 ms.
enum Overlay { kNoOverlay, kBubbleOverlay, kHotspotAndZoomOverlay, kShortBubbleOverlay };

void giveOverlays(project::Project& p, Overlay overlay) {
    std::u16string text;
    const int lines = overlay == kShortBubbleOverlay ? 10 : 50;
    for (int i = 0; i < lines; ++i) text += u"A line of the bubble that explains this step\r\n";
    for (project::FrameNode* f : p.frames()) {
        project::Frame& r = f->frame;
        f->data.bubbleText.reset();
        f->data.bubblePlainText.reset();
        r.hotspotOn = 0;
        r.frameEffect = 0;
        if (overlay == kBubbleOverlay || overlay == kShortBubbleOverlay) {
            f->data.bubblePlainText = text;
            f->data.bubbleText = std::u16string{editor::kBubbleFromPlainText, 0};
            r.bubbleStyle = 0;
            r.bubbleX = kW / 2;
            r.bubbleY = kH / 2;
            r.bubblePointX = 300;
            r.bubblePointY = 900;
            r.bubbleShadow = 1;
        } else if (overlay == kHotspotAndZoomOverlay) {
            r.hotspotOn = 1;
            r.hotspotStyle = 5; // "矩形", pulsing
            r.hotspotThickness = 5;
            r.hotspotColour = 0x0000FF;
            const std::int32_t hotspot[4] = {700, 400, 1100, 700}, zoom[4] = {480, 270, 1440, 810};
            std::copy(hotspot, hotspot + 4, r.hotspotRect);
            std::copy(zoom, zoom + 4, r.zoomRect);
            r.frameEffect = 7; // "缩放到区域"
        }
    }
}

void BM_EditorStepWithOverlays(benchmark::State& state) {
    Editor& e = editorFixture();
    if (!e.ok) {
        state.SkipWithError("recording, saving or opening the project");
        return;
    }
    const auto overlay = Overlay(state.range(0));
    giveOverlays(e.opened.project(), overlay);
    // As the canvas composes while editing: the hotspot animating, with its selection frame.
    e.options.hotspotCounter = 0;
    e.options.hotspotSelection = true;
    e.reset(true);
    int number = 1;
    e.show(number);
    std::vector<double> times;
    for (auto _ : state) {
        if (number == kFrames) e.show(number = 1);
        ++number;
        std::this_thread::sleep_for(kPace);
        const auto started = Clock::now();
        const bool shown = e.show(number);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
        if (!shown) {
            state.SkipWithError("composing a frame");
            break;
        }
    }
    state.counters["median_ms"] = quantile(times, 0.5);
    state.counters["p95_ms"] = quantile(times, 0.95);
    state.SetLabel(overlay == kBubbleOverlay           ? "50-line bubble on every frame"
                   : overlay == kShortBubbleOverlay    ? "10-line bubble on every frame"
                   : overlay == kHotspotAndZoomOverlay ? "hotspot and zoom on every frame"
                                                       : "no overlays");
    giveOverlays(e.opened.project(), kNoOverlay);
    e.options.hotspotCounter.reset();
    e.options.hotspotSelection = false;
    e.opened.decoder().pause();
}
BENCHMARK(BM_EditorStepWithOverlays)
    ->ArgName("overlay")
    ->Arg(kNoOverlay)
    ->Arg(kBubbleOverlay)
    ->Arg(kHotspotAndZoomOverlay)
    ->Arg(kShortBubbleOverlay)
    ->Iterations(300)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(BM_EditorGoTo, step_forward, Walk::Forward)
    ->ArgName("prefetch")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorGoTo, step_back, Walk::Back)
    ->ArgName("prefetch")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(400)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EditorGoTo, random_frame, Walk::Random)
    ->ArgName("prefetch")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(150)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
