// Hotspots and frame effects on a full-HD picture: each of the thirteen hotspot kinds with a
// 400 × 300 hotspot, the counter advancing as the canvas redraws (goal: at most 2 ms a kind), and
// one preview step of each animated frame effect over a composed frame (goal: at most 5 ms on top
// of the composition).
#include "render/frame_effects.h"
#include "render/hotspot_draw.h"

#include "bench/offscreen_application.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace tavlo;
using bench::applicationIfNone;

constexpr int kW = 1920, kH = 1080;

QImage chequered() {
    QImage image(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < kW; ++x) row[x] = ((x / 32 + y / 32) % 2) ? 0xFF6080A0 : 0xFFE0E0D0;
    }
    return image;
}

// A picture file for the image kind, written once into the temporary folder.
std::string hotspotPicture() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string p = std::string(tmp && *tmp ? tmp : "/tmp") + "/tavlo_bench_hotspot.png";
        QImage image(640, 480, QImage::Format_RGB32);
        image.fill(QColor(40, 160, 90));
        image.save(QString::fromStdString(p), "PNG");
        return p;
    }();
    return path;
}

void BM_HotspotKind1080p(benchmark::State& state) {
    const auto app = applicationIfNone();
    const int kind = int(state.range(0));
    project::FrameNode n;
    project::Frame& f = n.frame;
    f.hotspotOn = 1;
    f.hotspotStyle = std::uint8_t(kind);
    const std::int32_t rect[4] = {760, 390, 1160, 690};
    std::copy(rect, rect + 4, f.hotspotRect);
    f.hotspotColour = project::rgb(220, 30, 30);
    f.hotspotThickness = 5;
    f.hotspotTransparency = 60;
    n.data.hotspotMedia = hotspotPicture();
    QImage picture = chequered();
    render::HotspotMoment m;
    m.entranceDone = false;
    m.preview = true;
    for (auto _ : state) {
        QPainter painter(&picture);
        render::drawHotspot(painter, n, {kW, kH}, m);
        painter.end();
        m.counter = (m.counter + 1) % 60;
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel("kind " + std::to_string(kind));
}
BENCHMARK(BM_HotspotKind1080p)->DenseRange(0, render::kHotspotKindCount - 1)->Unit(benchmark::kMicrosecond);

// The composition's own last step, copying the picture into the frame image, as the yardstick the
// effect step is added to.
void BM_PlainFrameCopy1080p(benchmark::State& state) {
    const QImage picture = chequered();
    QImage frame(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        std::memcpy(frame.bits(), picture.constBits(), std::size_t(picture.sizeInBytes()));
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PlainFrameCopy1080p)->Unit(benchmark::kMicrosecond);

void BM_EffectStep1080p(benchmark::State& state) {
    const int effect = int(state.range(0));
    const QImage picture = chequered();
    QImage previous(kW, kH, QImage::Format_RGB32);
    previous.fill(QColor(200, 40, 40));
    QImage frame = picture;
    int k = 18;
    for (auto _ : state) {
        render::paintEffectStep(frame, effect, k, 18, QColor(255, 255, 0), &previous);
        k = k > 1 ? k - 1 : 18;
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("effect " + std::to_string(effect));
}
BENCHMARK(BM_EffectStep1080p)
    ->Arg(render::kFadeInEffect)
    ->Arg(render::kFadeOutEffect)
    ->Arg(render::kSweepEffect)
    ->Arg(render::kCrossFadeEffect)
    ->Unit(benchmark::kMicrosecond);

void BM_ZoomedView1080p(benchmark::State& state) {
    const QImage picture = chequered();
    QImage out;
    for (auto _ : state) {
        render::paintZoomedView(picture, QRect(400, 200, 960, 540), out);
        benchmark::DoNotOptimize(out.constBits());
    }
}
BENCHMARK(BM_ZoomedView1080p)->Unit(benchmark::kMicrosecond);

} // namespace
