// Frame go-to actions played in Ruffle: the control clip's seek frame moves the movie to the
// target frame and it plays on there, in the main timeline and in a later segment.
#include "movie/movie_builder.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

namespace tavlo::movie {
namespace {

constexpr int kW = 160, kH = 120;
constexpr std::array<std::uint32_t, 5> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};

// Each frame one colour over the whole picture.
class Colours : public FrameSource {
public:
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kW, kH, kColours[std::size_t(index) % kColours.size()]);
        return true;
    }
};

// The colour index the player shows in the middle of the stage, or -1.
int shownColour(const std::vector<std::uint8_t>& rgb) {
    const std::size_t at = (std::size_t(kH / 2) * kW + kW / 2) * 3;
    if (rgb.size() < at + 3) return -1;
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const std::uint32_t c = kColours[i];
        if (std::abs(rgb[at] - int(c >> 16 & 255)) < 16 && std::abs(rgb[at + 1] - int(c >> 8 & 255)) < 16 &&
            std::abs(rgb[at + 2] - int(c & 255)) < 16)
            return int(i);
    }
    return -1;
}

struct SeekCase {
    const char* what;
    std::vector<int> times; // display times; frame 2 goes to frame `target`, a stop frame
    int target;
    int segments;
};

class SeekE2e : public ::testing::TestWithParam<SeekCase> {};

TEST_P(SeekE2e, AFrameGoToShowsItsTargetAndPlaysOn) {
    const SeekCase& c = GetParam();
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    test::addFrames(project, kW, kH, c.times);
    project::Frame& second = project.frameAt(2)->frame;
    second.actionGoTo = 1;
    second.actionGoToFrame = c.target;
    Colours frames;
    BuildRequest request;
    request.outputPath = home.path("seek.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    ASSERT_EQ(r.segments, c.segments);
    EXPECT_EQ(test::yaswfpProblems(r.files.movie), "");
    // Frame 2 ends after a second; well after that the target shows, held as a stop frame. Without the
    // seek the movie would halt on frame 2; played on, it would show frames 3 and on.
    const auto rgb = test::ruffleShot(r.files.movie, kW, kH, 3000, home.path("shot.png"));
    EXPECT_EQ(shownColour(rgb), c.target - 1) << c.what << ": the player shows colour " << shownColour(rgb);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, SeekE2e,
    ::testing::Values(SeekCase{"in the main timeline", {50, 50, 50, 50, 0}, 5, 1},
                      SeekCase{"in a later segment", {50, 50, 70000, 0}, 4, 2}),
    [](const auto& info) { return info.param.segments == 1 ? std::string("MainTimeline") : std::string("Segment"); });

// Played to its end the movie rests on its last picture instead of starting over.
TEST(EndE2e, TheMovieStopsAtItsEnd) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    test::addFrames(project, kW, kH, {30, 30, 30});
    Colours frames;
    BuildRequest request;
    request.outputPath = home.path("end.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    // About a second long: after it, the third colour shows at every look over two more seconds (a
    // loop would run through all three again).
    nlohmann::json steps = nlohmann::json::array({{{"wait", 2000}}});
    for (int k = 0; k < 10; ++k) {
        steps.push_back({{"pixels", "look" + std::to_string(k)}, {"points", {{kW / 2, kH / 2}}}});
        steps.push_back({{"wait", 200}});
    }
    const nlohmann::json job = {{"swf", r.files.movie}, {"width", kW}, {"height", kH}, {"steps", steps}};
    const nlohmann::json result = test::playJob(job, home.path("job.json"));
    if (HasFailure()) return;
    for (int k = 0; k < 10; ++k) {
        const auto& p = result["pixels"]["look" + std::to_string(k)][0];
        EXPECT_TRUE(p[0].get<int>() < 16 && p[1].get<int>() < 16 && p[2].get<int>() > 240) << result.dump();
    }
}

} // namespace
} // namespace tavlo::movie
