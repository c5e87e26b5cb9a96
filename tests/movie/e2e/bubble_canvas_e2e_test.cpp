// Each bubble style as the editor's canvas draws it and as Ruffle plays the published movie: the
// two pictures agree outside the text (the player draws device text with fonts of its own).
#include "movie/movie_builder.h"
#include "render/bubble_draw.h"
#include "render/bubble_layout.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>

namespace tavlo::movie {
namespace {

constexpr int kW = 320, kH = 240;

class White : public FrameSource {
public:
    bool picture(int, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kW, kH, 0xFFFFFF);
        return true;
    }
};

class BubbleCanvasE2e : public ::testing::TestWithParam<int> {};

TEST_P(BubbleCanvasE2e, TheMovieDrawsTheBubbleAsTheCanvasDoes) {
    const int style = GetParam();
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    test::addFrames(project, kW, kH, {0}); // one stop frame
    project::FrameNode& n = *project.frameAt(1);
    n.data.bubblePlainText = u"Canvas and movie\nagree";
    n.frame.bubbleStyle = std::uint8_t(style);
    n.frame.bubbleX = 140;
    n.frame.bubbleY = 90;
    n.frame.bubblePointX = 250;
    n.frame.bubblePointY = 200;
    n.frame.bubbleBackColour = 0x60C0FF; // orange, as COLORREF
    n.frame.bubbleTextColour = 0x000000;
    const render::BubbleLayout layout = render::layoutBubble(project, n, render::CanvasScale{});

    QImage canvas(kW, kH, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        QPainter painter(&canvas);
        render::drawBubble(painter, layout, {}, true);
    }
    canvas.save(QString::fromStdString(std::string(TAVLO_ARTIFACTS) + "/bubble_canvas_" + std::to_string(style) + ".png"));

    White frames;
    BuildRequest request;
    request.outputPath = home.path("bubble.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    const auto shot = test::ruffleShot(r.files.movie, kW, kH, 1000,
                                       std::string(TAVLO_ARTIFACTS) + "/bubble_movie_" + std::to_string(style) + ".png");
    ASSERT_EQ(shot.size(), std::size_t(kW * kH * 3));

    // Outside the lines of text, pixel by pixel.
    const QRect text = layout.textBlock.adjusted(-4, -4, 4, 4);
    double sum = 0;
    long count = 0;
    int far = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (text.contains(x, y)) continue;
            const QRgb c = canvas.pixel(x, y);
            const std::size_t at = (std::size_t(y) * kW + x) * 3;
            const int d = (std::abs(qRed(c) - shot[at]) + std::abs(qGreen(c) - shot[at + 1]) +
                           std::abs(qBlue(c) - shot[at + 2])) / 3;
            sum += d;
            ++count;
            if (d > 96) ++far;
        }
    const double mean = sum / double(count);
    // The movie adds the round bubbles' drop shadow and draws their outline half-transparent and two
    // pixels wide, so along the outline pixels differ by design (as many as it is long); edges are
    // anti-aliased differently. A shifted shape or a wrong corner would show as a band of far-off
    // pixels and raise the mean.
    const bool outlined = style == render::kRoundBubble || style == render::kSquareBubble;
    const QRect& body = layout.shapeRect;
    const double tail = layout.tail ? std::hypot(layout.tail->tip.x() - layout.tail->base1.x(),
                                                 layout.tail->tip.y() - layout.tail->base1.y())
                                    : 0.0;
    const int outline = outlined ? int(2 * (body.width() + body.height()) + 2 * tail) : 0;
    EXPECT_LT(mean, outlined ? 3.0 : 1.0) << "style " << style;
    EXPECT_LE(far, outline + 20) << "style " << style << ": pixels far from the canvas";
}

INSTANTIATE_TEST_SUITE_P(Styles, BubbleCanvasE2e, ::testing::Range(0, 7));

} // namespace
} // namespace tavlo::movie
