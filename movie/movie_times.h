#pragma once
// The start time of every frame of the project's frame list in the movie, stored as `movieTime`
// (1/100 s): the walk of the project's rows.
#include "project/movie_walk.h"
#include "project/project.h"

namespace tavlo::movie {

void computeMovieTimes(project::Project& project, double playbackSpeed);

// The go-to target of a frame as a 1-based frame number of this project, or 0 when there is none
// or the stored number lies outside the project.
inline int goToTarget(const project::Project& project, const project::Frame& frame) {
    return project::goToTarget(project.frameCount(), frame);
}

} // namespace tavlo::movie
