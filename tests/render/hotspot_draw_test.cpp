// Hotspots drawn offscreen: the animation maths by table, then pixels probed where each kind must
// (or must not) change the picture. The kinds are also written as a sheet for a person to look at.
#include "render/hotspot_draw.h"

#include "render/bubble_draw.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::render {
namespace {

// Tests hotspot drawing in two layers. The HotspotMaths tests check the pure helpers by table: the
// triangle wave and outline pulse alpha, outline width, zoom-in margin, ripple rings, magnifier,
// rectangle clamping, and which kinds keep redrawing. The HotspotDraw tests draw a FrameNode's
// hotspot with drawHotspot onto a black 400×300 picture and probe, mostly the red channel, where a
// kind must or must not paint. hotspotOf builds the node, and a HotspotMoment picks either the
// at-rest state or an editing counter, with preview and clickedAt set per case. Two tests write
// sheets into the artifacts folder for a person to inspect.
constexpr QSize kMovie{400, 300};
constexpr QRgb kBackground = 0x000000;

// Masks off alpha, so that pixels compare as plain RGB.
QRgb at(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}
int red(const QImage& image, int x, int y) {
    return qRed(image.pixel(x, y));
}

// hotspotRect holds left, top, right, bottom, with right and bottom being left + width and top +
// height. A QRect therefore round-trips through it. A thickness of 5 and a transparency of 80 are
// the defaults that cases override.
project::FrameNode hotspotOf(int kind, QRect area, std::uint32_t colour = 0xFFFFFF) {
    project::FrameNode n;
    project::Frame& f = n.frame;
    f.hotspotOn = 1;
    f.hotspotStyle = std::uint8_t(kind);
    f.hotspotRect[0] = area.left();
    f.hotspotRect[1] = area.top();
    f.hotspotRect[2] = area.left() + area.width();
    f.hotspotRect[3] = area.top() + area.height();
    f.hotspotColour = colour;
    f.hotspotThickness = 5;
    f.hotspotTransparency = 80;
    return n;
}

QImage drawn(const project::FrameNode& n, const HotspotMoment& m = kHotspotAtRest, QRgb background = kBackground,
             QSize size = kMovie) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    drawHotspot(painter, n, size, m);
    // The painter is ended before returning, so all drawing is in the image.
    painter.end();
    return image;
}

// An editing moment at redraw counter `counter`. entranceDone marks a hotspot that has already
// made its entrance, which ends any zoom-in.
HotspotMoment editingAt(int counter, bool entranceDone = false) {
    HotspotMoment m;
    m.counter = counter;
    m.entranceDone = entranceDone;
    return m;
}

TEST(HotspotMaths, TriangleWaveAndOutlinePulse) {
    struct Case {
        int n, tri, alpha;
    };
    // The triangle wave has period 40: it rises 0 to 20, then falls (tri(21) = 19, tri(39) = 1,
    // tri(40) = 0). The pulse alpha is 220 − 8·tri: tri 19 gives 68, tri 20 gives 60, and tri 1
    // gives 212.
    for (const Case c : {Case{0, 0, 220}, Case{19, 19, 68}, Case{20, 20, 60}, Case{21, 19, 68},
                         Case{39, 1, 212}, Case{40, 0, 220}, Case{60, 20, 60}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(triangleWave(c.n), c.tri);
        EXPECT_EQ(outlinePulseAlpha(c.n), c.alpha);
    }
}

TEST(HotspotMaths, OutlineWidthIsOddAndFitsTheArea) {
    struct Case {
        int thickness;
        QSize area;
        int width;
    };
    // An even thickness drops to the odd number below it (6 gives 5). A thickness of 100 in an 8×8
    // area comes out as 5. Areas of 2×3 or smaller, and a zero thickness, give 1.
    for (const Case c : {Case{5, {400, 300}, 5}, Case{6, {400, 300}, 5}, Case{100, {8, 8}, 5},
                         Case{5, {1, 1}, 1}, Case{5, {2, 3}, 1}, Case{5, {0, 0}, 1}, Case{0, {40, 40}, 1}}) {
        SCOPED_TRACE(testing::Message() << c.thickness << " in " << c.area.width() << "x" << c.area.height());
        EXPECT_EQ(outlineWidth(c.thickness, c.area), c.width);
    }
}

TEST(HotspotMaths, ZoomInMarginShrinksOntoTheRectangle) {
    struct Case {
        int step;
        QSize movie, area;
        QPoint margin;
    };
    // s = 20: 20 × 2/3 × 0.05 × 1920 = 1280, less 5 / 2 and 3; the shorter side in proportion.
    // s = 1: 20 × (2/3)^20 × 96 ≈ 0.58 is below half the width plus 3: no margin.
    const Case cases[] = {
        {20, {1920, 1080}, {400, 300}, {1275, 956}},
        {20, {1920, 1080}, {300, 400}, {956, 1275}},
        {19, {1920, 1080}, {400, 400}, {848, 848}},
        {1, {1920, 1080}, {400, 300}, {0, 0}},
        {0, {1920, 1080}, {400, 300}, {0, 0}},
        {20, {1920, 1080}, {0, 0}, {1275, 1275}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        EXPECT_EQ(zoomInMargin(c.step, c.movie, c.area, 5), c.margin);
    }
    // The zoom-in step counts down from 20 at counter 0 to 1 at counter 19, and is 0 from 20 on.
    // Once the entrance is done it is 0 whatever the counter.
    EXPECT_EQ(zoomInStep(editingAt(0)), 20);
    EXPECT_EQ(zoomInStep(editingAt(19)), 1);
    EXPECT_EQ(zoomInStep(editingAt(20)), 0);
    EXPECT_EQ(zoomInStep(editingAt(3, true)), 0) << "a carried-over or still hotspot has zoomed in";
}

TEST(HotspotMaths, RippleRingsSpreadAndFade) {
    const QRect area(0, 0, 400, 200);
    // Unless fixed, the ripple area widens by half the rectangle's size on each side: 40×20 at
    // (100, 100) becomes 80×40 at (80, 90).
    EXPECT_EQ(rippleArea(QRect(100, 100, 40, 20), false), QRect(80, 90, 80, 40));
    EXPECT_EQ(rippleArea(QRect(100, 100, 40, 20), true), QRect(100, 100, 40, 20));
    EXPECT_EQ(rippleSpacing(area), 100);
    EXPECT_EQ(rippleSpacing(QRect(0, 0, 3, 3)), 1);
    // Areas up to 60 high hold each ring position for two redraws, and taller ones for one.
    EXPECT_EQ(rippleHold(QRect(0, 0, 100, 60)), 2);
    EXPECT_EQ(rippleHold(QRect(0, 0, 100, 61)), 1);
    EXPECT_EQ(ripplePosition(area, 99), 99);
    EXPECT_EQ(ripplePosition(area, 100), 0) << "the second ring takes over the first one's place";
    EXPECT_EQ(ripplePosition(QRect(0, 0, 100, 40), 7), 3) << "each position held two redraws";
    struct Case {
        int r;
        QRectF ellipse;
        int alpha, white;
    };
    // Rings are ellipses centred on the area, with the area's aspect, so radius 100 in 400×200
    // spans 200×100. The colour alpha falls from 150 through 75 at radius 100 to 0 at the half
    // width of 200, and the white ring's alpha falls from 255 through 127 to 0. Both stay 0 beyond
    // that.
    for (const Case c : {Case{0, {200, 100, 0, 0}, 150, 255}, Case{100, {100, 50, 200, 100}, 75, 127},
                         Case{200, {0, 0, 400, 200}, 0, 0}, Case{250, {-50, -25, 500, 250}, 0, 0}}) {
        SCOPED_TRACE(c.r);
        const RippleRing ring = rippleRing(area, c.r);
        EXPECT_EQ(ring.ellipse, c.ellipse);
        EXPECT_EQ(ring.alpha, c.alpha);
        EXPECT_EQ(ring.whiteAlpha, c.white);
    }
}

TEST(HotspotMaths, MagnifierGrowsWithinItsClip) {
    const QRect area(100, 100, 200, 100);
    EXPECT_EQ(magnifiedTarget(area, 0), QRectF(area));
    // At magnification 20 each side moves out by 15 % of the area's size, 30 px across and 15 px
    // up and down. The clip lets this show only 15 px across and 8 px up and down.
    EXPECT_EQ(magnifiedTarget(area, 20), QRectF(70, 85, 260, 130));
    EXPECT_EQ(magnifierClip(area), QRect(85, 92, 230, 116));
    // For the pulse kind the magnification follows the triangle wave, so counter 25 gives tri(25)
    // = 15. The magnify kind rises with the counter and stops at 20.
    EXPECT_EQ(magnification(kPulseHotspot, editingAt(25)), 15);
    EXPECT_EQ(magnification(kMagnifyHotspot, editingAt(7)), 7);
    EXPECT_EQ(magnification(kMagnifyHotspot, editingAt(45)), 20) << "放大 grows once and stays";
    EXPECT_EQ(magnification(kMagnifyHotspot, kHotspotAtRest), 20);
    EXPECT_EQ(magnification(kPulseHotspot, kHotspotAtRest), 0);
}

TEST(HotspotMaths, RectangleNormalisedAndClampedIntoTheMovie) {
    project::FrameNode n = hotspotOf(kRectangleHotspot, {});
    std::int32_t* r = n.frame.hotspotRect;
    // The corners are given reversed and outside the movie. They are sorted into left −20, right
    // 450, top 10 and bottom 250, then clamped into 400×300.
    r[0] = 450, r[1] = 250, r[2] = -20, r[3] = 10;
    EXPECT_EQ(hotspotArea(n.frame, kMovie), QRect(0, 10, 400, 240));
    n.frame.hotspotStyle = kImageHotspot;
    EXPECT_EQ(hotspotArea(n.frame, kMovie), QRect(-20, 10, 470, 240)) << "an image keeps its size";
    // Each nested ring steps one pixel inward. A 5×3 area holds only two rings, so asking for
    // three yields two.
    EXPECT_EQ(nestedOutline(QRect(0, 0, 5, 3), 3).size(), 2u) << "the area is full after two";
}

TEST(HotspotMaths, RedrawRules) {
    for (int kind = 0; kind < kHotspotKindCount; ++kind) {
        SCOPED_TRACE(kind);
        // Mouse, shade and Flash kinds never keep redrawing, highlight and image kinds do so only
        // in preview, and every other kind always does. A frame with no style does not.
        const bool never = kind == kMouseHotspot || kind == kShadeHotspot || kind == kFlashMovieHotspot;
        const bool previewOnly = kind == kHighlightHotspot || kind == kImageHotspot;
        EXPECT_EQ(hotspotKeepsRedrawing(kind, false), !never && !previewOnly);
        EXPECT_EQ(hotspotKeepsRedrawing(kind, true), !never);
    }
    EXPECT_FALSE(hotspotKeepsRedrawing(project::kNoStyle, false));
}

TEST(HotspotDraw, CoveringKindsAtTheirAlpha) {
    struct Case {
        const char* name;
        int kind;
        int transparency; // hotspotTransparency or, for the Flash kind, the movie's
        QPoint probe;
        int expected; // red channel over black
    };
    const QRect area(100, 100, 80, 60);
    // Transparency is a percentage of see-through: shade at 80 % leaves 255 × 0.2 = 51 of its
    // white, and at 0 % leaves all of it. The shade covers up to, but not including, the right
    // edge at x = 180. Glow at rest leaves the probe black.
    const Case cases[] = {
        {"shade 80 %", kShadeHotspot, 80, {120, 120}, 51},
        {"shade 0 %", kShadeHotspot, 0, {100, 100}, 255},
        {"shade 100 %", kShadeHotspot, 100, {120, 120}, 0},
        {"shade's right edge excluded", kShadeHotspot, 0, {180, 120}, 0},
        {"Flash grey", kFlashMovieHotspot, 0, {120, 120}, 0x32},
        {"Flash grey half", kFlashMovieHotspot, 50, {120, 120}, 0x32 * 127 / 255},
        {"mouse hotspot", kMouseHotspot, 0, {120, 120}, 0},
        {"glow at rest", kGlowHotspot, 0, {120, 120}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        project::FrameNode n = hotspotOf(c.kind, area);
        n.frame.hotspotTransparency = std::uint8_t(c.transparency);
        // Both transparency fields are set, because the Flash kind reads the media one.
        n.frame.hotspotMediaTransparency = std::int16_t(c.transparency);
        EXPECT_NEAR(red(drawn(n), c.probe.x(), c.probe.y()), c.expected, 1);
    }
    // Glow at tri = 20, inset by 2.
    const QImage glow = drawn(hotspotOf(kGlowHotspot, area), editingAt(20));
    EXPECT_NEAR(red(glow, 102, 102), 127, 1);
    // The inset of 2 leaves x = 101, just inside the area, unpainted.
    EXPECT_EQ(red(glow, 101, 120), 0);
}

TEST(HotspotDraw, HighlightDarkensOnlyOutside) {
    const QRect area(100, 100, 80, 60);
    project::FrameNode n = hotspotOf(kHighlightHotspot, area, 0x000000);
    n.frame.hotspotTransparency = 50; // alpha 127
    const QImage image = drawn(n, kHotspotAtRest, 0xFFFFFF);
    // The probes sit against each edge: x 99 and y 99 just outside the left and top, and x 180 and
    // y 160 just past the right and bottom, which the area excludes. Black at alpha 127 over white
    // leaves 128.
    for (QPoint outside : {QPoint(5, 5), QPoint(395, 295), QPoint(99, 120), QPoint(180, 120), QPoint(120, 99),
                           QPoint(120, 160)}) {
        SCOPED_TRACE(testing::Message() << outside.x() << "," << outside.y());
        EXPECT_NEAR(red(image, outside.x(), outside.y()), 128, 1);
    }
    for (QPoint inside : {QPoint(100, 100), QPoint(179, 159), QPoint(140, 130)})
        EXPECT_EQ(at(image, inside.x(), inside.y()), 0xFFFFFFu);
    // Preview fades it in over 20 redraws: half way, half the darkening.
    HotspotMoment fading = editingAt(10);
    fading.preview = true;
    // Counter 10 of the 20 fade-in redraws gives half of the 127 alpha, about 63, so the white
    // drops to 192.
    EXPECT_NEAR(red(drawn(n, fading, 0xFFFFFF), 5, 5), 255 - 63, 1);
    fading.counter = 0;
    EXPECT_EQ(at(drawn(n, fading, 0xFFFFFF), 5, 5), 0xFFFFFFu);
}

TEST(HotspotDraw, OutlinesPulseFromAlpha220) {
    struct Case {
        const char* name;
        int kind;
        HotspotMoment moment;
        QPoint border, inside;
        int alpha;
    };
    const QRect area(100, 100, 80, 60);
    // The outline is 5 px wide at rest, covering x 100 to 104, so x 105 is already inside. The
    // zoom circle's outline reaches the rectangle at counter 20 with alpha 220. Counter 40 gives
    // 60, the alpha of tri 20.
    const Case cases[] = {
        {"rectangle at rest", kRectangleHotspot, kHotspotAtRest, {100, 130}, {106, 130}, 220},
        {"rectangle, inner line", kRectangleHotspot, kHotspotAtRest, {104, 130}, {105, 130}, 220},
        {"rectangle at tri 20", kRectangleHotspot, editingAt(20), {179, 130}, {174, 130}, 60},
        {"zoom circle once zoomed in", kZoomCircleHotspot, editingAt(20), {140, 100}, {140, 106}, 220},
        {"zoom circle pulsing", kZoomCircleHotspot, editingAt(40), {140, 159}, {140, 150}, 60},
        {"ellipse at rest", kEllipseHotspot, kHotspotAtRest, {102, 130}, {110, 130}, 220},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = drawn(hotspotOf(c.kind, area), c.moment);
        EXPECT_NEAR(red(image, c.border.x(), c.border.y()), c.alpha, 2);
        EXPECT_EQ(red(image, c.inside.x(), c.inside.y()), 0);
        EXPECT_EQ(red(image, 99, 130), 0) << "nothing outside the rectangle";
    }
}

TEST(HotspotDraw, ZoomKindsStartWideAndEndOnTheRectangle) {
    const QRect area(150, 120, 100, 60);
    const project::FrameNode n = hotspotOf(kZoomCircleHotspot, area);
    const QSize movie(1920, 1080);
    // Step 18 (n = 2): m = 20 × (2/3)^3 × 96 − 5 = 563 along the width, 338 up and down: the
    // right side ends at 250 + 563.
    const QImage early = drawn(n, editingAt(2), kBackground, movie);
    // Early on, the rectangle's own left edge is empty, and only the wide outline out at the
    // margin is drawn.
    EXPECT_EQ(red(early, 150, 150), 0);
    EXPECT_NEAR(red(early, 810, 300), 220, 2);
    EXPECT_EQ(red(early, 814, 300), 0);
    EXPECT_NEAR(red(early, 500, 515), 220, 2);
    // Step 9 (n = 11): m = 20 × (2/3)^12 × 96 − 5 = 9 along the width, 5 up and down.
    const QImage late = drawn(n, editingAt(11), kBackground, movie);
    // With m = 9 the left side lies at 150 − 9 = 141, so 141 is outlined and 140 is not.
    EXPECT_EQ(red(late, 140, 150), 0);
    EXPECT_NEAR(red(late, 141, 150), 220, 2);
    EXPECT_NEAR(red(late, 200, 115), 220, 2);
    EXPECT_EQ(red(late, 150, 150), 0);
    // By counter 20 the outline lies on the rectangle itself.
    EXPECT_NEAR(red(drawn(n, editingAt(20), kBackground, movie), 150, 150), 220, 2);
}

TEST(HotspotDraw, TinyRectanglesDrawWithinThemselves) {
    for (int kind = 0; kind < kHotspotKindCount; ++kind) {
        for (int side = 0; side <= 3; ++side) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", side " << side);
            project::FrameNode n = hotspotOf(kind, QRect(50, 50, side, side));
            // A fixed ripple stays inside the rectangle, and transparency 0 makes the covering
            // kinds opaque, so any stray paint would show. The probes at (45, 45) and (56, 56) lie
            // beyond a rectangle of side up to 3 and the magnifier's clip round it.
            n.frame.hotspotRippleFixed = 1;
            n.frame.hotspotTransparency = 0;
            for (int counter : {0, 7, 20}) {
                const QImage image = drawn(n, editingAt(counter));
                // Highlight is skipped because it paints everything outside the rectangle.
                if (kind == kHighlightHotspot) continue;
                // Nothing reaches beyond the rectangle and the magnifier's clip round it.
                EXPECT_EQ(at(image, 45, 45), 0u);
                EXPECT_EQ(at(image, 56, 56), 0u);
            }
        }
    }
    // A 3-pixel rectangle outline of width 1 leaves its middle pixel.
    const QImage three = drawn(hotspotOf(kRectangleHotspot, QRect(50, 50, 3, 3)));
    EXPECT_NEAR(red(three, 50, 50), 220, 1);
    EXPECT_NEAR(red(three, 52, 52), 220, 1);
    EXPECT_EQ(red(three, 51, 51), 0);
    EXPECT_EQ(red(three, 53, 51), 0);
    // One pixel is all outline.
    EXPECT_NEAR(red(drawn(hotspotOf(kRectangleHotspot, QRect(50, 50, 1, 1))), 50, 50), 220, 1);
}

// A picture of blue with a red hotspot area: magnifying spreads the red beyond the area, but not
// beyond the clip window.
TEST(HotspotDraw, PulseAndMagnifyEnlargeThePixelsUnderneath) {
    const QRect area(100, 100, 200, 100);
    // Blue picture with a red area: magnified pixels show up as red spreading beyond the area.
    auto magnified = [&](int kind, const HotspotMoment& m) {
        QImage image(kMovie, QImage::Format_RGB32);
        image.fill(QColor(0, 0, 255));
        QPainter painter(&image);
        painter.fillRect(area, QColor(255, 0, 0));
        drawHotspot(painter, hotspotOf(kind, area), kMovie, m);
        painter.end();
        return image;
    };
    const QImage grown = magnified(kMagnifyHotspot, kHotspotAtRest);
    // The magnify kind at rest is at 20, so it grows 30 px to the left, but the clip shows only 15
    // px of that: x = 90 is red and x = 80 is not. Vertically the clip is 8 px, so y = 94 is red
    // and y = 90 is not.
    EXPECT_EQ(red(grown, 90, 150), 255) << "inside the clip, 15 px left";
    EXPECT_EQ(red(grown, 150, 94), 255);
    EXPECT_EQ(red(grown, 80, 150), 0) << "beyond the clip (15 px a side)";
    EXPECT_EQ(red(grown, 150, 90), 0);
    // At counter 20 the pulse kind reaches magnification 20, so its red reaches x = 90 like the
    // magnify kind at rest.
    EXPECT_EQ(red(magnified(kPulseHotspot, kHotspotAtRest), 98, 150), 0) << "tri(0): no growth";
    EXPECT_EQ(red(magnified(kPulseHotspot, editingAt(20)), 90, 150), 255);
    EXPECT_EQ(red(magnified(kMagnifyHotspot, editingAt(0)), 98, 150), 0) << "放大 starts unmagnified";
}

// The strongest red and green along a row, from x0 to x1: a 1-pixel anti-aliased ring spreads over
// two pixels.
struct Strongest {
    int red = 0, green = 0;
};
Strongest strongest(const QImage& image, int x0, int x1, int y) {
    Strongest s;
    for (int x = x0; x <= x1; ++x) {
        s.red = std::max(s.red, qRed(image.pixel(x, y)));
        s.green = std::max(s.green, qGreen(image.pixel(x, y)));
    }
    return s;
}

TEST(HotspotDraw, RippleRingsInsideTheirArea) {
    const QRect area(100, 100, 200, 100);
    project::FrameNode n = hotspotOf(kRippleHotspot, area, project::rgb(255, 0, 0));
    n.frame.hotspotRippleFixed = 1;
    // Spacing 50, one redraw a position: at n = 10, rings of radius 10 and 60 round (200, 150),
    // coloured at alphas 135 and 60, each with a white ring a pixel inside (green shows it).
    const QImage image = drawn(n, editingAt(10));
    // Centred at x = 200, the ring of radius 10 lies near x = 210 and the ring of radius 60 near x
    // = 260. Each is searched over four pixels to catch anti-aliasing.
    const Strongest inner = strongest(image, 208, 211, 150), outer = strongest(image, 258, 261, 150);
    EXPECT_GT(inner.red, outer.red) << "the inner ring is more opaque";
    EXPECT_GT(outer.red, 20);
    EXPECT_GT(strongest(image, 206, 209, 150).green, 60) << "white inside the inner ring";
    EXPECT_EQ(at(image, 200, 150), 0u);
    EXPECT_EQ(strongest(image, 215, 255, 150).red, 0) << "between the rings";
    EXPECT_EQ(strongest(image, 263, 320, 150).red, 0);
    // Widened by half its size on each side, the area lets rings out of the hotspot: spacing 100,
    // at n = 20 rings of radius 20 and 120.
    n.frame.hotspotRippleFixed = 0;
    // Unfixed, the area becomes 400×200 starting at x = 0. The ring of radius 120 then reaches x =
    // 320, beyond the hotspot's right edge at 300.
    EXPECT_GT(strongest(drawn(n, editingAt(20)), 317, 322, 150).red, 15);
}

class HotspotImage : public ::testing::Test {
protected:
    test::TempHome home;
    // Writes a solid-coloured PNG of the given size into the temporary home and returns its path.
    std::string pathOf(const char* name, QSize size, QColor colour) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const std::string path = home.path(name);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
        return path;
    }
    // A 40×30 image hotspot at (100, 100). Its fade-in of 25 and fade-out of 10 are in hundredths
    // of a second, as the test below reads them.
    project::FrameNode imageHotspot(const std::string& path) {
        project::FrameNode n = hotspotOf(kImageHotspot, QRect(100, 100, 40, 30));
        n.data.hotspotMedia = path;
        n.frame.hotspotMediaTransparency = 0;
        n.frame.hotspotFadeIn = 25;
        n.frame.hotspotFadeOut = 10;
        return n;
    }
};

TEST_F(HotspotImage, DrawnIntoItsRectangleAndFadedInPreview) {
    project::FrameNode n = imageHotspot(pathOf("green.png", {4, 3}, QColor(0, 200, 0)));
    // The 4×3 image is stretched over the 40×30 rectangle: x = 120 is inside it and x = 140 is
    // just past its right edge.
    EXPECT_EQ(at(drawn(n), 120, 115), 0x00C800u);
    EXPECT_EQ(at(drawn(n), 140, 115), 0u);
    n.frame.hotspotMediaTransparency = 50;
    // A media transparency of 50 % halves the green, from 200 to 100.
    EXPECT_NEAR(qGreen(drawn(n).pixel(120, 115)), 100, 1);
    n.frame.hotspotMediaTransparency = 0;
    struct Case {
        const char* name;
        int counter, clickedAt, green;
    };
    // Fade-in 25/100 s = 5 redraws; fade-out 10/100 s = 2 redraws.
    for (const Case c : {Case{"appearing", 0, -1, 0}, Case{"fading in", 2, -1, 80}, Case{"shown", 5, -1, 200},
                         Case{"clicked", 9, 8, 100}, Case{"gone", 10, 8, 0}}) {
        SCOPED_TRACE(c.name);
        HotspotMoment m = editingAt(c.counter);
        m.preview = true;
        m.clickedAt = c.clickedAt;
        EXPECT_NEAR(qGreen(drawn(n, m).pixel(120, 115)), c.green, 1);
    }
}

TEST_F(HotspotImage, MissingOrOversizedFilesDrawNothing) {
    EXPECT_EQ(at(drawn(imageHotspot(home.path("missing.png"))), 120, 115), 0u);
    project::FrameNode none = imageHotspot("");
    none.data.hotspotMedia.reset();
    EXPECT_EQ(at(drawn(none), 120, 115), 0u);
    // 16384 pixels wide is accepted and one pixel more is refused.
    EXPECT_TRUE(hotspotImage(pathOf("wide.png", {16385, 1}, Qt::white)).isNull());
    EXPECT_FALSE(hotspotImage(pathOf("widest.png", {16384, 1}, Qt::white)).isNull());
    // A changed file is read again.
    const std::string path = pathOf("changing.png", {2, 2}, Qt::red);
    EXPECT_EQ(hotspotImage(path).pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    // Once the file is truncated to zero bytes the next read fails, so hotspotImage does not
    // return the earlier picture for that path.
    ASSERT_EQ(::truncate(path.c_str(), 0), 0);
    EXPECT_TRUE(hotspotImage(path).isNull());
}

TEST(HotspotDraw, SelectionFrameAlongTheBorder) {
    const project::FrameNode n = hotspotOf(kMouseHotspot, QRect(100, 100, 80, 60));
    QImage image(kMovie, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    drawHotspotSelection(painter, n.frame, kMovie);
    painter.end();
    // The selection colour goes through colourOfColorref, which turns the stored value into
    // 0xFF8080.
    const QRgb selection = colourOfColorref(kSelectionColour).rgb() & 0xFFFFFF;
    EXPECT_EQ(selection, 0xFF8080u);
    // The probes sit one pixel either side of the left edge and on the right, top and bottom
    // edges. All of them take the selection colour.
    for (QPoint p : {QPoint(99, 130), QPoint(101, 130), QPoint(180, 130), QPoint(140, 99), QPoint(140, 160)}) {
        SCOPED_TRACE(testing::Message() << p.x() << "," << p.y());
        EXPECT_EQ(at(image, p.x(), p.y()), selection);
    }
    int black = 0;
    // Counts the black pixels of the dotted line down the left border at x = 100, out of 60.
    for (int y = 100; y < 160; ++y) black += at(image, 100, y) == 0;
    EXPECT_GT(black, 10) << "the dotted line over the middle";
    EXPECT_LT(black, 50);
    // The interior just inside the frame and the centre stay white.
    EXPECT_EQ(at(image, 102, 130), 0xFFFFFFu);
    EXPECT_EQ(at(image, 140, 130), 0xFFFFFFu);
}

// Every kind at rest (with its selection frame) and at n = 5 and 15 of a preview, on a chequered
// picture, two kinds a row, for a person to look at.
TEST(HotspotDraw, SheetOfTheKinds) {
    constexpr int kCellW = 200, kCellH = 150, kPerRow = 2;
    // −1 stands for the at-rest state, and the other columns are preview counters.
    const int moments[] = {-1, 5, 15};
    const int rows = (kHotspotKindCount + kPerRow - 1) / kPerRow;
    // Three cells per kind, two kinds to a row, with a 10-px gap after each kind's cells. The row
    // count rounds up for an odd number of kinds.
    QImage sheet(kCellW * 3 * kPerRow + 10, kCellH * rows, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    for (int kind = 0; kind < kHotspotKindCount; ++kind) {
        for (int column = 0; column < 3; ++column) {
            // Each cell is 4 px smaller than its slot, so a margin separates the cells.
            QImage cell(kCellW - 4, kCellH - 4, QImage::Format_RGB32);
            for (int y = 0; y < cell.height(); ++y)
                for (int x = 0; x < cell.width(); ++x)
                    cell.setPixel(x, y, ((x / 10 + y / 10) % 2) ? 0xFF6080A0 : 0xFFE0E0D0);
            project::FrameNode n = hotspotOf(kind, QRect(50, 40, 96, 66), project::rgb(220, 30, 30));
            n.frame.hotspotRippleFixed = 0;
            n.frame.hotspotTransparency = 60;
            HotspotMoment m = moments[column] < 0 ? kHotspotAtRest : editingAt(moments[column]);
            m.preview = moments[column] >= 0;
            QPainter p(&cell);
            drawHotspot(p, n, cell.size(), m);
            // Only the at-rest cell also gets the selection frame.
            if (moments[column] < 0) drawHotspotSelection(p, n.frame, cell.size());
            p.end();
            const int x = (kind % kPerRow) * (kCellW * 3 + 10) + column * kCellW;
            painter.drawImage(x, (kind / kPerRow) * kCellH, cell);
        }
    }
    painter.end();
    const char* folder = TAVLO_ARTIFACTS;
    mkdir(folder, 0755);
    const QString path = QString::fromUtf8(folder) + QStringLiteral("/hotspot_kinds.png");
    ASSERT_TRUE(sheet.save(path)) << path.toStdString();
}

} // namespace
} // namespace tavlo::render
