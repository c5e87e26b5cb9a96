// When a segment split is due: the main timeline's 12000 frames, then 4000 a segment.
#include "movie/segments.h"

#include <gtest/gtest.h>

namespace tavlo::movie {
namespace {

TEST(Segments, ASplitIsDueAtEachBoundaryOnce) {
    const struct {
        int swfFrame, segments;
        bool due;
    } cases[] = {
        {0, 1, false},     {11999, 1, false}, {12000, 1, true},  {12000, 2, false},
        {15999, 2, false}, {16000, 2, true},  {16000, 3, false}, {30000, 5, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(segmentDue(c.swfFrame, c.segments), c.due) << c.swfFrame << " with " << c.segments;
}

} // namespace
} // namespace tavlo::movie
