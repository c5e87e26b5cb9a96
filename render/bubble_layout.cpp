/*
 * Turns a bubble's input into a complete layout on the drawing surface: motion is applied to the
 * centre and movie rectangle first, the lines are measured with the zoomed font, and the text
 * block, hit rectangle, style shapes, tail and navigation buttons are then placed in that order,
 * each step reading the previous results. The frame overload gathers the input from a frame and
 * the project and measures with a per-thread Qt measurer. Coordinates use right = left + width
 * throughout, not QRect::right().
 */
#include "render/bubble_layout.h"

#include "render/bubble_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tavlo::render {

namespace {

// Any stored index outside 0..6 lays out as a round bubble.
int normalStyle(int style) {
    return style >= kRoundBubble && style <= kTransparentBevelPanelStyle ? style : kRoundBubble;
}

QPoint moved(QPoint p, const BubbleMotion& m) {
    return {int(std::lround(p.x() * m.zoom + m.offset.x())), int(std::lround(p.y() * m.zoom + m.offset.y()))};
}

// Both corners are moved and rounded separately, so the size is the difference of rounded corners
// rather than a rounded scaled size.
QRect moved(const QRect& r, const BubbleMotion& m) {
    const QPoint a = moved(r.topLeft(), m);
    const QPoint b = moved(QPoint(r.left() + r.width(), r.top() + r.height()), m);
    return {a, QSize(b.x() - a.x(), b.y() - a.y())};
}

QRect inflated(const QRect& r, int dx, int dy) {
    return r.adjusted(-dx, -dy, dx, dy);
}

int right(const QRect& r) {
    return r.left() + r.width();
}
int bottom(const QRect& r) {
    return r.top() + r.height();
}

// Both ends inclusive: a rectangle's border belongs to it.
bool insideOrOn(const QRect& r, QPoint p) {
    return p.x() >= r.left() && p.x() <= right(r) && p.y() >= r.top() && p.y() <= bottom(r);
}

// Bubbles reach a full w_M beyond the text on each side, titles and flat panels half of it;
// bevelled panels hit-test the text block alone. Every style except bevelled ones adds h_M / 8
// above and below.
QRect hitRectOf(int style, const QRect& block, QSize m) {
    switch (style) {
    case kTitleStyle:
    case kPanelStyle:
    case kTransparentPanelStyle:
        return inflated(block, m.width() / 2, m.height() / 8);
    case kBevelPanelStyle:
    case kTransparentBevelPanelStyle:
        return block;
    default:
        return inflated(block, m.width(), m.height() / 8);
    }
}

// The base runs across the line from the centre to the tip: horizontal when the tip lies more
// above or below than aside.
BubbleTail tailOf(QPoint c, QPoint tip, const QRect& hit) {
    // Half the base is a sixth of the hit rectangle's smaller side; a 120 × 60 hit rectangle gives
    // t = 10, a base 20 wide.
    const int t = std::min(hit.width() / 6, hit.height() / 6);
    if (std::abs(c.x() - tip.x()) < std::abs(c.y() - tip.y()))
        return {{c.x() - t, c.y()}, {c.x() + t, c.y()}, tip};
    return {{c.x(), c.y() - t}, {c.x(), c.y() + t}, tip};
}

// Where the line from the tip through `through` first meets the border of `r` (the tip lies
// outside); `through` itself when the line misses the rectangle.
QPoint borderPointToward(QPoint tip, QPoint through, const QRect& r) {
    // Each candidate s is where the line crosses one edge's extended line; the smallest
    // non-negative s whose point lies on the rectangle wins, and s = 1 would be `through` itself.
    const double dx = through.x() - tip.x(), dy = through.y() - tip.y();
    const double l = r.left(), t = r.top(), rr = right(r), b = bottom(r);
    double best = -1;
    auto consider = [&](double s) {
        if (s < 0 || (best >= 0 && s >= best)) return;
        const double x = tip.x() + s * dx, y = tip.y() + s * dy;
        if (x >= l - 1e-9 && x <= rr + 1e-9 && y >= t - 1e-9 && y <= b + 1e-9) best = s;
    };
    if (dx != 0) {
        consider((l - tip.x()) / dx);
        consider((rr - tip.x()) / dx);
    }
    if (dy != 0) {
        consider((t - tip.y()) / dy);
        consider((b - tip.y()) / dy);
    }
    if (best < 0) return through;
    return {int(std::lround(tip.x() + best * dx)), int(std::lround(tip.y() + best * dy))};
}

int cornerDiameterOf(int style, const QRect& r, int mWidth) {
    // Forced even and then capped by the rectangle. With w_M = 7 a round bubble gets 21, trimmed
    // to 20, which is the case that sets cornerQuirk.
    int d = style == kRoundBubble ? 3 * mWidth : 6;
    d -= d % 2;
    return std::max(0, std::min({d, r.width(), r.height()}));
}

int underlineThicknessOf(int extent, std::int32_t weight) {
    // Weight is the stored LOGFONT weight, 700 and above counting as bold; an extent of 38 gives 3
    // bold and 2 otherwise.
    return weight >= 700 ? extent / 19 + 1 : extent / 21 + 1;
}

void placeShapes(BubbleLayout& b, const std::optional<QPoint>& tip) {
    const int wM = b.mExtent.width(), hM = b.mExtent.height();
    switch (b.style) {
    case kRoundBubble:
    case kSquareBubble:
        b.shapeRect = inflated(b.textBlock, wM, hM / 4);
        b.cornerDiameter = cornerDiameterOf(b.style, b.shapeRect, wM);
        b.cornerQuirk = b.cornerDiameter == 20;
        if (tip) b.tail = tailOf(b.centre, *tip, b.hitRect);
        break;
    case kPanelStyle:
    case kTransparentPanelStyle:
        // Panels are the hit rectangle three pixels taller each way, clipped to the movie, so a
        // panel never leaves it.
        b.shapeRect = b.hitRect.adjusted(0, -3, 0, 3).intersected(b.movieRect);
        // A panel gets no tail when clipping left it empty or the tip lies on or inside it.
        if (tip && !b.shapeRect.isEmpty() && !insideOrOn(b.shapeRect, *tip)) {
            BubbleTail t = tailOf(b.centre, *tip, b.hitRect);
            // The base ends slide from near the centre out to where the lines from the tip meet
            // the panel's border, so the tail starts at the panel's edge.
            t.base1 = borderPointToward(t.tip, t.base1, b.shapeRect);
            t.base2 = borderPointToward(t.tip, t.base2, b.shapeRect);
            b.tail = t;
        }
        break;
    case kBevelPanelStyle:
    case kTransparentBevelPanelStyle:
        // With w_M = 12 the bevel is 6 wide; the face grows 3 + 2 above and below the text and 6
        // to the sides, and the outer edge a further 6 all round.
        b.bevelWidth = wM * 5 / 12 + 1;
        b.shapeRect = inflated(inflated(b.textBlock, 0, 3), b.bevelWidth, b.bevelWidth / 6 + 1);
        b.outerRect = inflated(b.shapeRect, b.bevelWidth, b.bevelWidth);
        break;
    default:
        break; // a title: text only
    }
}

// Back at the left end of the last line, forward at its right end, each 7/8 of h_M square and
// centred in the line's height.
void placeNavigation(BubbleLayout& b, bool backButton) {
    const int size = b.mExtent.height() * 7 / 8;
    // The bottom of the block minus one line height is the last line's top. With h_M = 16 the
    // button is 14 square, and a 18-pixel line puts it 2 below that top.
    const int top = bottom(b.textBlock) - b.lineHeight + (b.lineHeight - size) / 2;
    b.forwardButton = QRect(right(b.textBlock) - size, top, size, size);
    if (backButton) b.backButton = QRect(b.textBlock.left(), top, size, size);
}

} // namespace

int BubbleLayout::lineLeft(int i) const {
    // i must index an existing line. Left alignment starts every line at the text block's left,
    // right alignment ends each at the block's right, and centring centres each line on c_x.
    const int width = lineWidths[std::size_t(i)];
    switch (align) {
    case BubbleAlign::Left:
        return centre.x() - textWidth / 2;
    case BubbleAlign::Right:
        return centre.x() + textWidth / 2 - width;
    default:
        return centre.x() - width / 2;
    }
}

bool showsBubble(const project::FrameNode& f) {
    if (f.data.bubblePlainText && !f.data.bubblePlainText->empty()) return true;
    return f.frame.speak && f.data.speechText && !f.data.speechText->empty();
}

bool earlierFrameHasBubble(const project::Project& project, const project::FrameNode& f) {
    // A frame outside any row has nothing before it. Only frames with index below f.index are
    // scanned, and those marked deleted are skipped.
    if (!project.inRow(&f)) return false;
    const auto& row = project.rowFrames(f.row);
    for (int i = 0; i < f.index && i < int(row.size()); ++i) {
        const project::FrameNode& e = *row[std::size_t(i)];
        if (!e.frame.deleted && showsBubble(e)) return true;
    }
    return false;
}

bool styleDrawsTail(int style) {
    // Normalised first, so an unknown style draws a tail as a round bubble does.
    style = normalStyle(style);
    return style == kRoundBubble || style == kSquareBubble || style == kPanelStyle ||
           style == kTransparentPanelStyle;
}

BubbleLayout layoutBubble(const BubbleInput& in, const TextMetrics& metrics) {
    BubbleLayout b;
    b.style = normalStyle(in.style);
    b.textColour = in.textColour;
    b.bubbleColour = in.bubbleColour;
    b.shadowColour = in.shadowColour;
    b.align = in.align;
    b.underline = in.underline;
    b.shadow = in.shadow;
    b.navigation = in.navigation;
    b.centre = moved(in.centre, in.motion);
    b.movieRect = moved(in.movieRect, in.motion);

    // 1, 2: the font at the canvas scale and zoom; the lines (a bubble without text still has one).
    b.font = fontFromLogFont(in.font, in.fontScale * in.motion.zoom);
    // Widths are 0 for empty lines without asking the metrics; textWidth is the largest.
    b.lines = in.lines.isEmpty() ? QStringList{QString()} : in.lines;
    // 3: measures.
    for (const QString& line : b.lines) {
        b.lineWidths.push_back(line.isEmpty() ? 0 : metrics.width(b.font, line));
        b.textWidth = std::max(b.textWidth, b.lineWidths.back());
    }
    b.extentHeight = metrics.extentHeight(b.font);
    b.ascent = metrics.ascent(b.font);
    b.lineHeight = b.extentHeight + metrics.externalLeading(b.font);
    b.mExtent = metrics.mExtent(b.font);
    b.blankWidth = metrics.blankWidth(b.font);
    // 4: the text block round the centre.
    const int n = int(b.lines.size());
    b.textBlock = QRect(b.centre.x() - b.textWidth / 2, b.centre.y() - b.lineHeight * n / 2, b.textWidth,
                        b.lineHeight * n);
    // 5: the buttons need their own line when the widest line leaves no room for "MMM" between them.
    if (b.navigation) {
        // The two buttons take about 14 / 8 of h_M and a blank each. With h_M = 16 and a blank of
        // 4, room is W − 36, compared with the width of "MMM".
        const int room = b.textWidth - 14 * (b.mExtent.height() / 8) - 2 * b.blankWidth;
        b.navigationLine = room < metrics.width(b.font, QStringLiteral("MMM"));
        // The extra line grows the block downward only; its top stays where the text lines put it.
        if (b.navigationLine) b.textBlock.setHeight(b.textBlock.height() + b.lineHeight);
    }
    // 6: the hit rectangle; then shapes, tail and buttons.
    b.hitRect = hitRectOf(b.style, b.textBlock, b.mExtent);
    std::optional<QPoint> tip;
    // The tip is kept only for styles that draw a tail, and it moves with the same zoom and offset
    // as the centre.
    if (in.tip && styleDrawsTail(b.style)) tip = moved(*in.tip, in.motion);
    placeShapes(b, tip);
    if (b.navigation) placeNavigation(b, in.backButton);

    // With w_M = 12 the shadow lies 1 pixel right and down.
    b.shadowOffset = b.mExtent.width() / 24 + 1;
    b.underlineThickness = underlineThicknessOf(b.extentHeight, in.font.weight);
    return b;
}

BubbleLayout layoutBubble(const project::Project& project, const project::FrameNode& f,
                          const CanvasScale& scale, const BubbleMotion& motion) {
    const project::Frame& fr = f.frame;
    const BubbleLines lines = bubbleLines(f.data.bubbleText, f.data.bubblePlainText);
    // Movie coordinates are scaled and rounded, then the origin is added unscaled.
    auto onSurface = [&](int x, int y) {
        return QPoint(int(std::lround(x * scale.x)) + scale.origin.x(),
                      int(std::lround(y * scale.y)) + scale.origin.y());
    };
    BubbleInput in;
    in.lines = lines.lines;
    in.font = f.data.bubbleFont ? *f.data.bubbleFont : project.defaults.bubbleFont;
    // Zoom is left out here; the other overload multiplies it in when building the font.
    in.fontScale = (scale.x + scale.y) / 2;
    in.centre = onSurface(fr.bubbleX, fr.bubbleY);
    // A stored x of −1 means no tail point.
    if (fr.bubblePointX != -1) in.tip = onSurface(fr.bubblePointX, fr.bubblePointY);
    in.movieRect = QRect(scale.origin, QSize(int(std::lround(project.frameWidth * scale.x)),
                                             int(std::lround(project.frameHeight * scale.y))));
    in.style = fr.bubbleStyle;
    in.textColour = std::uint32_t(fr.bubbleTextColour);
    in.bubbleColour = fr.bubbleBackColour;
    in.shadowColour = fr.bubbleShadowColour;
    in.align = fr.bubbleAlign <= 2 ? BubbleAlign(fr.bubbleAlign) : BubbleAlign::Centre;
    in.underline = fr.bubbleUnderline != 0;
    in.shadow = fr.bubbleShadow != 0;
    in.navigation = fr.bubbleNavigation != 0;
    in.backButton = in.navigation && earlierFrameHasBubble(project, f);
    in.motion = motion;
    // One measurer per thread, built on first use and reused by later calls.
    thread_local QtTextMetrics metrics;
    BubbleLayout b = layoutBubble(in, metrics);
    // Set after layout because the input carries only the kept lines.
    b.linesCut = lines.cut;
    return b;
}

} // namespace tavlo::render
