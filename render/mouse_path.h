#pragma once
// The mouse path the canvas shows while editing: legs through the pointer positions of the frames
// round the current one, an arrow at each leg's middle, and a square handle per frame whose centre
// tells its click (white none, red down, green up).
#include "project/project.h"
#include "render/composition.h"

#include <QImage>

#include <vector>

namespace tavlo::render {

// Draws `points` (from mousePath) and the legs through frame `index`'s own position.
void drawMousePath(QImage& canvas, const project::Project& project, int index,
                   const std::vector<PathPoint>& points);

} // namespace tavlo::render
