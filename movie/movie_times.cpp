/*
 * Works out each frame's start time in the movie at the given playback speed and stores it in the
 * project's frames.
 */
#include "movie/movie_times.h"

namespace tavlo::movie {

void computeMovieTimes(project::Project& project, double playbackSpeed) {
    const auto& frames = project.frames();
    const std::vector<int> times = project::movieTimesOf(project, frames, playbackSpeed);
    for (std::size_t i = 0; i < frames.size(); ++i) frames[i]->frame.movieTime = times[i];
}

} // namespace tavlo::movie
