#pragma once
// Frame times and targets as the movie sees them; the start times themselves come from
// project::movieTimesOf and reach the project through applyBuild.
#include "project/movie_walk.h"
#include "project/project.h"

namespace tavlo::movie {

// The go-to target of a frame as a 1-based frame number of this project, or 0 when there is none
// or the stored number lies outside the project.
inline int goToTarget(const project::Project& project, const project::Frame& frame) {
    return project::goToTarget(project.frameCount(), frame);
}

} // namespace tavlo::movie
