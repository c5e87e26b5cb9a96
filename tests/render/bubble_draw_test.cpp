// Bubbles drawn offscreen: pixels probed where the shapes, tails and underlines must (or must not)
// be. The style grid is written as a picture for a person to look at.
#include "render/bubble_draw.h"

#include "render/bubble_font.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

namespace tavlo::render {
namespace {

constexpr std::uint32_t kCream = 0xC2FFFF; // COLORREF of (255, 255, 194)

QImage surface(QColor background, QSize size = {400, 300}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

// The twelve blanks are drawn in the bubble's own colour, so probed pixels see only the shape. The
// centre (200, 120) lies in a 400 by 300 movie that matches surface's default size.
BubbleInput bubbleOf(int style, QStringList lines = {QStringLiteral("            ")}) {
    BubbleInput in;
    in.lines = std::move(lines);
    in.font = project::defaultBubbleFont();
    in.centre = {200, 120};
    in.movieRect = {0, 0, 400, 300};
    in.style = style;
    in.bubbleColour = kCream;
    in.textColour = kCream;
    return in;
}

BubbleLayout laidOut(const BubbleInput& in) {
    return layoutBubble(in, QtTextMetrics{});
}

// Draws one laid-out bubble on a fresh surface. The opacity goes in as BubbleMotion's first value,
// and every test here passes true as the last argument.
QImage drawn(const BubbleLayout& b, QColor background, double opacity = 1.0) {
    QImage image = surface(background);
    QPainter painter(&image);
    drawBubble(painter, b, BubbleMotion{opacity, 1.0, {}}, true);
    painter.end();
    return image;
}

// Drops the top byte so pixels compare as plain RGB.
QRgb at(const QImage& image, QPoint p) {
    return image.pixel(p) & 0xFFFFFF;
}

// White drawn on black shows the fill's alpha directly as the channel value: 160 for the
// transparent panel, 215 for the transparent bevel and 255 for the solid ones. The ±1 allows for
// rounding.
TEST(BubbleDraw, FillAlphaOfEachPanel) {
    struct Case {
        int style;
        int alpha;
    };
    for (const Case c : {Case{kPanelStyle, 255}, Case{kTransparentPanelStyle, 160},
                         Case{kBevelPanelStyle, 255}, Case{kTransparentBevelPanelStyle, 215}}) {
        SCOPED_TRACE(c.style);
        BubbleInput in = bubbleOf(c.style);
        in.bubbleColour = in.textColour = 0xFFFFFF;
        const QImage image = drawn(laidOut(in), Qt::black);
        const QColor face(image.pixel(laidOut(in).shapeRect.center()));
        EXPECT_NEAR(face.red(), c.alpha, 1);
        EXPECT_NEAR(face.blue(), c.alpha, 1);
    }
}

// With a grey of 100, the probes expect the left side at +15, the top at +30, the right at −15 and
// the bottom at −30, and the face unchanged. Each side is probed halfway into the bevel, which
// must be at least 3 pixels wide for that point to land inside it.
TEST(BubbleDraw, BevelSidesLighterAboveAndLeft) {
    BubbleInput in = bubbleOf(kBevelPanelStyle);
    in.bubbleColour = in.textColour = project::rgb(100, 100, 100);
    const BubbleLayout b = laidOut(in);
    ASSERT_GE(b.bevelWidth, 3);
    const QImage image = drawn(b, Qt::black);
    const QPoint c = b.shapeRect.center();
    const int half = b.bevelWidth / 2;
    struct Probe {
        const char* side;
        QPoint p;
        int grey;
    };
    const Probe probes[] = {
        {"left", {b.outerRect.left() + half, c.y()}, 115},
        {"top", {c.x(), b.outerRect.top() + half}, 130},
        {"right", {b.outerRect.right() - half, c.y()}, 85},
        {"bottom", {c.x(), b.outerRect.bottom() - half}, 70},
        {"face", c, 100},
    };
    for (const Probe& p : probes)
        EXPECT_EQ(at(image, p.p), qRgb(p.grey, p.grey, p.grey) & 0xFFFFFF) << p.side;
}

// At full and half opacity, the row of the tail's horizontal base, from two pixels before it to
// two pixels past it, must match the bubble's body. So no border line or double fill may show
// where the tail and the body overlap.
TEST(BubbleDraw, TailBaseNeverShowsInsideARoundBubble) {
    for (double opacity : {1.0, 0.5}) {
        SCOPED_TRACE(opacity);
        BubbleInput in = bubbleOf(kRoundBubble);
        in.tip = QPoint(200, 280);
        const BubbleLayout b = laidOut(in);
        ASSERT_TRUE(b.tail);
        ASSERT_EQ(b.tail->base1.y(), b.tail->base2.y()) << "a horizontal base";
        const QImage image = drawn(b, Qt::white, opacity);
        // The bubble's colour well inside, away from the tail.
        const QRgb body = at(image, {b.shapeRect.left() + b.cornerDiameter, b.shapeRect.top() + 3});
        if (opacity == 1.0) {
            EXPECT_EQ(body, qRgb(255, 255, 194) & 0xFFFFFF);
        }
        for (int x = b.tail->base1.x() - 2; x <= b.tail->base2.x() + 2; ++x)
            ASSERT_EQ(at(image, {x, b.tail->base1.y()}), body) << x;
        // Where the tail leaves the bubble its border is open, and the tail is filled.
        const int edge = b.shapeRect.top() + b.shapeRect.height();
        // edge is the first row below the shape. At opacity 0.5, the border away from the tail
        // must have red under 255 − 50 = 205.
        EXPECT_EQ(at(image, {b.centre.x(), edge}), body);
        EXPECT_EQ(at(image, {b.centre.x(), (edge + 280) / 2}), body);
        EXPECT_LT(qRed(at(image, {b.shapeRect.left() + b.cornerDiameter, edge})), 255 - 100 * opacity)
            << "a dark border elsewhere";
    }
}

// A tip 5 right and 3 below the centre lies inside the panel, so the picture equals the untailed
// one pixel for pixel. A tip at (200, 280), below the panel, must draw a tail, seen 4 rows under
// the shape.
TEST(BubbleDraw, NoTailForATipInsideAPanel) {
    for (int style : {kPanelStyle, kTransparentPanelStyle}) {
        SCOPED_TRACE(style);
        const QImage plain = drawn(laidOut(bubbleOf(style)), Qt::white);
        BubbleInput in = bubbleOf(style);
        in.tip = in.centre + QPoint(5, 3);
        EXPECT_EQ(drawn(laidOut(in), Qt::white), plain);
        in.tip = QPoint(200, 280);
        const BubbleLayout outside = laidOut(in);
        const QImage tailed = drawn(outside, Qt::white);
        EXPECT_NE(tailed, plain);
        const int below = outside.shapeRect.top() + outside.shapeRect.height() + 4;
        EXPECT_NE(at(tailed, {200, below}), 0xFFFFFFu) << "the tail runs from the panel's edge";
    }
}

// Rows of the underline's colour in a column of a line of blanks.
int underlineRows(const BubbleLayout& b) {
    const QImage image = drawn(b, Qt::white);
    const int x = b.lineLeft(0) + b.lineWidths[0] / 2;
    int rows = 0;
    for (int y = b.lineTop(0); y < b.lineTop(0) + 2 * b.lineHeight; ++y)
        rows += qRed(image.pixel(x, y)) < 128;
    return rows;
}

TEST(BubbleDraw, BoldUnderlineIsThicker) {
    // A height where extent / 19 and extent / 21 differ.
    for (int pixels = 20; pixels < 120; ++pixels) {
        BubbleInput normal = bubbleOf(kTitleStyle);
        normal.textColour = 0;
        normal.underline = true;
        normal.font.height = -pixels;
        BubbleInput bold = normal;
        bold.font.weight = 700;
        const BubbleLayout n = laidOut(normal), b = laidOut(bold);
        // A height where bold changes the text extent, or where both thicknesses come out alike,
        // says nothing about weight and is skipped. The first height that differs is checked and
        // ends the test.
        if (n.extentHeight != b.extentHeight || n.underlineThickness == b.underlineThickness) continue;
        EXPECT_EQ(underlineRows(n), n.underlineThickness);
        EXPECT_EQ(underlineRows(b), b.underlineThickness);
        EXPECT_GT(b.underlineThickness, n.underlineThickness);
        return;
    }
    FAIL() << "no height gives different underlines";
}

TEST(BubbleDraw, NavigationColoursDifferFromTheBubble) {
    struct Case {
        std::uint32_t bubble;
        NavigationColours expected;
    };
    // For cream and white, the cases give light as each channel minus 48 and dark as minus 100.
    // Black gets lighter greys instead, and white's bright colour has 254 in red rather than 255.
    const Case cases[] = {
        {kCream, {project::rgb(207, 207, 146), project::rgb(155, 155, 94), project::rgb(255, 255, 255)}},
        {project::rgb(0, 0, 0),
         {project::rgb(96, 96, 96), project::rgb(1, 0, 0), project::rgb(100, 100, 100)}},
        {project::rgb(255, 255, 255),
         {project::rgb(207, 207, 207), project::rgb(155, 155, 155), project::rgb(254, 255, 255)}},
    };
    for (const Case& c : cases) {
        const NavigationColours n = navigationColours(c.bubble);
        EXPECT_EQ(n.light, c.expected.light) << std::hex << c.bubble;
        EXPECT_EQ(n.dark, c.expected.dark) << std::hex << c.bubble;
        EXPECT_EQ(n.bright, c.expected.bright) << std::hex << c.bubble;
    }
}

// Every style with and without a tail, in Latin and Chinese, on a chequered background so that
// transparency shows.
TEST(BubbleDraw, StyleGridPicture) {
    constexpr int kCellW = 330, kCellH = 210;
    // Seven rows for styles 0 to 6 by four columns: plain, tailed, Chinese, and Chinese with a
    // tail. Squares of 15 pixels alternate between two blues.
    QImage grid(QSize(4 * kCellW, 7 * kCellH), QImage::Format_RGB32);
    {
        QPainter painter(&grid);
        for (int y = 0; y < grid.height(); y += 15)
            for (int x = 0; x < grid.width(); x += 15)
                painter.fillRect(x, y, 15, 15,
                                 (x / 15 + y / 15) % 2 ? QColor(90, 120, 170) : QColor(200, 210, 225));
        for (int style = 0; style < 7; ++style) {
            for (int column = 0; column < 4; ++column) {
                const bool tail = column % 2 == 1, chinese = column >= 2;
                const QPoint cell(column * kCellW, style * kCellH);
                BubbleInput in;
                in.style = style;
                in.centre = cell + QPoint(kCellW / 2 + 30, kCellH / 2 - 25);
                // Inset by 4 pixels so each bubble stays inside its own cell. The centre sits 30
                // pixels right of and 25 above the cell's middle, and the tail tip sits near the
                // bottom left.
                in.movieRect = QRect(cell, QSize(kCellW, kCellH)).adjusted(4, 4, -4, -4);
                in.bubbleColour = kCream;
                in.textColour = project::rgb(20, 20, 120);
                in.shadowColour = project::rgb(160, 160, 160);
                in.font = project::defaultBubbleFont();
                in.navigation = true;
                in.backButton = true;
                // The Chinese columns use an underline and the Latin ones bold with a shadow, so
                // both decorations appear in the picture.
                if (chinese) {
                    setFaceName(in.font, QStringLiteral("宋体"));
                    in.font.charSet = kChineseCharSet;
                    in.lines = {QStringLiteral("点击“保存”"), QString(), QStringLiteral("中文气泡文字"),
                                QStringLiteral("下一步")};
                    in.underline = true;
                } else {
                    in.font.weight = 700;
                    in.lines = {QStringLiteral("Click Save"), QString(), QStringLiteral("to keep your work"),
                                QStringLiteral("Next")};
                    in.shadow = true;
                }
                if (tail) in.tip = cell + QPoint(30, kCellH - 20);
                drawBubble(painter, laidOut(in), BubbleMotion{}, true);
            }
        }
    }
    // TAVLO_ARTIFACTS names the output folder. mkdir's result is not checked because the folder
    // may already exist; only the save is asserted.
    const char* folder = TAVLO_ARTIFACTS;
    mkdir(folder, 0755);
    const QString path = QString::fromUtf8(folder) + QStringLiteral("/bubble_grid.png");
    ASSERT_TRUE(grid.save(path)) << path.toStdString();
}

} // namespace
} // namespace tavlo::render
