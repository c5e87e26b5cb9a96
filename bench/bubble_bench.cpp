// A talk bubble laid out and drawn on a full-HD picture, every style: ten lines with a tail,
// shadow, underline and the navigation buttons. Goal: at most 1 ms each.
#include "editor/bubble_store.h"
#include "editor/bubble_text.h"
#include "render/bubble_draw.h"
#include "render/bubble_layout.h"

#include "bench/offscreen_application.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace tavlo;
using bench::applicationIfNone;

constexpr int kW = 1920, kH = 1080;

render::BubbleInput bubbleOfLines(int style, int lines) {
    render::BubbleInput in;
    for (int i = 0; i < lines; ++i)
        in.lines.push_back(QStringLiteral("Line %1 of the bubble: click Save to keep it").arg(i + 1));
    in.font = project::defaultBubbleFont();
    in.centre = {kW / 2, kH / 2};
    in.tip = QPoint(200, 950);
    in.movieRect = {0, 0, kW, kH};
    in.style = style;
    in.bubbleColour = project::rgb(255, 255, 194);
    in.shadowColour = project::rgb(128, 128, 128);
    in.shadow = in.underline = true;
    in.navigation = in.backButton = true;
    return in;
}

render::BubbleInput tenLineBubble(int style) { return bubbleOfLines(style, 10); }

// Each iteration lays the bubble out and draws it on a full-HD picture.
void layOutAndDraw(benchmark::State& state, const render::BubbleInput& in) {
    const render::QtTextMetrics metrics;
    QImage picture(kW, kH, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    for (auto _ : state) {
        const render::BubbleLayout layout = render::layoutBubble(in, metrics);
        QPainter painter(&picture);
        render::drawBubble(painter, layout, render::BubbleMotion{}, true);
        painter.end();
        benchmark::DoNotOptimize(picture.constBits());
    }
}

void BM_BubbleLayoutAndDraw1080p(benchmark::State& state) {
    const auto app = applicationIfNone();
    layOutAndDraw(state, tenLineBubble(int(state.range(0))));
    state.SetLabel("style " + std::to_string(state.range(0)));
}
BENCHMARK(BM_BubbleLayoutAndDraw1080p)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The 50-line round bubble of the editor's go-to goal (at most 1 ms added to a go-to), drawn alone.
void BM_FiftyLineBubbleDraw1080p(benchmark::State& state) {
    const auto app = applicationIfNone();
    layOutAndDraw(state, bubbleOfLines(render::kRoundBubble, 50));
}
BENCHMARK(BM_FiftyLineBubbleDraw1080p)->Unit(benchmark::kMicrosecond);

// The layout alone: what the canvas pays for a hit test.
void BM_BubbleLayout(benchmark::State& state) {
    const auto app = applicationIfNone();
    const render::BubbleInput in = tenLineBubble(render::kRoundBubble);
    const render::QtTextMetrics metrics;
    for (auto _ : state) benchmark::DoNotOptimize(render::layoutBubble(in, metrics).hitRect);
}
BENCHMARK(BM_BubbleLayout)->Unit(benchmark::kMicrosecond);

// One key press in a 50-line bubble, stored as the text box stores it: the text, its line form
// from the visible lines and the automatic display time. Goal: at most 2 ms.
void BM_BubbleStoreKeyPress(benchmark::State& state) {
    project::Project p;
    p.frameWidth = kW;
    p.frameHeight = kH;
    project::FrameNode& f = p.appendCapturedFrame(project::CaptureContext{kW, kH});
    std::vector<std::u16string> lines;
    std::u16string text;
    for (int i = 0; i < 50; ++i) {
        lines.push_back(u"Line of a long bubble, typed one key after the other " + std::u16string(1, char16_t(u'a' + i % 26)));
        text += lines.back() + (i < 49 ? u"\r\n" : u"");
    }
    const editor::ReadingSettings reading;
    int typed = 0;
    for (auto _ : state) {
        const char16_t key = char16_t(u'a' + typed++ % 26);
        text += key;
        lines.back() += key;
        benchmark::DoNotOptimize(editor::storeBubbleText(p, f, text, lines, reading));
    }
}
BENCHMARK(BM_BubbleStoreKeyPress)->Unit(benchmark::kMicrosecond);

} // namespace
