#include "render/bubble_draw.h"

#include "render/text_metrics.h"

#include <QPolygonF>

#include <algorithm>
#include <array>

namespace tavlo::render {

namespace {

int alphaOf(int full, double opacity) {
    return std::clamp(int(full * std::clamp(opacity, 0.0, 1.0)), 0, 255);
}

int channel(std::uint32_t c, int shift) {
    return int(c >> shift & 0xFF);
}

std::uint32_t colorref(int r, int g, int b) {
    return project::rgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

// A derived colour must differ from the bubble colour: its red moves by one.
std::uint32_t distinct(std::uint32_t derived, std::uint32_t c) {
    if (derived != c) return derived;
    const int r = channel(c, 0);
    return (c & ~0xFFu) | std::uint32_t(r < 255 ? r + 1 : r - 1);
}

QPolygonF triangleOf(const BubbleTail& t) {
    return QPolygonF({QPointF(t.base1), QPointF(t.base2), QPointF(t.tip)});
}

QPainterPath triangleRegion(const BubbleTail& t) {
    QPainterPath p;
    p.addPolygon(triangleOf(t));
    p.closeSubpath();
    return p;
}

QRectF rectF(const QRect& r) {
    return QRectF(r.left(), r.top(), r.width(), r.height());
}

void fillAndOutline(QPainter& painter, const QPainterPath& path, const QColor& fill, const QColor& line) {
    painter.setBrush(fill);
    painter.setPen(QPen(line, 1));
    painter.drawPath(path);
}

void fillPath(QPainter& painter, const QPainterPath& path, const QColor& colour) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawPath(path);
}

// A 1-pixel outline on the path with the inside filled, as two anti-aliased fills: the path grown by
// half a pixel in the line colour, then shrunk by half a pixel in the fill colour. Qt strokes a long
// anti-aliased outline several times slower than it fills the same edges.
void fillAndOutlineRounded(QPainter& painter, const QRectF& r, int d, bool quirk, const QColor& fill,
                           const QColor& line) {
    fillPath(painter, roundedBubblePath(r.adjusted(-0.5, -0.5, 0.5, 0.5), d > 0 ? d + 1 : 0, quirk), line);
    fillPath(painter, roundedBubblePath(r.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0, d - 1), quirk), fill);
}

// The tail filled without anti-aliasing, its two sides then drawn anti-aliased in `edge`: the same
// look as an anti-aliased fill, which costs a long thin triangle ten times more.
void fillTail(QPainter& painter, const BubbleTail& t, const QColor& fill, const QColor& edge) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(triangleOf(t));
    painter.restore();
    painter.setPen(QPen(edge, 1));
    const QPointF sides[3] = {QPointF(t.base1), QPointF(t.tip), QPointF(t.base2)};
    painter.drawPolyline(sides, 3);
}

// Round and square bubbles. Outlines sit on pixel centres (half a pixel in), so a 1-pixel border
// covers one pixel row.
void drawRoundedBubble(QPainter& painter, const BubbleLayout& b, double opacity) {
    const int a = alphaOf(255, opacity);
    const QColor fill = colourOfColorref(b.bubbleColour, a);
    const QColor black(0, 0, 0, a);
    painter.save();
    painter.translate(0.5, 0.5);
    const QRectF body = rectF(b.shapeRect);
    if (!b.tail) {
        if (opacity >= 1.0) fillAndOutlineRounded(painter, body, b.cornerDiameter, b.cornerQuirk, fill, black);
        else fillAndOutline(painter, roundedBubblePath(body, b.cornerDiameter, b.cornerQuirk), fill, black);
    } else if (opacity >= 1.0) {
        // The tail over the bubble, then the bubble's inside again over the tail's base.
        fillAndOutlineRounded(painter, body, b.cornerDiameter, b.cornerQuirk, fill, black);
        fillTail(painter, *b.tail, fill, black);
        // Only the tail's reach changes: elsewhere the inside is painted the same again.
        const QRect inner = b.shapeRect.adjusted(1, 1, -1, -1);
        const int d = std::min({b.cornerDiameter, inner.width(), inner.height()});
        painter.setClipRect(triangleOf(*b.tail).boundingRect().adjusted(-2, -2, 2, 2));
        fillPath(painter, roundedBubblePath(rectF(inner).adjusted(-0.5, -0.5, 0.5, 0.5), std::max(0, d) + 1,
                                            b.cornerQuirk && d == 20),
                 fill);
    } else {
        // Fading: one outline round bubble and tail, so nothing is covered twice.
        const QPainterPath path = roundedBubblePath(body, b.cornerDiameter, b.cornerQuirk);
        fillAndOutline(painter, path.united(triangleRegion(*b.tail)).simplified(), fill, black);
    }
    painter.restore();
}

// Panel and tail as one region: the triangle turned the way the rectangle runs, so that with the
// winding rule where they touch is covered once.
QPainterPath panelWithTail(const QRect& panel, const BubbleTail& t) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.addRect(rectF(panel)); // clockwise on the screen
    QPolygonF triangle = triangleOf(t);
    const QPointF a = triangle[1] - triangle[0], c = triangle[2] - triangle[0];
    if (a.x() * c.y() - a.y() * c.x() < 0) std::reverse(triangle.begin(), triangle.end());
    path.addPolygon(triangle);
    path.closeSubpath();
    return path;
}

void drawPanel(QPainter& painter, const BubbleLayout& b, double opacity, bool transparent) {
    const QColor fill = colourOfColorref(b.bubbleColour, alphaOf(transparent ? 160 : 255, opacity));
    if (!b.tail) {
        painter.fillRect(b.shapeRect, fill);
    } else if (fill.alpha() == 255) {
        painter.fillRect(b.shapeRect, fill);
        fillTail(painter, *b.tail, fill, fill);
    } else {
        // See-through: one region, so no pixel is covered twice.
        fillPath(painter, panelWithTail(b.shapeRect, *b.tail), fill);
    }
}

void drawBevelPanel(QPainter& painter, const BubbleLayout& b, double opacity, bool transparent) {
    const int a = alphaOf(transparent ? 215 : 255, opacity);
    const QRectF face = rectF(b.shapeRect), outer = rectF(b.outerRect);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colourOfColorref(b.bubbleColour, a));
    painter.fillRect(face, painter.brush());
    const std::array<QPolygonF, 4> sides = {
        QPolygonF({outer.topLeft(), face.topLeft(), face.bottomLeft(), outer.bottomLeft()}),
        QPolygonF({outer.topLeft(), outer.topRight(), face.topRight(), face.topLeft()}),
        QPolygonF({face.topRight(), outer.topRight(), outer.bottomRight(), face.bottomRight()}),
        QPolygonF({face.bottomLeft(), face.bottomRight(), outer.bottomRight(), outer.bottomLeft()}),
    };
    const std::array<int, 4> deltas = {15, 30, -15, -30}; // left, top, right, bottom
    for (std::size_t i = 0; i < sides.size(); ++i) {
        painter.setBrush(colourOfColorref(shiftedColorref(b.bubbleColour, deltas[i]), a));
        painter.drawPolygon(sides[i]);
    }
}

void drawLines(QPainter& painter, const BubbleLayout& b, QPoint offset, const QColor& colour) {
    painter.setPen(colour);
    for (int i = 0; i < int(b.lines.size()); ++i) {
        const QString& line = b.lines[i];
        if (line.isEmpty()) continue;
        const int x = b.lineLeft(i) + offset.x(), top = b.lineTop(i) + offset.y();
        painter.drawText(QPoint(x, top + b.ascent), line);
        if (b.underline) {
            const int y = top + b.extentHeight - b.underlineThickness / 2;
            painter.fillRect(QRect(x, y, b.lineWidths[std::size_t(i)], b.underlineThickness), colour);
        }
    }
}

void drawText(QPainter& painter, const BubbleLayout& b, double opacity) {
    if (!fontsAvailable()) return;
    const int a = alphaOf(255, opacity);
    painter.setFont(b.font);
    painter.setBrush(Qt::NoBrush);
    if (b.shadow)
        drawLines(painter, b, {b.shadowOffset, b.shadowOffset}, colourOfColorref(b.shadowColour, a));
    drawLines(painter, b, {}, colourOfColorref(b.textColour, a));
}

// One arrow: seven strokes in eighths of h_M inside a 7 × 7 box, pointing left; each stroke's
// colour: 0 light (upper edges), 1 bright (the shaft's end), 2 dark (lower edges).
struct Stroke {
    double x1, y1, x2, y2;
    int colour;
};
constexpr Stroke kArrow[7] = {
    {0, 3.5, 3.5, 0, 0}, {3.5, 0, 3.5, 2, 0}, {3.5, 2, 7, 2, 0},   {7, 2, 7, 5, 1},
    {7, 5, 3.5, 5, 2},   {3.5, 5, 3.5, 7, 2}, {3.5, 7, 0, 3.5, 2},
};

void drawArrow(QPainter& painter, const QRect& box, bool forward, double unit, double width,
               const std::array<QColor, 3>& colours) {
    for (const Stroke& s : kArrow) {
        auto at = [&](double x, double y) {
            return QPointF(box.left() + (forward ? 7 - x : x) * unit, box.top() + y * unit);
        };
        QPen pen(colours[std::size_t(s.colour)], width);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.drawLine(at(s.x1, s.y1), at(s.x2, s.y2));
    }
}

void drawNavigation(QPainter& painter, const BubbleLayout& b, double opacity) {
    const NavigationColours n = navigationColours(b.bubbleColour);
    const int a = alphaOf(255, opacity);
    const std::array<QColor, 3> colours = {colourOfColorref(n.light, a), colourOfColorref(n.bright, a),
                                           colourOfColorref(n.dark, a)};
    const double hM = b.mExtent.height();
    const double unit = hM / 8, width = std::max(1.0, hM / 16);
    if (!b.backButton.isEmpty()) drawArrow(painter, b.backButton, false, unit, width, colours);
    if (!b.forwardButton.isEmpty()) drawArrow(painter, b.forwardButton, true, unit, width, colours);
}

} // namespace

std::uint32_t shiftedColorref(std::uint32_t c, int delta) {
    return colorref(channel(c, 0) + delta, channel(c, 8) + delta, channel(c, 16) + delta);
}

QColor colourOfColorref(std::uint32_t c, int alpha) {
    return QColor(channel(c, 0), channel(c, 8), channel(c, 16), alpha);
}

NavigationColours navigationColours(std::uint32_t c) {
    auto light = [](int v) { return v < 128 ? v + 96 : v - 48; };
    NavigationColours n;
    n.light = distinct(colorref(light(channel(c, 0)), light(channel(c, 8)), light(channel(c, 16))), c);
    n.dark = distinct(shiftedColorref(c, -100), c);
    n.bright = distinct(shiftedColorref(c, 100), c);
    return n;
}

QPainterPath roundedBubblePath(const QRectF& r, int d, bool quirk) {
    QPainterPath path;
    if (d <= 0) {
        path.addRect(r);
        return path;
    }
    const double s = quirk ? d + 1 : d; // the last three arcs
    const double l = r.left(), t = r.top(), rr = r.right(), b = r.bottom();
    // Angles as the screen shows them: counter-clockwise from three o'clock, y up.
    path.arcMoveTo(QRectF(l, t, d, d), 180);
    path.arcTo(QRectF(l, t, d, d), 180, -90);
    path.arcTo(QRectF(rr - s, t, s, s), 90, -90);
    path.arcTo(QRectF(rr - s, b - s, s, s), 0, -90);
    path.arcTo(QRectF(l, b - s, s, s), 270, -90);
    path.closeSubpath();
    return path;
}

void drawBubble(QPainter& painter, const BubbleLayout& b, const BubbleMotion& motion, bool navigationShown) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const double opacity = std::clamp(motion.opacity, 0.0, 1.0);
    switch (b.style) {
    case kRoundBubble:
    case kSquareBubble:
        drawRoundedBubble(painter, b, opacity);
        break;
    case kPanelStyle:
        drawPanel(painter, b, opacity, false);
        break;
    case kTransparentPanelStyle:
        drawPanel(painter, b, opacity, true);
        break;
    case kBevelPanelStyle:
        drawBevelPanel(painter, b, opacity, false);
        break;
    case kTransparentBevelPanelStyle:
        drawBevelPanel(painter, b, opacity, true);
        break;
    default:
        break;
    }
    drawText(painter, b, opacity);
    if (navigationShown && b.navigation) drawNavigation(painter, b, opacity);
    painter.restore();
}

} // namespace tavlo::render
