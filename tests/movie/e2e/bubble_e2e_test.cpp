// A talk bubble played in Ruffle: it builds up on its frame, its text shows, and its forward arrow
// seeks to the frame after it, where it is gone.
#include "movie/movie_builder.h"
#include "render/bubble_layout.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

namespace tavlo::movie {
namespace {

using nlohmann::json;

constexpr int kW = 320, kH = 240;
// Frame 3 is red, the rest white.
class Pictures : public FrameSource {
public:
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kW, kH, index == 2 ? 0xFF0000 : 0xFFFFFF);
        return true;
    }
};

std::array<int, 3> rgbAt(const json& result, const char* name, std::size_t k) {
    const json& p = result["pixels"][name][k];
    return {p[0].get<int>(), p[1].get<int>(), p[2].get<int>()};
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance) {
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

TEST(BubbleE2e, ABubbleBuildsUpShowsItsTextAndItsArrowSeeksPastIt) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;
    // At 2 frames a second: frame 1 for a second, frame 2 stops with the bubble, frame 3 red for four
    // seconds, frame 4 stops again.
    test::addFrames(project, kW, kH, {100, 0, 400, 0});
    project::FrameNode& n = *project.frameAt(2);
    n.data.bubblePlainText = u"Hello bubble";
    n.frame.bubbleStyle = render::kPanelStyle;
    n.frame.bubbleX = kW / 2;
    n.frame.bubbleY = kH / 2;
    n.frame.bubblePointX = -1;
    n.frame.bubbleBackColour = 0xC04020; // blue, as COLORREF
    n.frame.bubbleTextColour = 0x000000;
    n.frame.bubbleNavigation = 1;
    const render::BubbleLayout layout = render::layoutBubble(project, n, render::CanvasScale{});
    ASSERT_FALSE(layout.forwardButton.isEmpty());

    Pictures frames;
    BuildRequest request;
    request.outputPath = home.path("bubble.swf");
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    request.options.frameRate = 2;
    request.options.fadeBubbles = true;
    const BuildResult r = buildMovie(project, frames, prompts, request);
    ASSERT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
    EXPECT_EQ(test::yaswfpProblems(r.files.movie), "");

    // A point of the panel off the text, the corner of the picture, and a row through the first line.
    const QRect& p = layout.shapeRect;
    json body = json::array({json::array({p.left() + 2, p.top() + 2}), json::array({5, 5})});
    json line = json::array();
    for (int x = layout.lineLeft(0); x < layout.lineLeft(0) + layout.lineWidths[0]; x += 2)
        for (int dy : {layout.ascent / 2, layout.ascent * 3 / 4}) line.push_back(json::array({x, layout.lineTop(0) + dy}));
    json steps = json::array();
    for (int k = 0; k < 12; ++k) {
        steps.push_back({{"pixels", "build" + std::to_string(k)}, {"points", body}});
        steps.push_back({{"wait", 250}});
    }
    // Built up by now even when the player started late.
    steps.push_back({{"wait", 1000}});
    steps.push_back({{"pixels", "built"}, {"points", body}});
    steps.push_back({{"pixels", "text"}, {"points", line}});
    const QPoint arrow = layout.forwardButton.center();
    steps.push_back({{"click", json::array({arrow.x(), arrow.y()})}});
    steps.push_back({{"wait", 3000}}); // the control clip seeks on its next loop: five frames at 2 a second
    steps.push_back({{"pixels", "after"}, {"points", body}});
    steps.push_back({{"screenshot", std::string(TAVLO_ARTIFACTS) + "/bubble_after_arrow.png"}});
    const json job = {{"swf", r.files.movie}, {"width", kW}, {"height", kH}, {"steps", steps}};
    const json result = test::playJob(job, home.path("job.json"));
    if (HasFailure()) return;
    const std::string out = result.dump();

    // The panel goes from the white picture through lighter blues to its own colour.
    const std::array<int, 3> white{255, 255, 255}, blue{0x20, 0x40, 0xC0};
    bool sawWhite = false, sawBetween = false;
    for (int k = 0; k < 12; ++k) {
        const auto c = rgbAt(result, ("build" + std::to_string(k)).c_str(), 0);
        if (near(c, white, 6)) sawWhite = true;
        else if (!near(c, blue, 12) && c[2] > c[0] + 20) sawBetween = true;
    }
    EXPECT_TRUE(sawWhite) << out;
    EXPECT_TRUE(sawBetween) << out;
    EXPECT_TRUE(near(rgbAt(result, "built", 0), blue, 12)) << out;
    // The text draws dark pixels in its line (glyph shapes are the player's own).
    int dark = 0;
    for (std::size_t k = 0; k < line.size(); ++k) {
        const auto c = rgbAt(result, "text", k);
        if (c[0] + c[1] + c[2] < 200) ++dark;
    }
    EXPECT_GT(dark, 2) << out;
    // The arrow played the movie on past the bubble: red frame 3, without the bubble.
    EXPECT_FALSE(near(rgbAt(result, "after", 0), blue, 40)) << out;
    EXPECT_TRUE(near(rgbAt(result, "after", 1), {255, 0, 0}, 30)) << out;
}

} // namespace
} // namespace tavlo::movie
