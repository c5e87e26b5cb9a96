#pragma once
// The start time of every frame of a row in the movie (1/100 s), in playing order: deleted frames
// take no time, a go-to action in linear play sends the walk to its target once. The movie builder
// stores these as `movieTime`.
#include "project/project.h"

#include <vector>

namespace tavlo::project {

// Times by place in `row`.
std::vector<int> movieTimesOf(const Project& project, const std::vector<FrameNode*>& row,
                              double playbackSpeed);

// The go-to target of a frame as a 1-based number in a row of `count` frames, or 0 when there is
// none or the stored number lies outside the row.
int goToTarget(int count, const Frame& frame);

} // namespace tavlo::project
