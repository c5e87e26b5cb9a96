// Bubble layout with font-free metrics (every character the same width), so each rectangle is
// known to the pixel.
#include "render/bubble_layout.h"

#include <gtest/gtest.h>

namespace tavlo::render {
namespace {

// Every character is charWidth wide, so a line's width is its length times 10. The line height of
// 22 used throughout is extent 20 plus leading 2, and m is the 12 × 20 extent of "M" that the
// margins and corners are derived from.
struct FakeMetrics final : TextMetrics {
    int charWidth = 10, extent = 20, leading = 2, up = 16, blank = 5;
    QSize m{12, 20};
    int width(const QFont&, const QString& text) const override { return int(text.size()) * charWidth; }
    int extentHeight(const QFont&) const override { return extent; }
    int ascent(const QFont&) const override { return up; }
    int externalLeading(const QFont&) const override { return leading; }
    QSize mExtent(const QFont&) const override { return m; }
    int blankWidth(const QFont&) const override { return blank; }
};

// One line "abcd" (W = 40, h = 22) centred on (200, 100): the block is (180, 89, 40, 22).
BubbleInput inputOf(int style, QStringList lines = {QStringLiteral("abcd")}) {
    // The 640 × 480 movie rectangle leaves room round the centre, so no case here is clamped by
    // it.
    BubbleInput in;
    in.lines = std::move(lines);
    in.font = project::defaultBubbleFont();
    in.centre = {200, 100};
    in.movieRect = {0, 0, 640, 480};
    in.style = style;
    return in;
}

// Round and square bubbles grow the block by 12 (the M width) left and right and by 2 up and down
// for the hit rectangle: (168, 87, 64, 26). Their shape grows by 5 up and down instead. Plain and
// transparent panels grow by only 6 sideways, and the title style has no shape at all.
TEST(BubbleLayout, HitRectangleAndShapeOfEachStyle) {
    struct Case {
        int style;
        QRect hit, shape, outer;
    };
    const Case cases[] = {
        {kRoundBubble, {168, 87, 64, 26}, {168, 84, 64, 32}, {}},
        {kSquareBubble, {168, 87, 64, 26}, {168, 84, 64, 32}, {}},
        {kTitleStyle, {174, 87, 52, 26}, {}, {}},
        {kPanelStyle, {174, 87, 52, 26}, {174, 84, 52, 32}, {}},
        {kTransparentPanelStyle, {174, 87, 52, 26}, {174, 84, 52, 32}, {}},
        // Bevel b = 12 × 5 / 12 + 1 = 6: face = block + (0, 3) + (6, 2), outer = face + 6.
        {kBevelPanelStyle, {180, 89, 40, 22}, {174, 84, 52, 32}, {168, 78, 64, 44}},
        {kTransparentBevelPanelStyle, {180, 89, 40, 22}, {174, 84, 52, 32}, {168, 78, 64, 44}},
    };
    const FakeMetrics metrics;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const BubbleLayout b = layoutBubble(inputOf(c.style), metrics);
        EXPECT_EQ(b.textBlock, QRect(180, 89, 40, 22));
        EXPECT_EQ(b.hitRect, c.hit);
        EXPECT_EQ(b.shapeRect, c.shape);
        EXPECT_EQ(b.outerRect, c.outer);
        // The bevel width is 0 exactly in the styles that have no outer rectangle.
        EXPECT_EQ(b.bevelWidth, c.outer.isNull() ? 0 : 6);
    }
    // The style one past the last known one falls back to the round bubble's layout.
    EXPECT_EQ(layoutBubble(inputOf(kTransparentBevelPanelStyle + 1), metrics).hitRect, cases[0].hit)
        << "an unknown style lays out as a round bubble";
}

TEST(BubbleLayout, CornerDiameter) {
    const FakeMetrics metrics;
    // One character: R = (10 + 2 × 12) × (22 + 2 × 5) = 34 × 32.
    EXPECT_EQ(layoutBubble(inputOf(kSquareBubble, {QStringLiteral("x")}), metrics).cornerDiameter, 6);
    // The square bubble's diameter of 6 does not depend on R, while the round one's 3 × w_M is
    // capped by R's height of 32.
    EXPECT_EQ(layoutBubble(inputOf(kRoundBubble, {QStringLiteral("x")}), metrics).cornerDiameter, 32)
        << "3 × w_M = 36 is limited by R's height";
    FakeMetrics odd;
    odd.m = {7, 20}; // 3 × 7 = 21, made even
    // With "abcd", R is taller than 21, so the cap does not apply and only the evenness rule acts,
    // taking 21 down to 20. In this odd case cornerQuirk is expected to be set.
    const BubbleLayout b = layoutBubble(inputOf(kRoundBubble), odd);
    EXPECT_EQ(b.cornerDiameter, 20);
    EXPECT_TRUE(b.cornerQuirk);
}

TEST(BubbleLayout, NavigationLineAtItsBoundary) {
    // Room for the buttons: W − 14 × (20 / 8) − 2 × 5 = W − 38 must reach width("MMM") = 3.
    FakeMetrics metrics;
    // With one pixel per character, W is just the line's length. Since 20 / 8 is 2 in integers,
    // the reserved width is 14 × 2 + 2 × 5 = 38. A line of 41 leaves 3, enough for "MMM", but a
    // line of 40 leaves 2 and pushes the buttons onto an extra line.
    metrics.charWidth = 1;
    struct Case {
        int width;
        bool extraLine;
    };
    for (const Case c : {Case{41, false}, Case{40, true}}) {
        SCOPED_TRACE(c.width);
        BubbleInput in = inputOf(kRoundBubble, {QString(c.width, u'a')});
        in.navigation = true;
        const BubbleLayout b = layoutBubble(in, metrics);
        EXPECT_EQ(b.navigationLine, c.extraLine);
        const int lines = c.extraLine ? 2 : 1;
        EXPECT_EQ(b.textBlock.height(), 22 * lines);
        // The hit rectangle keeps 2 pixels above and below the text block, whatever the number of
        // lines.
        EXPECT_EQ(b.hitRect.height(), 22 * lines + 4);
        // The forward button (7/8 of h_M = 17 square) ends the last line; no back button.
        const int lastTop = 89 + 22 * (lines - 1);
        // The forward button is right-aligned to the line's width and sits 2 pixels below the top
        // of the last line. The 17 comes from 7 × 20 / 8 = 17.5, truncated.
        EXPECT_EQ(b.forwardButton, QRect(b.textBlock.left() + c.width - 17, lastTop + 2, 17, 17));
        EXPECT_TRUE(b.backButton.isNull());
        // Asking for the back button puts it at the left end of the same last line.
        in.backButton = true;
        EXPECT_EQ(layoutBubble(in, metrics).backButton, QRect(b.textBlock.left(), lastTop + 2, 17, 17));
    }
}

TEST(BubbleLayout, EmptyMiddleLineHasFullHeight) {
    // Each line is a length unit followed by that many characters; kEmptyLineUnit stands for a
    // whole empty line and kEndUnit closes the list.
    const std::u16string encoded{2, u'a', u'b', kEmptyLineUnit, 2, u'c', u'd', kEndUnit, 0};
    const BubbleLines lines = bubbleLines(encoded, std::nullopt);
    ASSERT_EQ(lines.lines.size(), 3);
    const BubbleLayout b = layoutBubble(inputOf(kRoundBubble, lines.lines), FakeMetrics{});
    // Width 20 centred on x = 200 gives left 190, and three 22-pixel lines centred on y = 100 give
    // top 100 − 33 = 67. The empty line still takes its full 22 pixels.
    EXPECT_EQ(b.textBlock, QRect(190, 67, 20, 66)); // top = 100 − 22 × 3 / 2
    EXPECT_EQ(b.lineTop(2), 67 + 44);
    EXPECT_EQ(b.lineWidths, (std::vector<int>{20, 0, 20}));
}

TEST(BubbleLayout, TailBaseAcrossTheWayToTheTip) {
    // Round bubble: hit rectangle 64 × 26, so t = min(10, 4) = 4.
    struct Case {
        const char* name;
        QPoint tip;
        QPoint base1, base2;
    };
    const Case cases[] = {
        {"below: horizontal base", {210, 300}, {196, 100}, {204, 100}},
        {"above: horizontal base", {190, 0}, {196, 100}, {204, 100}},
        {"aside: vertical base", {400, 110}, {200, 96}, {200, 104}},
        {"diagonal: vertical base", {300, 200}, {200, 96}, {200, 104}},
    };
    // The base is horizontal only when the tip is further away vertically than horizontally.
    // Below, the offset is (10, 200), so the base is horizontal; aside, it is (200, 10), so
    // vertical. The diagonal ties at 100 and 100 and goes vertical, so ties never give a
    // horizontal base.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BubbleInput in = inputOf(kRoundBubble);
        in.tip = c.tip;
        const BubbleLayout b = layoutBubble(in, FakeMetrics{});
        ASSERT_TRUE(b.tail);
        EXPECT_EQ(b.tail->base1, c.base1);
        EXPECT_EQ(b.tail->base2, c.base2);
        EXPECT_EQ(b.tail->tip, c.tip);
    }
}

TEST(BubbleLayout, TailsByStyle) {
    const FakeMetrics metrics;
    // Title and bevelled styles never get a tail, even with a tip far outside them.
    for (int style : {kTitleStyle, kBevelPanelStyle, kTransparentBevelPanelStyle}) {
        BubbleInput in = inputOf(style);
        in.tip = QPoint(200, 300);
        EXPECT_FALSE(layoutBubble(in, metrics).tail) << style;
    }
    for (int style : {kPanelStyle, kTransparentPanelStyle}) {
        SCOPED_TRACE(style);
        BubbleInput in = inputOf(style);
        in.tip = QPoint(210, 110); // inside P = (174, 84, 52, 32)
        EXPECT_FALSE(layoutBubble(in, metrics).tail);
        // Straight below: the base (196, 100)–(204, 100) moves down its lines to P's bottom, y = 116.
        in.tip = QPoint(200, 300);
        const BubbleLayout b = layoutBubble(in, metrics);
        ASSERT_TRUE(b.tail);
        EXPECT_EQ(b.tail->base1, QPoint(196, 116));
        EXPECT_EQ(b.tail->base2, QPoint(204, 116));
    }
}

TEST(BubbleLayout, PanelStaysInTheMovie) {
    BubbleInput in = inputOf(kPanelStyle);
    // The movie's bottom at 100 cuts the panel from 32 pixels to 16 (84 to 100), and the tail base
    // follows it down to that same edge.
    in.movieRect = {0, 0, 640, 100};
    in.tip = QPoint(200, 300);
    const BubbleLayout b = layoutBubble(in, FakeMetrics{});
    EXPECT_EQ(b.shapeRect, QRect(174, 84, 52, 16));
    ASSERT_TRUE(b.tail);
    EXPECT_EQ(b.tail->base1.y(), 100);
}

TEST(BubbleLayout, MotionMovesAndZoomsEverything) {
    BubbleInput in = inputOf(kRoundBubble);
    in.tip = QPoint(200, 300);
    in.motion.zoom = 2.0;
    in.motion.offset = {10, -20};
    const BubbleLayout b = layoutBubble(in, FakeMetrics{});
    // Motion maps each point as offset + zoom × point: the centre (200, 100) becomes (10 + 400,
    // −20 + 200) and the tip (200, 300) becomes (410, 580). The movie rectangle and the font size
    // are scaled the same way.
    EXPECT_EQ(b.centre, QPoint(410, 180));
    EXPECT_EQ(b.tail->tip, QPoint(410, 580));
    EXPECT_EQ(b.movieRect, QRect(10, -20, 1280, 960));
    EXPECT_EQ(b.font.pixelSize(), 34) << "height −17 at zoom 2";
    // Clearing the motion isolates fontScale, which scales only the font: 17 × 0.5 = 8.5 → 8.
    in.motion = {};
    in.fontScale = 0.5;
    EXPECT_EQ(layoutBubble(in, FakeMetrics{}).font.pixelSize(), 8) << "−8.5 truncated";
}

TEST(BubbleLayout, TextPlacement) {
    FakeMetrics metrics;
    metrics.extent = 40;
    struct Case {
        BubbleAlign align;
        int secondLeft; // the short line "ab" under "abcd"
    };
    for (const Case c :
         {Case{BubbleAlign::Centre, 190}, Case{BubbleAlign::Left, 180}, Case{BubbleAlign::Right, 200}}) {
        BubbleInput in = inputOf(kRoundBubble, {QStringLiteral("abcd"), QStringLiteral("ab")});
        in.align = c.align;
        in.font.weight = 700;
        // "abcd" is 40 wide and sets the block, left 180. The 20-wide "ab" sits at 180 + (40 − 20)
        // / 2 = 190 when centred, at 180 when left-aligned, and at 200 when right-aligned.
        const BubbleLayout b = layoutBubble(in, metrics);
        EXPECT_EQ(b.lineLeft(0), 180);
        EXPECT_EQ(b.lineLeft(1), c.secondLeft);
        // At weight 700 the underline is extent / 19 + 1 = 3 thick; at normal weight it is extent
        // / 21 + 1 = 2. The shadow offset is the M width / 24 + 1 = 1.
        EXPECT_EQ(b.underlineThickness, 40 / 19 + 1);
        EXPECT_EQ(b.shadowOffset, 12 / 24 + 1);
    }
    BubbleInput normal = inputOf(kRoundBubble);
    EXPECT_EQ(layoutBubble(normal, metrics).underlineThickness, 40 / 21 + 1);
}

TEST(BubbleLayout, FromTheFrame) {
    project::Project p;
    p.frameWidth = 640;
    p.frameHeight = 480;
    project::CaptureContext ctx;
    ctx.width = 640;
    ctx.height = 480;
    project::FrameNode& first = p.appendCapturedFrame(ctx);
    project::FrameNode& second = p.appendCapturedFrame(ctx);
    second.data.bubblePlainText = u"Hi";
    second.frame.bubbleX = 100;
    second.frame.bubbleY = 50;
    // A negative pointer x means the bubble has no tail.
    second.frame.bubblePointX = -1;
    second.frame.bubbleNavigation = 1;
    second.frame.bubbleStyle = kSquareBubble;
    // The canvas scale halves frame coordinates and then adds (7, 3). The bubble at (100, 50)
    // lands at (57, 28), and the 640 × 480 movie becomes (7, 3, 320, 240).
    const CanvasScale half{0.5, 0.5, {7, 3}};
    BubbleLayout b = layoutBubble(p, second, half);
    EXPECT_EQ(b.centre, QPoint(57, 28));
    EXPECT_EQ(b.movieRect, QRect(7, 3, 320, 240));
    EXPECT_FALSE(b.tail);
    EXPECT_EQ(b.font.pixelSize(), 8) << "the project's font, −17 at half size";
    EXPECT_TRUE(b.backButton.isNull()) << "no earlier bubble";
    // The back button appears only when an earlier frame has bubble text and is not deleted.
    first.data.bubblePlainText = u"Before";
    EXPECT_FALSE(layoutBubble(p, second, half).backButton.isNull());
    first.frame.deleted = 1;
    EXPECT_TRUE(layoutBubble(p, second, half).backButton.isNull()) << "a deleted frame is no target";
}

} // namespace
} // namespace tavlo::render
