#pragma once
// Rectangles of hotspots and zoom areas inside the movie. Right and bottom are exclusive, so a
// rectangle may reach x = W and y = H; one that ends at W − 1 (as older files have them) is as valid.
#include "core/geometry.h"
#include "project/frame.h"

namespace tavlo::editor {

// The least side of a hotspot or zoom rectangle (as the canvas drags them), or the movie's side
// when the movie is smaller.
inline constexpr int kMinAreaSide = 9;

Rect rectOf(const std::int32_t (&r)[4]);
void putRect(std::int32_t (&r)[4], const Rect& rect);

// Left/right and top/bottom in order, clamped into [0, W] × [0, H], and at least kMinAreaSide on
// each side (grown to the right and down, or back from the edge). Nothing divides by a side.
Rect clampedArea(Rect r, int movieWidth, int movieHeight);

// Moved (not resized) so that it lies inside the movie: right at most W, bottom at most H, left and
// top at least 0. A rectangle larger than the movie is cut to it first.
Rect movedInside(Rect r, int movieWidth, int movieHeight);

} // namespace tavlo::editor
