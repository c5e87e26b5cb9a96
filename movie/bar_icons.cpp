/*
 * Draws each Vista bar glyph with Qt in white on black and turns that picture into the layers
 * `tintedIcon` colours. `glyph` paints solid shapes into a 24 × 24 image. `barIconLayers` then
 * reads each pixel's coverage from that image. Pixels with strong coverage turn black in the grey
 * base, and the coverage is written into the red, green and blue channels of three separate
 * layers.
 */
#include "movie/bar_icons.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>

namespace tavlo::movie {

namespace {

// The glyph's vertical centre, 12, which every triangle is centred on.
constexpr double kCentre = kBarIconSize / 2.0;

// Right-pointing triangles have their upright edge at x and their tip 1.2 × half further right;
// left-pointing ones have their tip at x. For example, triangle(9, false) runs from the tip (9,
// 12) to an upright edge at x = 16.2, from y 6 to 18.
QPolygonF triangle(double x, bool right, double half = 6) {
    return right ? QPolygonF({{x, kCentre - half}, {x, kCentre + half}, {x + half * 1.2, kCentre}})
                 : QPolygonF({{x + half * 1.2, kCentre - half}, {x + half * 1.2, kCentre + half}, {x, kCentre}});
}

// The glyph in white on black, antialiased.
QImage glyph(BarButton button) {
    QImage image(kBarIconSize, kBarIconSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    switch (button) {
    case BarButton::GoToStart:
        p.drawRect(QRectF(6, 6, 2.5, 12));
        p.drawPolygon(triangle(9, false));
        break;
    case BarButton::Back:
        p.drawPolygon(triangle(4.5, false));
        p.drawPolygon(triangle(11.5, false));
        break;
    case BarButton::Play:
    case BarButton::PlayShowingPause:
        p.drawPolygon(triangle(8.5, true, 7));
        break;
    case BarButton::Stop:
        p.drawRect(QRectF(7, 7, 10, 10));
        break;
    case BarButton::Pause:
        p.drawRect(QRectF(7, 6, 3.5, 12));
        p.drawRect(QRectF(13.5, 6, 3.5, 12));
        break;
    case BarButton::Forward:
        p.drawPolygon(triangle(5, true));
        p.drawPolygon(triangle(12, true));
        break;
    case BarButton::GoToEnd:
        p.drawPolygon(triangle(7.5, true));
        p.drawRect(QRectF(15.5, 6, 2.5, 12));
        break;
    case BarButton::Volume: {
        p.drawPolygon(QPolygonF({{4, 9.5}, {7.5, 9.5}, {12, 5}, {12, 19}, {7.5, 14.5}, {4, 14.5}}));
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(Qt::white, 1.6));
        // Qt counts arc angles in sixteenths of a degree, so each arc spans −60° to +60°: the
        // sound waves open to the right of the speaker.
        p.drawArc(QRectF(9, 8, 6, 8), -60 * 16, 120 * 16);
        p.drawArc(QRectF(9, 5, 10, 14), -60 * 16, 120 * 16);
        break;
    }
    case BarButton::Information:
        p.drawEllipse(QPointF(kCentre, 6.5), 2, 2);
        p.drawRect(QRectF(10.5, 10, 3, 9));
        break;
    }
    return image;
}

} // namespace

std::uint32_t barIconColour(std::uint32_t rgb) {
    // A colour whose three channels are each below 8 clears every bit of the mask and becomes
    // 0x080808. For example, 0x050302 turns into 0x080808, while 0x010900 keeps its green bit and
    // stays as it is. Any colour left unchanged loses its high byte.
    return (rgb & 0xF8F8F8) == 0 ? 0x080808 : rgb & 0xFFFFFF;
}

IconLayers barIconLayers(BarButton button) {
    const QImage g = glyph(button);
    IconLayers l;
    // The base is black where the glyph is solid, so those pixels take the second colour (the
    // symbol colour itself); grey elsewhere, where the tinted layers draw the soft edges.
    l.base = Picture(kBarIconSize, kBarIconSize, 0xFF808080);
    l.first = l.second = l.third = Picture(kBarIconSize, kBarIconSize, 0xFF000000);
    for (int y = 0; y < kBarIconSize; ++y)
        for (int x = 0; x < kBarIconSize; ++x) {
            // The glyph is white on black, so the red channel alone gives the antialiased
            // coverage, 0 to 255.
            const int coverage = qRed(g.pixel(x, y));
            // The threshold of 160 makes only the glyph's solid interior black in the base;
            // lighter edge pixels keep the grey.
            if (coverage >= 160) l.base.at(x, y) = 0xFF000000;
            // The lower half a little dimmer than the upper.
            const std::uint32_t v = std::uint32_t(std::clamp(y < kBarIconSize / 2 ? coverage : coverage * 7 / 8, 0, 255));
            // Each layer carries the same coverage in one channel only (red, green, blue), with
            // opaque alpha.
            l.first.at(x, y) = 0xFF000000u | v << 16;
            l.second.at(x, y) = 0xFF000000u | v << 8;
            l.third.at(x, y) = 0xFF000000u | v;
        }
    return l;
}

} // namespace tavlo::movie
