/*
 * Turns the project's frame rate and a frame's effect time into preview steps, and paints one step
 * over a composed frame. effectTickMs gets the tick from projectFrameRate, and effectSteps gets N
 * from the tick. paintEffectStep then picks the fade alpha, the sweep band or the cross-fade
 * opacity for step k of N. paintZoomedView separately stretches one rectangle of a frame over a
 * whole image.
 */
#include "render/frame_effects.h"

#include <QPainter>

#include <algorithm>

namespace tavlo::render {

namespace {

// A negative n gives the range 0..0, so every k then maps to 0.
int clampedStep(int k, int n) {
    return std::clamp(k, 0, std::max(0, n));
}

void blendColour(QImage& frame, QColor colour, int alpha) {
    if (alpha <= 0) return;
    colour.setAlpha(std::min(alpha, 255));
    QPainter painter(&frame);
    painter.fillRect(frame.rect(), colour);
}

} // namespace

int projectFrameRate(const project::Project& p) {
    const int rate = std::clamp(p.settings.flashEffects1, 0, 120);
    return rate > 0 ? rate : kDefaultFrameRate;
}

int effectTickMs(const project::Project& p) {
    return 1000 / projectFrameRate(p);
}

int effectSteps(int effectTime, int tickMs) {
    if (effectTime <= 0) return 0;
    if (tickMs <= 0) tickMs = 1000 / kDefaultFrameRate;
    // Integer arithmetic: D = 100 at a 50 ms tick gives 100 × 10 / 50 − 2 = 18 steps, while D = 5
    // gives −1, which is raised to 1.
    return std::max(1, effectTime * 10 / tickMs - 2);
}

bool effectPlaysInPreview(int effect) {
    return effect == kFadeInEffect || effect == kFadeOutEffect || effect == kSweepEffect ||
           effect == kCrossFadeEffect;
}

int fadeInAlpha(int k, int n) {
    if (n <= 0) return 0;
    // k = 5 of n = 10 gives 5 × 255 / 10 = 127, and fadeOutAlpha then gives 128.
    return clampedStep(k, n) * 255 / n;
}

int fadeOutAlpha(int k, int n) {
    if (n <= 0) return 255;
    return 255 - clampedStep(k, n) * 255 / n;
}

int crossFadeAlpha(int k, int n) {
    return fadeInAlpha(k, n);
}

QPolygonF sweepBand(QSize movie, int k, int n) {
    if (n <= 0) return {};
    k = clampedStep(k, n);
    // W = 800, n = 10: w = 160 and the band is 40 wide; its top edge is at x = 160 for k = 10 and
    // moves right by 160 with each step down.
    const double w = 2.0 * movie.width() / n;
    const double width = std::max(1.0, w / 4);
    const double x = (n - k + 1) * w, h = movie.height();
    return QPolygonF({QPointF(x, 0), QPointF(x + width, 0), QPointF(x + width - h, h), QPointF(x - h, h)});
}

void paintEffectStep(QImage& frame, int effect, int k, int n, QColor colour, const QImage* previous) {
    if (n <= 0 || k <= 0 || frame.isNull()) return;
    switch (effect) {
    case kFadeInEffect:
        blendColour(frame, colour, fadeInAlpha(k, n));
        return;
    case kFadeOutEffect:
        blendColour(frame, colour, fadeOutAlpha(k, n));
        return;
    case kSweepEffect: {
        QPainter painter(&frame);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        colour.setAlpha(kSweepAlpha);
        painter.setBrush(colour);
        painter.drawPolygon(sweepBand(frame.size(), k, n));
        return;
    }
    case kCrossFadeEffect: {
        const int alpha = crossFadeAlpha(k, n);
        if (!previous || previous->isNull() || alpha <= 0) return;
        QPainter painter(&frame);
        painter.setOpacity(alpha / 255.0);
        // Drawing into the frame rectangle stretches a previous picture of another size to fit.
        painter.drawImage(frame.rect(), *previous);
        return;
    }
    default:
        return;
    }
}

void paintZoomedView(const QImage& frame, const QRect& source, QImage& out) {
    if (out.size() != frame.size() || out.format() != frame.format()) out = QImage(frame.size(), frame.format());
    // Normalizing flips a source given with negative width or height, and a source wholly outside
    // the frame shows the frame unchanged; 0,0,400,300 on an 800×600 frame draws each pixel at
    // twice the size.
    const QRect from = source.normalized().intersected(frame.rect());
    if (from.isEmpty()) {
        out = frame;
        return;
    }
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(out.rect(), frame, from);
}

} // namespace tavlo::render
