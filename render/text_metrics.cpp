/*
 * Gives the layout whole-pixel font measures. When a QGuiApplication exists they come from Qt's
 * QFontMetricsF; otherwise they are rough fractions of the font's pixel size. Each measuring
 * method goes through metricsOf, which keeps the metrics of the last font asked about and rebuilds
 * them only when a different font comes in.
 */
#include "render/text_metrics.h"

#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace tavlo::render {

namespace {

// Rounds up, but a value less than a millionth above a whole number stays at that number:
// 12.0000004 gives 12 and 12.01 gives 13.
int up(qreal v) {
    return int(std::ceil(v - 1e-6));
}

// Estimates without fonts, from the pixel size.
int sizeOf(const QFont& font) {
    // pixelSize() is -1 for a font sized in points, so the max keeps every estimate at least 1.
    return std::max(1, font.pixelSize());
}

} // namespace

bool fontsAvailable() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

const QFontMetricsF* QtTextMetrics::metricsOf(const QFont& font) const {
    if (!fontsAvailable()) return nullptr;
    // A font equal to the cached one reuses its metrics.
    if (!metrics_ || font_ != font) {
        metrics_.emplace(font);
        font_ = font;
    }
    return &*metrics_;
}

int QtTextMetrics::width(const QFont& font, const QString& text) const {
    if (const QFontMetricsF* m = metricsOf(font)) return up(m->horizontalAdvance(text));
    // Half the pixel size per character: 5 characters at 20 px give 50.
    return int(text.size()) * sizeOf(font) / 2;
}

int QtTextMetrics::extentHeight(const QFont& font) const {
    if (const QFontMetricsF* m = metricsOf(font)) return up(m->ascent()) + up(m->descent());
    // The pixel size plus a fifth of it: 20 px gives 20 + 4 = 24.
    return sizeOf(font) + sizeOf(font) / 5;
}

int QtTextMetrics::ascent(const QFont& font) const {
    if (const QFontMetricsF* m = metricsOf(font)) return up(m->ascent());
    return sizeOf(font);
}

int QtTextMetrics::externalLeading(const QFont& font) const {
    if (const QFontMetricsF* m = metricsOf(font)) return std::max(0, int(std::lround(m->leading())));
    return 0;
}

QSize QtTextMetrics::mExtent(const QFont& font) const {
    return {width(font, QStringLiteral("M")), extentHeight(font)};
}

int QtTextMetrics::blankWidth(const QFont& font) const {
    return width(font, QStringLiteral(" "));
}

} // namespace tavlo::render
