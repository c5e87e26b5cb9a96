// A zoomed frame played in Ruffle: the zoom rectangle fills the stage.
#include "movie/movie_builder.h"
#include "project/annotation_fields.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tavlo::movie {
namespace {

using nlohmann::json;

// Stage and picture share this size, so the zoom rectangle below is given in the same pixels the
// player shows.
constexpr int kW = 320, kH = 240;

// Four quarters: red, green / blue, yellow.
class Quarters : public FrameSource {
public:
    // Every frame gets the same picture whatever its index, so the colour seen at a point tells
    // which quarter the player has stretched over the stage.
    bool picture(int, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kW, kH, 0);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                out.row(y)[x] = y < kH / 2 ? (x < kW / 2 ? 0xFF0000u : 0x00FF00u) : (x < kW / 2 ? 0x0000FFu : 0xFFFF00u);
        return true;
    }
};

// Sets frame 2 to zoom onto the bottom-right quarter. Once it shows, points from every part of the
// stage must read yellow.
TEST(ZoomE2e, AZoomedFrameShowsItsRectangleOverTheWholeStage) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    test::addFrames(project, kW, kH, {50, 0}); // frame 2 stops, zoomed to the yellow quarter
    project::Frame& f = project.frameAt(2)->frame;
    f.frameEffect = project::kZoomToAreaEffect;
    // The rectangle runs from the picture's centre (160, 120) to its bottom-right corner (320,
    // 240), exactly the yellow quarter.
    f.zoomRect[0] = kW / 2;
    f.zoomRect[1] = kH / 2;
    f.zoomRect[2] = kW;
    f.zoomRect[3] = kH;
    Quarters frames;
    BuildRequest request;
    request.outputPath = home.path("zoom.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    request.zoomPanRate = 0; // straight to the area
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    EXPECT_EQ(test::yaswfpProblems(r.files.movie), "");
    // Top-left, centre and bottom-right. Unzoomed, the top-left point would be red, so all three
    // reading yellow proves the quarter fills the stage.
    const json points = json::array({json::array({10, 10}), json::array({160, 120}), json::array({310, 230})});
    const json job = {{"swf", r.files.movie},
                      {"width", kW},
                      {"height", kH},
                      {"steps", json::array({{{"wait", 1500}}, {{"pixels", "zoomed"}, {"points", points}}})}};
    const json result = test::playJob(job, home.path("job.json"));
    // Stops on any earlier failure, including one from playing the job, so the checks below read
    // only the result of a clean run.
    if (HasFailure()) return;
    const std::string out = result.dump();
    for (std::size_t k = 0; k < points.size(); ++k) {
        const json& p = result["pixels"]["zoomed"][k];
        // Yellow is high red and green with almost no blue; the margins allow for the player's
        // smoothing.
        EXPECT_GT(p[0].get<int>(), 230) << out;
        EXPECT_GT(p[1].get<int>(), 230) << out;
        EXPECT_LT(p[2].get<int>(), 30) << out;
    }
}

} // namespace
} // namespace tavlo::movie
