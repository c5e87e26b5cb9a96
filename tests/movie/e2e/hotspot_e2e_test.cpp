// Hotspots played in Ruffle: a click goes to the target frame or stops the movie, and hovering
// shows the hotspot's animation and the frame's bubble, which go again when the pointer leaves.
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

// The stage size, shared by the frame pictures, the build and the play job so that pixel
// coordinates match one to one.
constexpr int kW = 320, kH = 240;
constexpr std::array<std::uint32_t, 4> kColours = {0xFFFFFF, 0x2040C0, 0xFF0000, 0x00C000};

// Frame k shows colour k.
class Pictures : public FrameSource {
public:
    // Always succeeds, so no frame is left without a picture; indices past the table wrap, e.g.
    // index 5 gives 5 % 4 = 1, the blue 0x2040C0.
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(kW, kH, kColours[std::size_t(index) % kColours.size()]);
        return true;
    }
};

// Each test gets a fresh temporary home and project, so builds and job files never collide between
// tests.
class HotspotE2e : public ::testing::Test {
protected:
    test::TempHome home;
    project::Project project;

    // Puts one fixed hotspot on frame `number`; the tests' click at (160,120) and hover point
    // (110,90) fall within these bounds, and (10,230) falls outside. The frame is returned so a
    // test can add its own actions.
    project::Frame& hotspotOn(int number, int style) {
        project::Frame& f = project.frameAt(number)->frame;
        f.hotspotOn = 1;
        f.hotspotStyle = std::uint8_t(style);
        f.hotspotRect[0] = 100;
        f.hotspotRect[1] = 80;
        f.hotspotRect[2] = 220;
        f.hotspotRect[3] = 160;
        // Stored in COLORREF byte order, so the hover test looks for it as 0xFFFF00 in RGB.
        f.hotspotColour = 0x00FFFF; // yellow, as COLORREF
        f.hotspotThickness = 4;
        // The hover test relies on this zero to find the shade opaque.
        f.hotspotTransparency = 0;
        return f;
    }

    // Plays the movie through `steps`; the result's pixels by name.
    json play(const json& steps, bool openUrls = false) {
        // EXPECT rather than ASSERT: a failed build is reported but the job still runs, so its
        // result appears in the failure output.
        test::RecordingPrompts prompts;
        Pictures frames;
        BuildRequest request;
        request.outputPath = home.path("hotspot.swf");
        request.temporaryFolder = home.root();
        request.options.showPointer = false;
        const BuildResult r = buildMovie(project, frames, prompts, request);
        EXPECT_EQ(r.outcome, BuildResult::Outcome::Written) << r.error;
        EXPECT_EQ(test::yaswfpProblems(r.files.movie), "");
        // `openUrls` travels with the job unchanged; only the link test sets it.
        const json job = {{"swf", r.files.movie}, {"width", kW}, {"height", kH}, {"steps", steps}, {"openUrls", openUrls}};
        return test::playJob(job, home.path("job.json"));
    }
};

// Reads the k-th sampled point of the step named `name`, taken as an [r, g, b] triple.
std::array<int, 3> rgbAt(const json& result, const char* name, std::size_t k = 0) {
    const json& p = result["pixels"][name][k];
    return {p[0].get<int>(), p[1].get<int>(), p[2].get<int>()};
}

// Splits 0xRRGGBB into channels, e.g. 0x2040C0 gives (32, 64, 192), and passes only when every
// channel is within `tolerance`.
bool near(const std::array<int, 3>& a, std::uint32_t rgb, int tolerance = 8) {
    const std::array<int, 3> b = {int(rgb >> 16 & 255), int(rgb >> 8 & 255), int(rgb & 255)};
    for (std::size_t i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tolerance) return false;
    return true;
}

// One point near the corner, well clear of the hotspot, so it shows the frame's own colour.
const json kCorner = json::array({json::array({5, 5})});

TEST_F(HotspotE2e, AClickGoesToTheTargetFrame) {
    // Display times are in hundredths of a second; frame 1's zero holds the movie, so only the
    // click can bring up frame 3, whose index 2 is red.
    test::addFrames(project, kW, kH, {0, 100, 400, 0}); // frame 1 waits; frame 3 is red
    project::Frame& f = hotspotOn(1, 5);
    f.hotspotGoTo = 1;
    f.hotspotGoToFrame = 3;
    const json r = play(json::array({{{"wait", 800}},
                                     {{"pixels", "before"}, {"points", kCorner}},
                                     {{"click", json::array({160, 120})}},
                                     {{"wait", 800}},
                                     {{"pixels", "after"}, {"points", kCorner}}}));
    EXPECT_TRUE(near(rgbAt(r, "before"), kColours[0])) << r.dump();
    EXPECT_TRUE(near(rgbAt(r, "after"), kColours[2])) << r.dump();
}

TEST_F(HotspotE2e, AClickOnAStopHotspotHaltsTheMovie) {
    // Without the halt, the samples taken about 3.8 s in would fall in frame 2's second and show
    // blue.
    test::addFrames(project, kW, kH, {300, 100, 100, 0}); // three seconds of white, then blue
    project::Frame& f = hotspotOn(1, 8);
    f.hotspotGoTo = 1;
    // Going to frame 0 is what makes this a stop hotspot here.
    f.hotspotGoToFrame = 0;
    const json r = play(json::array({{{"wait", 300}},
                                     {{"click", json::array({160, 120})}},
                                     {{"wait", 3500}},
                                     {{"pixels", "after"}, {"points", kCorner}}}));
    EXPECT_TRUE(near(rgbAt(r, "after"), kColours[0])) << r.dump();
}

TEST_F(HotspotE2e, ALinkWithAChineseAddressReachesTheServerBesideTheMovie) {
    test::addFrames(project, kW, kH, {0, 100});
    project::FrameNode& n = *project.frameAt(1);
    project::Frame& f = hotspotOn(1, 8);
    f.hotspotLink = 1;
    f.hotspotGoTo = 1;
    f.hotspotGoToFrame = 1; // stays where it is
    // The link lives in the node's data, while the switches above are on the same node's frame.
    n.data.hotspotUrl = "page/中文.html";
    n.data.hotspotTarget = "_blank";
    const json r = play(json::array({{{"wait", 600}}, {{"click", json::array({160, 120})}}, {{"wait", 1500}}}), true);
    bool reached = false;
    // Passes only if some path the server recorded equals the UTF-8 path with its leading slash.
    for (const auto& path : r["requests"]) reached = reached || path == "/page/中文.html";
    EXPECT_TRUE(reached) << r.dump();
}

TEST_F(HotspotE2e, HoverShowsTheAnimationAndTheBubbleAndLeavingTakesThemAway) {
    test::addFrames(project, kW, kH, {0, 100});
    project::Frame& f = hotspotOn(1, 9); // a shade over the hotspot
    f.hotspotAnimateOnHover = 1;
    f.hotspotIgnoreClick = 1;
    f.bubbleOnHover = 1;
    project::FrameNode& n = *project.frameAt(1);
    n.data.bubblePlainText = u"On hover";
    n.frame.bubbleStyle = render::kPanelStyle;
    n.frame.bubbleX = 160;
    n.frame.bubbleY = 40;
    n.frame.bubblePointX = -1;
    n.frame.bubbleBackColour = 0x00C000; // green
    // The layout comes from the same function the renderer uses, so the second sample point, 2
    // pixels inside the shape's top-left corner, lies in the bubble.
    const render::BubbleLayout layout = render::layoutBubble(project, n, render::CanvasScale{});
    const json points = json::array({json::array({110, 90}), json::array({layout.shapeRect.left() + 2,
                                                                          layout.shapeRect.top() + 2})});
    // The pointer starts outside, enters, then leaves again, with a sample taken after each move.
    const json r = play(json::array({{{"move", json::array({10, 230})}},
                                     {{"wait", 600}},
                                     {{"pixels", "away"}, {"points", points}},
                                     {{"move", json::array({160, 120})}},
                                     {{"wait", 800}},
                                     {{"pixels", "over"}, {"points", points}},
                                     {{"move", json::array({10, 230})}},
                                     {{"wait", 600}},
                                     {{"pixels", "left"}, {"points", points}}}));
    // Before hovering and after leaving, both the hotspot point and the bubble point must show
    // frame 1's white.
    for (const char* away : {"away", "left"}) {
        EXPECT_TRUE(near(rgbAt(r, away, 0), kColours[0])) << away << " " << r.dump();
        EXPECT_TRUE(near(rgbAt(r, away, 1), kColours[0])) << away << " " << r.dump();
    }
    EXPECT_TRUE(near(rgbAt(r, "over", 0), 0xFFFF00)) << r.dump(); // the shade, opaque

    // A wider tolerance of 12 allows for the bubble's fill.
    EXPECT_TRUE(near(rgbAt(r, "over", 1), 0x00C000, 12)) << r.dump();
}

} // namespace
} // namespace tavlo::movie
