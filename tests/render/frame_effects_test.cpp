// Frame effects of the preview: step counts and alphas by table, then each effect painted over a
// plain picture and probed. One step of each, half way, is written as a sheet to look at.
#include "render/frame_effects.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <sys/stat.h>

namespace tavlo::render {
namespace {

// Checks the preview's frame effects against fixed tables: how many steps an effect takes for its
// time and tick, the tick derived from the project's rate setting, the fade alphas for step k of
// n, and the sweep band's polygon. Each effect is then painted with paintEffectStep over a white
// picture, with a red previous picture and black as the effect colour, and one pixel is probed per
// case. The last test paints each animated effect half way into a four-panel sheet in the
// artifacts folder for a person to inspect; it asserts only that the save works.
QImage filled(QColor colour, QSize size = {200, 100}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

TEST(FrameEffects, StepsFromTheEffectTimeAndTheTick) {
    struct Case {
        const char* name;
        int time, tick, steps;
    };
    // The names pair a time of 100 with 1 s, so times are in hundredths of a second. A tick of
    // zero or below gives the same count as 50 ms, so effectSteps never divides by it. A zero or
    // negative time gives no steps, which means the end state is shown at once.
    const Case cases[] = {
        {"1 s at 50 ms", 100, 50, 18},
        {"1 s at 40 ms (25 fps)", 100, 40, 23},
        {"2i equal to 10D", 10, 50, 1},
        {"2i above 10D", 5, 50, 1},
        {"tick 0 takes one frame at 20 fps", 100, 0, 18},
        {"negative tick likewise", 100, -3, 18},
        {"D = 0: the end state at once", 0, 50, 0},
        {"negative D", -5, 50, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(effectSteps(c.time, c.tick), c.steps);
    }
}

TEST(FrameEffects, TickIsOneMovieFrame) {
    project::Project p;
    struct Case {
        int rate, tick;
    };
    // A rate of 25 gives 1000 / 25 = 40 ms. A rate of 0 or below falls back to 50 ms. A rate of
    // 1000 gives 8 ms, not 1 ms, so the tick has a floor.
    for (const Case c : {Case{0, 50}, Case{25, 40}, Case{-4, 50}, Case{1000, 8}}) {
        SCOPED_TRACE(c.rate);
        p.settings.flashEffects1 = c.rate;
        EXPECT_EQ(effectTickMs(p), c.tick);
    }
}

TEST(FrameEffects, Alphas) {
    struct Case {
        int k, n, fadeIn, fadeOut;
    };
    // Step k counts down from n, so k = n is the first step. fadeInAlpha is 255·k/n truncated (9
    // of 18 gives 127, 1 of 18 gives 14), and fadeOutAlpha is its complement (128, 241). A k above
    // n is held at 255, and n = 0 gives 0 rather than dividing by it.
    for (const Case c : {Case{18, 18, 255, 0}, Case{9, 18, 127, 128}, Case{1, 18, 14, 241}, Case{1, 1, 255, 0},
                         Case{0, 18, 0, 255}, Case{40, 18, 255, 0}, Case{5, 0, 0, 255}}) {
        SCOPED_TRACE(testing::Message() << c.k << " of " << c.n);
        EXPECT_EQ(fadeInAlpha(c.k, c.n), c.fadeIn);
        EXPECT_EQ(fadeOutAlpha(c.k, c.n), c.fadeOut);
        // The cross-fade uses the fade-in alpha, applied to the previous picture.
        EXPECT_EQ(crossFadeAlpha(c.k, c.n), c.fadeIn) << "the previous picture fades away";
    }
}

TEST(FrameEffects, SweepBandStepsAcross) {
    const QSize movie(400, 100);
    // n = 8: w = 100, the band a quarter of it.
    EXPECT_EQ(sweepBand(movie, 8, 8), QPolygonF({{100, 0}, {125, 0}, {25, 100}, {0, 100}}));
    EXPECT_EQ(sweepBand(movie, 1, 8).first(), QPointF(800, 0));
    // Very many steps: the band keeps a width of one pixel.
    const QPolygonF thin = sweepBand(movie, 1000, 1000);
    EXPECT_DOUBLE_EQ(thin[1].x() - thin[0].x(), 1.0);
    // With no steps the polygon is empty, so nothing is painted.
    EXPECT_TRUE(sweepBand(movie, 1, 0).isEmpty());
}

TEST(FrameEffects, EachEffectPaintedOverTheFrame) {
    const QImage previous = filled(Qt::red);
    struct Case {
        const char* name;
        int effect, k, n;
        QPoint probe;
        QRgb expected;
    };
    // With a white frame, black colour and red previous picture, the expected values show what is
    // mixed in. Half a fade-in gives grey 0x808080, and half a cross-fade gives red at half alpha
    // over white, 0xFF8080. Fade-out step 1 of 10 covers with alpha 255 − 25 = 230, leaving about
    // 25 (0x1A). The fade-in start and zoom effects are not painted as steps, so their cases leave
    // the frame white.
    const Case cases[] = {
        {"fade in, first step: all colour", kFadeInEffect, 10, 10, {50, 50}, 0x000000},
        {"fade in, half way", kFadeInEffect, 5, 10, {50, 50}, 0x808080},
        {"fade out, first step: the frame", kFadeOutEffect, 10, 10, {50, 50}, 0xFFFFFF},
        {"fade out, last step", kFadeOutEffect, 1, 10, {50, 50}, 0x1A1A1A},
        {"cross-fade, first step: the previous picture", kCrossFadeEffect, 10, 10, {50, 50}, 0xFF0000},
        {"cross-fade, half way", kCrossFadeEffect, 5, 10, {50, 50}, 0xFF8080},
        {"sweep: inside the band", kSweepEffect, 4, 4, {100, 2}, 0x9B9B9B},
        {"sweep: beside the band", kSweepEffect, 4, 4, {160, 2}, 0xFFFFFF},
        {"end state", kFadeInEffect, 0, 10, {50, 50}, 0xFFFFFF},
        {"no steps", kFadeInEffect, 1, 0, {50, 50}, 0xFFFFFF},
        {"fade-in start is the movie's", kFadeInStartEffect, 5, 10, {50, 50}, 0xFFFFFF},
        {"zoom is a view, not a step", kZoomToAreaEffect, 5, 10, {50, 50}, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage frame = filled(Qt::white);
        paintEffectStep(frame, c.effect, c.k, c.n, Qt::black, &previous);
        const QColor got(frame.pixel(c.probe));
        const QColor want(c.expected);
        // A tolerance of 2 per channel allows for rounding in the painter's blending.
        EXPECT_NEAR(got.red(), want.red(), 2);
        EXPECT_NEAR(got.green(), want.green(), 2);
        EXPECT_NEAR(got.blue(), want.blue(), 2);
    }
    // A null previous picture must leave the cross-fade frame exactly as it was.
    QImage frame = filled(Qt::white);
    paintEffectStep(frame, kCrossFadeEffect, 5, 10, Qt::black, nullptr);
    EXPECT_EQ(frame, filled(Qt::white)) << "no previous picture: nothing to blend";
}

TEST(FrameEffects, ZoomedViewStretchesTheSource) {
    QImage frame = filled(Qt::white, {200, 100});
    {
        QPainter p(&frame);
        p.fillRect(QRect(100, 50, 100, 50), Qt::blue);
    }
    QImage out;
    // The blue bottom-right quarter is stretched over an output the frame's size, so both far
    // corners come out blue.
    paintZoomedView(frame, QRect(100, 50, 100, 50), out);
    ASSERT_EQ(out.size(), frame.size());
    EXPECT_EQ(out.pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(out.pixel(195, 95) & 0xFFFFFF, 0x0000FFu);
    paintZoomedView(frame, QRect(300, 300, 10, 10), out);
    EXPECT_EQ(out, frame) << "a view outside the frame shows the frame";
}

// Each animated effect half way, over a striped picture, with a red previous picture.
TEST(FrameEffects, SheetHalfWay) {
    constexpr int kW = 320, kH = 180;
    QImage picture(kW, kH, QImage::Format_RGB32);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) picture.setPixel(x, y, ((x / 16 + y / 16) % 2) ? 0xFF3060C0 : 0xFFF0F0E0);
    const QImage previous = filled(QColor(200, 40, 40), {kW, kH});
    const int effects[] = {kFadeInEffect, kFadeOutEffect, kSweepEffect, kCrossFadeEffect};
    QImage sheet(kW * 4, kH, QImage::Format_RGB32);
    QPainter painter(&sheet);
    for (int i = 0; i < 4; ++i) {
        QImage frame = picture;
        // Step 9 of 18 is half way for every effect, and yellow is the effect colour.
        paintEffectStep(frame, effects[i], 9, 18, QColor(255, 255, 0), &previous);
        painter.drawImage(i * kW, 0, frame);
    }
    painter.end();
    const char* folder = TAVLO_ARTIFACTS;
    // The result of mkdir is not checked, so an existing folder does no harm; only the save is
    // asserted.
    mkdir(folder, 0755);
    const QString path = QString::fromUtf8(folder) + QStringLiteral("/frame_effects.png");
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
}

} // namespace
} // namespace tavlo::render
