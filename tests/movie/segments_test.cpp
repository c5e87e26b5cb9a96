// When a segment split is due: the main timeline's 12000 frames, then 4000 a segment.
#include "movie/seek_frame.h"
#include "movie/segments.h"
#include "tests/swf/swf_test_util.h"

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

// The seek script assembles for every number of segments up to the limit (a flat chain of jumps
// would pass 16-bit offsets after some 170), every branch landing on an action.
TEST(SeekFrame, TheScriptAssemblesUpToTheSegmentLimit) {
    for (int segments : {1, 2, 65, 200, kMaxSegments}) {
        std::vector<int> starts{0};
        for (int k = 1; k < segments; ++k) starts.push_back(kMainTimelineFrames + (k - 1) * kSegmentFrames);
        const std::vector<swf::Action> script = seekScript(starts, "12345", "100");
        ASSERT_FALSE(script.empty()) << segments << " segments";
        EXPECT_TRUE(test::walkScript(script).branchesOnBoundaries()) << segments << " segments";
    }
}

} // namespace
} // namespace tavlo::movie
