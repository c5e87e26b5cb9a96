#pragma once
// Frame effects as the editor's preview plays them, one step per timer tick over a composed frame.
// With the tick i (ms) and the frame's effect time D (1/100 s) an effect runs N = D × 10 / i − 2
// steps; k counts the steps still to go, N down to 1. The movie draws its own effects (movie/).
#include "project/project.h"

#include <QColor>
#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QSize>

namespace tavlo::render {

// Frame effect numbers of the frame record (`frameEffect`).
enum FrameEffectIndex : int {
    kNoFrameEffect = 0,      // "无"
    kFadeInEffect = 1,       // "淡入": the frame emerges from the effect colour
    kFadeOutEffect = 2,      // "淡出": the frame sinks into it
    kSweepEffect = 3,        // "Sweeping Highlight"
    kCrossFadeEffect = 4,    // "交叉渐变"
    kFadeInStartEffect = 5,  // "淡入开始": the movie only
    kFadeOutStopEffect = 6,  // "淡出停止": the movie only
    kZoomToAreaEffect = 7,   // "缩放到区域"
    kZoomOutEffect = 8,      // "缩小"
};

inline constexpr int kDefaultFrameRate = 20;
inline constexpr int kSweepAlpha = 100;

// The movie's frame rate: the project's (settings trailer), 20 when none is set.
int projectFrameRate(const project::Project& p);
// The preview's effect tick: one movie frame, 1000 / frame rate milliseconds.
int effectTickMs(const project::Project& p);
// N for an effect time D (1/100 s) at tick i (ms): max(1, D × 10 / i − 2); a tick of 0 or less
// counts as one movie frame at the default rate. 0 when D ≤ 0: the end state shows at once.
int effectSteps(int effectTime, int tickMs);
// Whether the preview animates the effect over its steps (fades, the sweep and the cross-fade).
bool effectPlaysInPreview(int effect);

// The alphas of step k of n: the "淡入" layer k × 255 / n, the "淡出" layer 255 − k × 255 / n,
// the previous picture over the new one in a cross-fade k × 255 / n (it fades away as k falls, so
// the new picture is what remains). k is taken into 0..n; n ≤ 0 gives the end state.
int fadeInAlpha(int k, int n);
int fadeOutAlpha(int k, int n);
int crossFadeAlpha(int k, int n);

// The sweep's slanted band at step k of n: w = 2 × W / n, a quarter of w wide (at least 1 pixel)
// with its top edge at x = (n − k + 1) × w, leaning 45 degrees to the left downwards.
QPolygonF sweepBand(QSize movie, int k, int n);

// Paints step k of n of `effect` over `frame` (the composed picture) in `colour`; `previous` is
// the picture shown before this frame (cross-fade; nothing is blended without one). Effects the
// preview does not animate, and the end state (k ≤ 0 or n ≤ 0), leave the frame as it is.
void paintEffectStep(QImage& frame, int effect, int k, int n, QColor colour, const QImage* previous);

// The zoom effects: `source` (frame pixels, the view at this moment) stretched over the whole of
// `out` (reused when it has the frame's size and format).
void paintZoomedView(const QImage& frame, const QRect& source, QImage& out);

} // namespace tavlo::render
