// The control bar played in Ruffle: its buttons and keys move a stopped movie frame by frame, to
// the start and back to playing; the thumb follows playback; the bar is drawn in its colours.
#include "movie/bar_preview.h"
#include "movie/bar_schemes.h"
#include "movie/bar_scripts.h"
#include "movie/chapter_list.h"
#include "movie/movie_builder.h"
#include "project/annotation_fields.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <functional>
#include <map>

namespace tavlo::movie {
namespace {

constexpr int kW = 320, kH = 200;
constexpr std::array<std::uint32_t, 5> kColours = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF};

// Frame k shows colour k mod 5 over the whole picture.
class Colours : public FrameSource {
public:
    explicit Colours(int width = kW) : width_(width) {}
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(width_, kH, kColours[std::size_t(index) % kColours.size()]);
        return true;
    }

private:
    int width_;
};

int colourIndex(const nlohmann::json& p) {
    for (std::size_t i = 0; i < kColours.size(); ++i) {
        const std::uint32_t c = kColours[i];
        if (std::abs(p[0].get<int>() - int(c >> 16 & 255)) < 24 && std::abs(p[1].get<int>() - int(c >> 8 & 255)) < 24 &&
            std::abs(p[2].get<int>() - int(c & 255)) < 24)
            return int(i);
    }
    return -1;
}

struct Published {
    BuildResult result;
    BarGeometry bar;
    double zoom = 1.0;  // content pixels a pixel of the bar's layout takes
    double shown = 1.0; // stage pixels it takes
    int contentTop = 0; // the picture's top on the stage: below a bar above it
};

Published publish(test::TempHome& home, const std::vector<int>& times, const BarOptions& bar, const std::string& name,
                  const std::map<int, std::u16string>& chapters = {}, int width = kW,
                  const std::vector<int>& bubbles = {},
                  const std::function<void(project::Project&, BuildRequest&)>& tweak = {}) {
    test::RecordingPrompts prompts;
    project::Project project;
    test::addFrames(project, width, kH, times);
    for (const auto& [frame, title] : chapters) project.frameAt(frame)->data.chapterTitle = title;
    for (int number : bubbles) { // a small bubble with its navigation buttons, off the middle
        project::FrameNode& n = *project.frameAt(number);
        n.data.bubblePlainText = u"Step";
        n.frame.bubbleX = width / 4;
        n.frame.bubbleY = kH / 4;
        n.frame.bubblePointX = -1;
        n.frame.bubbleNavigation = 1;
    }
    Colours frames(width);
    BuildRequest request;
    request.outputPath = home.path(name);
    request.temporaryFolder = home.root();
    request.options.showPointer = false;
    request.options.bar = bar;
    request.options.chapterList = !chapters.empty();
    if (tweak) tweak(project, request);
    Published p;
    p.result = buildMovie(project, frames, prompts, request);
    // The bar keeps its height on the screen: laid out for a movie narrower (or wider) by as much
    // as it is shown larger (half as large again with large controls; smaller in a movie made
    // larger), at 20 twips a pixel, as these movies are.
    const double output = request.options.outputHeight > 0 ? double(request.options.outputHeight) / kH : 1.0;
    p.zoom = (bar.largeControls ? 1.5 : 1.0) / output;
    p.shown = p.zoom * output;
    BarMovie m;
    m.width = int(width / p.zoom);
    m.height = bar.barAbove ? 0 : int(std::lround(kH / p.zoom));
    m.totalFrames = p.result.swfFrames;
    m.frameRate = p.result.frameRate;
    p.bar = barGeometry(bar, m);
    p.contentTop = bar.barAbove ? p.result.barHeight : 0;
    return p;
}

// A part of the bar on the stage.
nlohmann::json centreOf(const Published& p, const BarBox& b) {
    return {int((b.left + b.right) / 2 * p.shown), int((b.top + b.bottom) / 2 * p.shown)};
}

struct Layout {
    const char* name;
    bool above, large;
};

class BarLayoutE2e : public ::testing::TestWithParam<Layout> {};

// 30 frames of one SWF frame each (under 40: the buttons step one frame). Played to its end the
// movie rests on frame 30; the buttons and keys then move it while it stays stopped, and play runs
// it to the end again. The same with the bar above the movie and with large controls.
TEST_P(BarLayoutE2e, ButtonsAndKeysStepAStoppedMovie) {
    test::TempHome home;
    BarOptions bar;
    bar.barAbove = GetParam().above;
    bar.largeControls = GetParam().large;
    const Published p = publish(home, std::vector<int>(30, 5), bar, "steps.swf");
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    ASSERT_EQ(p.result.swfFrames, 30);
    // Half as tall again with large controls (a 320-pixel movie then needs the second row).
    EXPECT_EQ(p.result.barHeight, int(std::lround((p.bar.height + p.bar.secondRow) * p.zoom)));
    EXPECT_EQ(p.bar.secondRow > 0, GetParam().large);
    const nlohmann::json centre = {{kW / 2, p.contentTop + kH / 2}};
    nlohmann::json steps = nlohmann::json::array({{{"wait", 2500}}, {{"pixels", "end"}, {"points", centre}}});
    auto act = [&](const nlohmann::json& step, const std::string& look) {
        steps.push_back(step);
        steps.push_back({{"wait", 700}});
        steps.push_back({{"pixels", look}, {"points", centre}});
    };
    act({{"click", centreOf(p, p.bar.back)}}, "back1");
    act({{"click", centreOf(p, p.bar.back)}}, "back2");
    act({{"click", centreOf(p, p.bar.forward)}}, "forward");
    act({{"key", "Home"}}, "home");
    act({{"key", "ArrowRight"}}, "right");
    act({{"key", "ArrowLeft"}}, "left");
    act({{"key", "ArrowLeft"}}, "left at the start");
    steps.push_back({{"click", centreOf(p, p.bar.play)}});
    steps.push_back({{"wait", 2500}});
    steps.push_back({{"pixels", "played"}, {"points", centre}});
    steps.push_back({{"screenshot", std::string(TAVLO_ARTIFACTS) + "/bar_" + GetParam().name + ".png"}});
    const nlohmann::json job = {
        {"swf", p.result.files.movie}, {"width", kW}, {"height", kH + p.result.barHeight}, {"steps", steps}};
    const nlohmann::json r = test::playJob(job, home.path("job.json"));
    if (::testing::Test::HasFailure()) return;
    // Frame k (from 1) shows colour (k − 1) mod 5.
    struct Look {
        const char* name;
        int frame;
    };
    for (const Look l : {Look{"end", 30}, Look{"back1", 29}, Look{"back2", 28}, Look{"forward", 29}, Look{"home", 1},
                         Look{"right", 2}, Look{"left", 1}, Look{"left at the start", 1}, Look{"played", 30}})
        EXPECT_EQ(colourIndex(r["pixels"][l.name][0]), (l.frame - 1) % 5) << l.name << ": " << r["pixels"][l.name];
}

INSTANTIATE_TEST_SUITE_P(Layouts, BarLayoutE2e,
                         ::testing::Values(Layout{"classic", false, false}, Layout{"above", true, false},
                                           Layout{"large", false, true}, Layout{"large_above", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

bool near(const nlohmann::json& p, std::uint32_t rgb, int tolerance) {
    return std::abs(p[0].get<int>() - int(rgb >> 16 & 255)) <= tolerance &&
           std::abs(p[1].get<int>() - int(rgb >> 8 & 255)) <= tolerance &&
           std::abs(p[2].get<int>() - int(rgb & 255)) <= tolerance;
}

struct Look {
    const char* name;
    int style;
    const char* scheme;
};

class BarLookE2e : public ::testing::TestWithParam<Look> {};

// The classic bar and a Vista one, each in two schemes: the panel, a button's face and its glyph,
// the track and the thumb show the scheme's colours where the layout puts them.
TEST_P(BarLookE2e, TheBarShowsItsSchemeWhereItsPartsLie) {
    test::TempHome home;
    BarOptions bar;
    bar.barStyle = GetParam().style;
    const BarScheme* scheme = findBarScheme(GetParam().scheme, {});
    ASSERT_NE(scheme, nullptr);
    applyBarScheme(*scheme, bar);
    constexpr int kWide = 480; // room for the Vista bar's wider buttons and the track
    const Published p = publish(home, std::vector<int>(3, 100), bar, "look.swf", {}, kWide);
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    const BarGeometry& g = p.bar;
    ASSERT_LT(g.timeBox.right, kWide);
    const int lowPanel = g.top + g.height - 2; // below the Vista band
    const nlohmann::json points = {
        {kWide - 3, lowPanel},                                        // panel
        {g.play.left + 4, (g.play.top + g.play.bottom) / 2},          // the play button's face
        {(g.play.left + g.play.right) / 2, (g.play.top + g.play.bottom) / 2}, // its glyph
        {g.thumb.left + 4, (g.track.top + g.track.bottom) / 2},       // the thumb at the start
    };
    const nlohmann::json steps = nlohmann::json::array(
        {{{"move", {5, 5}}}, {{"wait", 600}}, {{"pixels", "bar"}, {"points", points}},
         {{"screenshot", std::string(TAVLO_ARTIFACTS) + "/bar_look_" + std::to_string(GetParam().style) + "_" +
                              GetParam().scheme + ".png"}}});
    const nlohmann::json job = {
        {"swf", p.result.files.movie}, {"width", kWide}, {"height", kH + p.result.barHeight}, {"steps", steps}};
    const nlohmann::json r = test::playJob(job, home.path("job.json"));
    if (::testing::Test::HasFailure()) return;
    const auto& px = r["pixels"]["bar"];
    EXPECT_TRUE(near(px[0], bar.panelColour, 10)) << "panel " << px[0];
    EXPECT_TRUE(near(px[1], bar.buttonColour, 16)) << "button " << px[1];
    EXPECT_TRUE(near(px[2], bar.symbolColour, 40)) << "glyph " << px[2];
    EXPECT_TRUE(near(px[3], bar.buttonColour, 16)) << "thumb " << px[3];
}

INSTANTIATE_TEST_SUITE_P(Looks, BarLookE2e,
                         ::testing::Values(Look{"classic_tavlo", 0, "Tavlo"}, Look{"classic_midnight", 0, "Gold"},
                                           Look{"vista_round_vista", 4, "Vista"},
                                           Look{"vista_round_silver", 4, "Silver"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The style dialog's preview in a player: the bar's panel and, with the full-screen room, the
// glyph of that button at the right end, a white square on the darkened button colour.
TEST(BarE2e, ThePreviewShowsTheBarAndTheFullScreenGlyph) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    BarPreviewRequest r;
    r.options.showFullScreen = true;
    r.width = 420;
    r.folder = home.root();
    auto file = writeBarPreview(r, prompts);
    ASSERT_TRUE(file);
    BarMovie m;
    m.width = 420;
    m.totalFrames = 1;
    const BarGeometry g = barGeometry(r.options, m);
    const auto rgb = test::ruffleShot(file->path(), 420, 23, 1500, std::string(TAVLO_ARTIFACTS) + "/bar_preview.png");
    ASSERT_EQ(rgb.size(), std::size_t(420 * 23 * 3));
    auto at = [&](int x, int y) {
        const std::size_t i = (std::size_t(y) * 420 + std::size_t(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    const auto white = at(420 - 15, g.track.top + 3);
    EXPECT_GT(white[0] + white[1] + white[2], 3 * 240) << "the glyph's white square";
    const auto frame = at(420 - 23, g.track.top + 10); // the darkened button colour, mostly opaque
    EXPECT_LT(frame[2], 170) << frame[0] << "," << frame[1] << "," << frame[2];
    const auto panel = at(2, 21);
    EXPECT_NEAR(panel[0], 0xE1, 8);
}

// A job's pixel at the picture's middle after each named step.
struct Scenario {
    nlohmann::json steps = nlohmann::json::array();
    nlohmann::json centre;
    void act(const nlohmann::json& step, int waitMs, const std::string& look = "") {
        steps.push_back(step);
        steps.push_back({{"wait", waitMs}});
        if (!look.empty()) steps.push_back({{"pixels", look}, {"points", {centre}}});
    }
};

nlohmann::json play(test::TempHome& home, const Published& p, const Scenario& s, int width = kW) {
    const nlohmann::json job = {
        {"swf", p.result.files.movie}, {"width", width}, {"height", kH + p.result.barHeight}, {"steps", s.steps}};
    return test::playJob(job, home.path("job.json"));
}

int shown(const nlohmann::json& r, const std::string& look) {
    return colourIndex(r["pixels"][look][0]);
}

// The thumb dragged to 70 % of its travel shows frame 4 of 5; the movie stays there unless the
// configuration says to play on after a seek.
TEST(BarE2e, DraggingTheThumbSeeksAndPlaysOnOnlyWhenAskedTo) {
    for (bool continuePlaying : {false, true}) {
        SCOPED_TRACE(continuePlaying ? "continue_playing" : "stay");
        test::TempHome home;
        BarOptions bar;
        bar.continuePlaying = continuePlaying;
        const Published p = publish(home, std::vector<int>(5, 100), bar, "drag.swf");
        ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
        const BarBox& t = p.bar.thumb;
        const int y = (t.top + t.bottom) / 2, x = (t.left + t.right) / 2;
        Scenario s;
        s.centre = {kW / 2, kH / 2};
        s.act({{"click", s.centre}}, 300); // the player takes the keys once clicked
        s.act({{"key", "Home"}}, 600, "start");
        s.act({{"drag", {{x, y}, {x + p.bar.thumbTravel * 7 / 10, y}}}}, 400, "dropped");
        s.act({{"wait", 2500}}, 0, "later");
        const nlohmann::json r = play(home, p, s);
        if (::testing::Test::HasFailure()) return;
        EXPECT_EQ(shown(r, "start"), 0);
        EXPECT_EQ(shown(r, "dropped"), 3) << r["pixels"];
        EXPECT_EQ(shown(r, "later"), continuePlaying ? 4 : 3) << r["pixels"];
    }
}

// The information button opens the information box over the stopped movie and closes it again.
TEST(BarE2e, TheInformationButtonShowsAndHidesTheBox) {
    test::TempHome home;
    BarOptions bar;
    bar.showInfoButton = true;
    const Published p = publish(home, std::vector<int>(3, 100), bar, "info.swf");
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    const nlohmann::json info = centreOf(p, p.bar.information);
    Scenario s;
    s.centre = {kW / 2, kH / 2};
    s.act({{"click", s.centre}}, 300); // the player takes the keys once clicked
    s.act({{"key", "Home"}}, 600, "stopped");
    s.act({{"click", info}}, 1500, "open");
    s.act({{"click", info}}, 1500, "closed");
    const nlohmann::json r = play(home, p, s);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(shown(r, "stopped"), 0);
    EXPECT_NE(shown(r, "open"), 0) << "the box covers the picture: " << r["pixels"]["open"];
    EXPECT_EQ(shown(r, "closed"), 0) << r["pixels"]["closed"];
}

// Four frames of five minutes at 20 frames a second: 24000 SWF frames in three content movies
// (the main timeline, then a segment from frame 3 and one from frame 4). The end button, Home, and
// the thumb dropped in each segment show the right frame.
TEST(BarE2e, SeeksReachEveryContentMovieOfALongMovie) {
    test::TempHome home;
    const Published p = publish(home, {30000, 30000, 30000, 30000}, BarOptions{}, "long.swf");
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    ASSERT_EQ(p.result.segments, 3);
    const BarBox& t = p.bar.thumb;
    const int y = (t.top + t.bottom) / 2, x = (t.left + t.right) / 2, travel = p.bar.thumbTravel;
    Scenario s;
    s.centre = {kW / 2, kH / 2};
    s.act({{"click", centreOf(p, p.bar.goToEnd)}}, 1000, "end");
    s.act({{"click", centreOf(p, p.bar.goToStart)}}, 1000, "start");
    s.act({{"drag", {{x, y}, {x + travel * 55 / 100, y}}}}, 1000, "first segment");
    s.act({{"drag", {{x + travel * 55 / 100, y}, {x + travel * 85 / 100, y}}}}, 1000, "second segment");
    s.act({{"click", centreOf(p, p.bar.back)}}, 1000, "back");
    const nlohmann::json r = play(home, p, s);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(shown(r, "end"), 3) << r["pixels"];
    EXPECT_EQ(shown(r, "start"), 0) << r["pixels"];
    EXPECT_EQ(shown(r, "first segment"), 2) << "55 % lies in the third frame: " << r["pixels"];
    EXPECT_EQ(shown(r, "second segment"), 3) << "85 % in the fourth: " << r["pixels"];
    EXPECT_EQ(shown(r, "back"), 3) << "200 frames back stays in it: " << r["pixels"];
}

// Bubbles on frames 2 and 4 with their navigation: at the end, back goes to the last bubble and
// plays on; forward after the last bubble steps on instead of going back to it.
TEST(BarE2e, BackAndForwardFollowTheBubblesButNeverBackwardsAfterTheLast) {
    test::TempHome home;
    const Published p = publish(home, std::vector<int>(6, 100), BarOptions{}, "bubbles.swf", {}, kW, {2, 4});
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    Scenario s;
    s.centre = {kW * 3 / 4, kH * 3 / 4};
    s.act({{"wait", 7000}}, 0, "end");
    s.act({{"click", centreOf(p, p.bar.back)}}, 500, "bubble");
    s.act({{"wait", 1200}}, 0, "played on");
    s.act({{"click", centreOf(p, p.bar.forward)}}, 800, "forward");
    const nlohmann::json r = play(home, p, s);
    if (::testing::Test::HasFailure()) return;
    EXPECT_EQ(shown(r, "end"), 0) << "frame 6";
    EXPECT_EQ(shown(r, "bubble"), 3) << "frame 4, the last bubble: " << r["pixels"];
    EXPECT_EQ(shown(r, "played on"), 4) << r["pixels"];
    EXPECT_NE(shown(r, "forward"), 3) << "never back to the bubble before: " << r["pixels"];
}

// The bar spans the stage of a resized movie at its own size and keeps its place while a frame is
// zoomed; with
// no stop button of its own, the pause button shows over play only while the movie plays.
TEST(BarE2e, TheBarSpansAResizedStageStaysUnderAZoomAndPausesOnlyWhilePlaying) {
    test::TempHome home;
    BarOptions bar;
    bar.showStopEnd = false;
    constexpr int kOutW = 480, kOutH = 300;
    const Published p = publish(home, {300, 100, 0}, bar, "resized.swf", {}, kW, {},
                                [](project::Project& project, BuildRequest& request) {
                                    request.options.outputWidth = kOutW;
                                    request.options.outputHeight = kOutH;
                                    request.zoomPanRate = 0;
                                    project::Frame& f = project.frameAt(3)->frame; // the last, a stop frame
                                    f.frameEffect = project::kZoomToAreaEffect;
                                    f.zoomRect[0] = 0;
                                    f.zoomRect[1] = 0;
                                    f.zoomRect[2] = kW / 2;
                                    f.zoomRect[3] = kH / 2;
                                });
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    const double k = p.shown; // the bar keeps its own size on the resized stage
    const int bottom = kOutH + p.result.barHeight - 2;
    const BarBox& play = p.bar.play;
    const double s = std::max(2.0, std::min(play.right - play.left, play.bottom - play.top) * 0.22);
    // A corner of the pause square, which the play triangle leaves in the button's colour.
    const nlohmann::json corner = {int(((play.left + play.right) / 2.0 - s * 0.6) * k),
                                   int(((play.top + play.bottom) / 2.0 - s * 0.6) * k)};
    const nlohmann::json points = {{2, bottom}, {kOutW - 3, bottom}, corner};
    const nlohmann::json playCentre = {int((play.left + play.right) / 2 * k), int((play.top + play.bottom) / 2 * k)};
    nlohmann::json steps = nlohmann::json::array({
        {{"wait", 1200}},
        {{"pixels", "playing"}, {"points", points}},
        {{"click", playCentre}},
        {{"move", {5, 5}}},
        {{"wait", 500}},
        {{"pixels", "paused"}, {"points", points}},
        {{"click", playCentre}},
        {{"move", {5, 5}}},
        {{"wait", 4500}},
        {{"pixels", "zoomed"}, {"points", points}},
        {{"screenshot", std::string(TAVLO_ARTIFACTS) + "/bar_resized_zoomed.png"}},
    });
    const nlohmann::json job = {
        {"swf", p.result.files.movie}, {"width", kOutW}, {"height", kOutH + p.result.barHeight}, {"steps", steps}};
    const nlohmann::json r = test::playJob(job, home.path("job.json"));
    if (::testing::Test::HasFailure()) return;
    for (const char* look : {"playing", "paused", "zoomed"}) {
        EXPECT_TRUE(near(r["pixels"][look][0], 0xE1E1E1, 10)) << look << " left " << r["pixels"][look];
        EXPECT_TRUE(near(r["pixels"][look][1], 0xE1E1E1, 10)) << look << " right " << r["pixels"][look];
    }
    EXPECT_TRUE(near(r["pixels"]["playing"][2], bar.symbolColour, 40)) << "the pause square while playing";
    EXPECT_FALSE(near(r["pixels"]["paused"][2], bar.symbolColour, 40)) << "the play triangle once paused";
}

// The thumb's left edge on the track's middle line: the first dark outline pixel inside the track.
int thumbEdge(const nlohmann::json& row, int from) {
    for (std::size_t i = 4; i + 4 < row.size(); ++i) {
        const auto& p = row[i];
        if (p[0].get<int>() + p[1].get<int>() + p[2].get<int>() < 3 * 170) return from + int(i);
    }
    return -1;
}

// Five frames of a second: the thumb moves right as the movie plays, and pause holds the picture.
TEST(BarE2e, TheThumbFollowsPlaybackAndPauseHoldsThePicture) {
    test::TempHome home;
    const Published p = publish(home, std::vector<int>(5, 100), BarOptions{}, "thumb.swf");
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    const BarBox& track = p.bar.track;
    const int y = (track.top + track.bottom) / 2;
    nlohmann::json line = nlohmann::json::array();
    for (int x = track.left; x <= track.right; ++x) line.push_back({x, y});
    const nlohmann::json centre = {{kW / 2, kH / 2}};
    const nlohmann::json steps = nlohmann::json::array({
        {{"wait", 1200}},
        {{"pixels", "early"}, {"points", line}},
        {{"wait", 1500}},
        {{"pixels", "later"}, {"points", line}},
        {{"click", centreOf(p, p.bar.play)}},
        {{"wait", 300}},
        {{"pixels", "paused"}, {"points", centre}},
        {{"wait", 1500}},
        {{"pixels", "still paused"}, {"points", centre}},
    });
    const nlohmann::json job = {
        {"swf", p.result.files.movie}, {"width", kW}, {"height", kH + p.result.barHeight}, {"steps", steps}};
    const nlohmann::json r = test::playJob(job, home.path("job.json"));
    if (::testing::Test::HasFailure()) return;
    const int early = thumbEdge(r["pixels"]["early"], track.left), later = thumbEdge(r["pixels"]["later"], track.left);
    EXPECT_GT(early, track.left) << "the thumb has left the start after a second";
    EXPECT_GT(later, early + 10) << "and moves on with the movie";
    const int paused = colourIndex(r["pixels"]["paused"][0]);
    EXPECT_GE(paused, 0);
    EXPECT_EQ(colourIndex(r["pixels"]["still paused"][0]), paused);
}

// Three chapters listed left of the movie (which then loads through its loader): a click on the
// third entry shows that chapter's frame and plays on to the end.
TEST(BarE2e, AChapterListClickSeeksToItsChapter) {
    test::TempHome home;
    const std::map<int, std::u16string> chapters = {{1, u"Start"}, {3, u"Middle part"}, {4, u"第四章"}};
    const Published p = publish(home, {100, 100, 100, 300, 0}, BarOptions{}, "chapters.swf", chapters);
    ASSERT_EQ(p.result.outcome, BuildResult::Outcome::Written) << p.result.error;
    ASSERT_TRUE(p.result.loader);
    std::vector<Chapter> listed;
    for (const auto& [frame, title] : chapters) listed.push_back({QString::fromStdU16String(title), frame});
    const ChapterListLayout list = layoutChapterList(render::ChapterHeadingStyle{}, listed, kW, kH, render::QtTextMetrics{});
    ASSERT_EQ(list.rows.size(), 3u);
    const int room = list.width; // an unresized movie: content pixels are stage pixels
    const QRect third = list.rows[2];
    const nlohmann::json movieCentre = {{room + kW / 2, kH / 2}};
    const nlohmann::json steps = nlohmann::json::array({
        {{"wait", 800}},
        {{"pixels", "first"}, {"points", movieCentre}},
        {{"click", {third.center().x(), third.center().y()}}},
        {{"wait", 1000}},
        {{"pixels", "fourth"}, {"points", movieCentre}},
        {{"screenshot", std::string(TAVLO_ARTIFACTS) + "/bar_chapters.png"}},
    });
    const nlohmann::json job = {{"swf", p.result.files.movie},
                                {"files", {{"/chapters_main.swf", p.result.files.mainMovie}}},
                                {"width", room + kW},
                                {"height", kH + p.result.barHeight},
                                {"steps", steps}};
    const nlohmann::json r = test::playJob(job, home.path("job.json"));
    if (::testing::Test::HasFailure()) return;
    EXPECT_NE(colourIndex(r["pixels"]["first"][0]), 3) << "not at the fourth frame before the click";
    EXPECT_EQ(colourIndex(r["pixels"]["fourth"][0]), 3) << r["pixels"];
}

} // namespace
} // namespace tavlo::movie
