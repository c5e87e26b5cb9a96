// Transparent updates played in Ruffle: with the earlier pictures showing through the unchanged
// pixels, the player still shows exactly the frame's picture.
#include "movie/movie_builder.h"
#include "tests/movie/generated_project.h"
#include "tests/movie/typing_frames.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace tavlo::movie {
namespace {

// Builds a 22-frame typing movie with transparent updates and plays it in Ruffle for five seconds.
// It then checks every shown pixel against the last frame's own picture, so any region left over
// from an earlier frame that should have been painted over would count as off.
TEST(TransparentE2e, TheSeeThroughRectanglesAddUpToTheFramesPicture) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    constexpr int kW = TypingWithCaret::kWidth, kH = TypingWithCaret::kHeight;
    // Twenty-one short frames come before the final one, so they have all played long before the
    // 5000 ms screenshot.
    std::vector<int> times(22, 5);
    times.back() = 0; // the movie stops at the last frame
    test::addFrames(project, kW, kH, times);
    TypingWithCaret frames;
    BuildRequest request;
    request.outputPath = home.path("typing.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    request.options.transparentUpdates = true;
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    // More than three transparent regions shows the build really used see-through updates; without
    // them the pixel check below could pass on whole pictures alone.
    ASSERT_GT(r.transparentRegions, 3);
    EXPECT_EQ(test::yaswfpProblems(r.files.movie), "");

    // The screenshot goes under TAVLO_ARTIFACTS rather than the temporary home, so it can be
    // looked at after the run.
    const std::vector<uint8_t> shown = test::ruffleShot(r.files.movie, kW, kH, 5000, std::string(TAVLO_ARTIFACTS) + "/transparent_typing.png");
    ASSERT_EQ(shown.size(), std::size_t(kW) * kH * 3);
    project::PixelBuffer expected;
    frames.picture(int(times.size()) - 1, expected);
    int off = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const std::uint32_t v = expected.at(x, y);
            const uint8_t* p = shown.data() + (std::size_t(y) * kW + x) * 3;
            // A pixel is off when any channel differs by more than 2 from the expected 0xRRGGBB
            // value, which is split by the shifts; small rounding in the player is allowed, a
            // wrong picture is not.
            off += std::abs(p[0] - int(v >> 16 & 255)) > 2 || std::abs(p[1] - int(v >> 8 & 255)) > 2 ||
                   std::abs(p[2] - int(v & 255)) > 2;
        }
    EXPECT_EQ(off, 0) << "pixels that differ from the last frame's picture";
}

} // namespace
} // namespace tavlo::movie
