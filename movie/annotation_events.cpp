/*
 * Turns stored frame numbers into usable ones and finds the SWF frame where an annotation stops
 * showing.
 */
#include "movie/annotation_events.h"

#include <algorithm>

namespace tavlo::movie {

int clampedFrameNumber(int stored, int frameCount) {
    if (stored <= 0 || frameCount <= 0) return 0;
    return std::min(stored, frameCount);
}

int annotationEndFrame(const std::vector<int>& frameStart, const std::vector<char>& emitted, int end, int from,
                       int movieEnd) {
    const int n = int(std::min(frameStart.size(), emitted.size()));
    // Frame 0 is never taken; frames not emitted or starting at or before `from` are passed over.
    for (int j = std::max(end, 1); j < n; ++j)
        if (emitted[std::size_t(j)] && frameStart[std::size_t(j)] > from) return frameStart[std::size_t(j)];
    return movieEnd;
}

} // namespace tavlo::movie
