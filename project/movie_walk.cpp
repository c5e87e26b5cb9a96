/*
 * Walks a row in playing order and gives each frame its start time in hundredths of a second,
 * divided by the playback speed. goToTarget checks a stored go-to number against the row, so the
 * walk only jumps inside it.
 */
#include "project/movie_walk.h"

#include <cmath>

namespace tavlo::project {

int goToTarget(int count, const Frame& frame) {
    const int t = frame.actionGoToFrame;
    return t >= 1 && t <= count ? t : 0;
}

std::vector<int> movieTimesOf(const Project& project, const std::vector<FrameNode*>& row,
                              double playbackSpeed) {
    // A zero, negative or NaN speed fails this test and plays at normal speed.
    if (!(playbackSpeed > 0)) playbackSpeed = 1.0;
    const int n = int(row.size());
    std::vector<int> times(std::size_t(n), 0);
    std::vector<char> timed(std::size_t(n), 0);
    double t = 0;
    int i = 0;
    while (i < n) {
        if (timed[std::size_t(i)]) { // each go-to is followed once: a timed frame is passed over
            ++i;
            continue;
        }
        const FrameNode& f = *row[std::size_t(i)];
        times[std::size_t(i)] = int(std::trunc(t));
        timed[std::size_t(i)] = 1;
        if (!f.frame.deleted) t += project.effectiveDisplayTime(f) / playbackSpeed;
        if (!f.frame.deleted && f.frame.actionGoTo && f.frame.actionLinearPlay) {
            const int target = goToTarget(n, f.frame);
            if (target == 0) break;
            // Frames before the target that a forward jump skipped start at 0 and are marked
            // timed, so a later jump back cannot time them. For example, frame 1 going to 4 leaves
            // frames 2 and 3 at 0.
            for (int k = 0; k < target - 1; ++k)
                if (!timed[std::size_t(k)]) {
                    times[std::size_t(k)] = 0;
                    timed[std::size_t(k)] = 1;
                }
            i = target - 1;
            continue;
        }
        ++i;
    }
    return times;
}

} // namespace tavlo::project
