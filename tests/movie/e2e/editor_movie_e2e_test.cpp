// A tutorial made in the editor and watched as its audience sees it. On a real recording, frame 2
// gets a red "矩形" hotspot from 风格, moved and sized on the canvas, and a typed talk bubble dragged
// into place; "创建选项" (Alt+O) takes "较小文件" and "淡入注解文本", and "创建" shows the options
// again, where the frame rate becomes 10. The saved project holds those options, the movie's header
// and sprites follow them, and Ruffle shows the bubble and the pulsing outline where the canvas has
// them (both pictures side by side in test-artifacts/editor_movie_side_by_side.png).
#include "movie/project_options.h"
#include "project/project_file.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tavlo::movie {
namespace {

using nlohmann::json;
using test::waitFor;

constexpr int kW = 320, kH = 240; // the recorded area, shown at 100 % in the screen's corner
using Rgb = std::array<int, 3>;
using Box = std::array<int, 4>;           // left, top, right, bottom, inclusive
constexpr Rgb kBubbleBody{255, 255, 194}; // a new bubble's colour
constexpr const char* kText = "Click the red box";

// An rgb24 picture of the stage or the canvas.
struct Picture {
    std::vector<std::uint8_t> rgb;
    bool whole() const { return rgb.size() == std::size_t(kW) * kH * 3; }
    Rgb at(int x, int y) const {
        const std::uint8_t* p = rgb.data() + (std::size_t(y) * kW + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // The box of the pixels within 3 of `c`, and their number.
    std::pair<Box, int> where(Rgb c) const {
        Box b{kW, kH, -1, -1};
        int n = 0;
        for (int y = 0; whole() && y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const Rgb p = at(x, y);
                if (std::abs(p[0] - c[0]) > 3 || std::abs(p[1] - c[1]) > 3 || std::abs(p[2] - c[2]) > 3)
                    continue;
                b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
                ++n;
            }
        return {b, n};
    }
};

int distance(Rgb a, Rgb b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}
std::string text(Rgb c) {
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}
std::string text(const Box& b) {
    return std::to_string(b[0]) + "," + std::to_string(b[1]) + "-" + std::to_string(b[2]) + "," +
           std::to_string(b[3]);
}

// How strongly a picture shows a red outline along the hotspot `r`: the least redness (red over
// the mean of green and blue) at the middles of its four edges, three pixels in, where both the
// canvas and the movie draw the line.
int outlineRedness(const Picture& p, const Box& r) {
    const int cx = (r[0] + r[2]) / 2, cy = (r[1] + r[3]) / 2;
    int least = 255;
    for (const auto& [x, y] : {std::pair{r[0] + 3, cy}, {r[2] - 3, cy}, {cx, r[1] + 3}, {cx, r[3] - 3}}) {
        const Rgb c = p.at(x, y);
        least = std::min(least, c[0] - (c[1] + c[2]) / 2);
    }
    return least;
}

class EditorMovieE2e : public ::testing::Test {
protected:
    void SetUp() override {
        // This program draws its fonts on Qt's offscreen platform; the editor it starts belongs on
        // the private display.
        if (const char* platform = std::getenv("QT_QPA_PLATFORM")) platform_ = platform;
        unsetenv("QT_QPA_PLATFORM");
        ASSERT_TRUE(display.ok());
        test::prepareHome(home);
        scene = home.path("work/scene.tavlo");
        ASSERT_EQ(test::recordWindowScene(display, scene, kW, kH), 0);
        ASSERT_GE(info()["frames"].size(), 3u) << "the recording is too short for the scenario";
    }
    void TearDown() override {
        if (platform_) setenv("QT_QPA_PLATFORM", platform_->c_str(), 1);
    }

    std::string tavlo(const std::string& args) {
        return desktop.output(std::string(TAVLO_BINARY) + " " + args);
    }
    json info() { return json::parse(tavlo("info --frames " + scene), nullptr, false); }
    json frame2(const char* part) {
        const json script = json::parse(tavlo("edits export " + scene + " --by number"), nullptr, false);
        if (script.is_object())
            for (const json& f : script["frames"])
                if (f.value("frame", 0) == 2 && f.contains(part)) return f[part];
        return nullptr;
    }
    // Ctrl+S, then frame 2's `part` once `saved` holds for it.
    json saveUntil(const std::string& win, const char* part, const std::function<bool(const json&)>& saved) {
        keys(win, "ctrl+s");
        json got;
        EXPECT_TRUE(waitFor([&] {
            got = frame2(part);
            return saved(got);
        })) << "the save did not reach the file: "
            << got.dump();
        return got;
    }
    std::string window(const std::string& title) { return desktop.newWindow(title); }
    bool shown(const std::string& title) { return desktop.shown(title); }
    bool gone(const std::string& title) {
        return waitFor([&] { return !shown(title); });
    }
    void keys(const std::string& win, const std::string& k) { desktop.keys(win, k); }
    void mouse(const std::string& win, int x, int y, const std::string& then = "") {
        display.run("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) +
                    " " + then);
    }
    // A press at (x, y) on the canvas, moved in steps by (dx, dy) and let go.
    void drag(const std::string& canvas, int x, int y, int dx, int dy) {
        mouse(canvas, x, y, "mousedown 1");
        for (int step = 1; step <= 5; ++step) mouse(canvas, x + step * dx / 5, y + step * dy / 5);
        mouse(canvas, x + dx, y + dy, "mouseup 1");
    }
    // The canvas as the screen shows it (without the mouse pointer), kept as `png`.
    Picture grabCanvas(const std::string& png) {
        display.run("ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size " + std::to_string(kW) +
                    "x" + std::to_string(kH) + " -i " + display.display() + "+0,0 -frames:v 1 " + png);
        return {test::rgbPixels(png)};
    }

    test::TempHome home;
    test::XvfbDisplay display{1024, 700};
    test::GuiDesktop desktop{display, home};
    std::string scene;
    std::optional<std::string> platform_;
};

TEST_F(EditorMovieE2e, TheBubbleAndHotspotMadeInTheEditorPlayInTheMovieWithTheChosenOptions) {
    test::GuiSession session(scene);
    const std::string win = window("scene - Tavlo");
    ASSERT_FALSE(win.empty()) << "no edit window";
    display.run("xdotool windowmove --sync " + win + " 400 0");
    const std::string canvas = window("scene Tavlo 帧 # 1");
    ASSERT_FALSE(canvas.empty()) << "no canvas";
    keys(canvas, "Right");
    ASSERT_TRUE(waitFor([&] { return shown("scene Tavlo 帧 # 2"); }));

    // Alt+H; in 风格 the hotspot list (after the bubble styles and their colour buttons) gives "矩形",
    // and its "颜色" opens the colour dialog, where the HTML field takes red.
    keys(win, "alt+h");
    keys(win, "alt+s");
    const std::string style = window("风格");
    ASSERT_FALSE(style.empty()) << "no style dialog";
    keys(style, "Tab Tab Tab Tab Home Down Down Down Down Down Tab space");
    const std::string colours = window("Select Color");
    ASSERT_FALSE(colours.empty()) << "颜色 opened no colour dialog";
    keys(colours, "alt+h ctrl+a");
    display.run("xdotool type --delay 40 '#ff2020'");
    keys(colours, "Return");
    ASSERT_TRUE(gone("Select Color"));
    // Off the "颜色" button, Return takes "确定".
    keys(style, "shift+Tab Return");
    ASSERT_TRUE(gone("风格"));
    const json added = saveUntil(
        win, "hotspot", [](const json& h) { return h.is_object() && h.value("colour", "") == "#FF2020"; });
    ASSERT_EQ(added.value("kind", ""), "矩形");
    const Box placed{added["rect"][0].get<int>(), added["rect"][1].get<int>(), added["rect"][2].get<int>(),
                     added["rect"][3].get<int>()};

    // The canvas's first press brings its one-time tip; then the hotspot is dragged by its inside
    // to the bottom right, where the bubble will not cover it, and sized by its corner.
    mouse(canvas, kW - 5, kH - 5, "click 1");
    const std::string tip = window("Tavlo 预览窗口");
    ASSERT_FALSE(tip.empty()) << "no canvas tip";
    keys(tip, "Return");
    ASSERT_TRUE(gone("Tavlo 预览窗口"));
    constexpr int moveX = 160, moveY = 120, growX = 50, growY = 35;
    drag(canvas, (placed[0] + placed[2]) / 2, (placed[1] + placed[3]) / 2, moveX, moveY);
    drag(canvas, placed[2] + moveX, placed[3] + moveY, growX, growY);
    const Box hot{placed[0] + moveX, placed[1] + moveY, placed[2] + moveX + growX, placed[3] + moveY + growY};
    saveUntil(win, "hotspot", [&](const json& h) {
        return h.is_object() && h["rect"] == json::array({hot[0], hot[1], hot[2], hot[3]});
    });

    // The bubble: typed into the edit window's text box, then dragged by its body.
    mouse(win, 260, 120, "click 1");
    display.run("xdotool type --delay 40 '" + std::string(kText) + "'");
    const json typed =
        saveUntil(win, "bubble", [](const json& b) { return b.is_object() && b.value("text", "") == kText; });
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const auto [typedBox, typedPixels] = grabCanvas(home.path("typed.png")).where(kBubbleBody);
    ASSERT_GT(typedPixels, 0) << "the bubble is not on the canvas";
    constexpr int shiftX = 50, shiftY = -10;
    drag(canvas, (typedBox[0] + typedBox[2]) / 2, (typedBox[1] + typedBox[3]) / 2, shiftX, shiftY);
    const json moved = saveUntil(
        win, "bubble", [&](const json& b) { return b.is_object() && b["position"] != typed["position"]; });
    EXPECT_EQ(moved["position"], json::array({typed["position"][0].get<int>() + shiftX,
                                              typed["position"][1].get<int>() + shiftY}));

    // Alt+O: the keys start on "较小文件"; past the frame rate, the compression and four effects
    // lies "淡入注解文本".
    keys(win, "alt+o");
    const std::string options = window("创建选项");
    ASSERT_FALSE(options.empty()) << "Alt+O opened no creation options";
    keys(options, "space Tab Tab Tab Tab Tab Tab Tab space");
    desktop.shot("editor_movie_options");
    keys(options, "Return");
    ASSERT_TRUE(gone("创建选项"));

    // "创建" (the button, where the window lays it out) asks for the options again; the frame rate
    // changed there counts for this movie.
    mouse(win, 137, 340, "click 1");
    const std::string again = window("创建选项");
    ASSERT_FALSE(again.empty()) << "创建 did not show the creation options";
    keys(again, "Tab ctrl+a 1 0 Return");
    ASSERT_TRUE(gone("创建选项"));
    const std::string movie = home.path("work/scene.swf");
    // The tip after a creation comes once the movie is written.
    ASSERT_TRUE(waitFor([&] { return shown("Viewing your demo..."); }, 60000)) << "the creation did not end";
    ASSERT_EQ(access(movie.c_str(), F_OK), 0) << "no movie beside the project";
    keys(window("Viewing your demo..."), "Return");
    ASSERT_TRUE(gone("Viewing your demo..."));

    // The canvas on frame 2, grabbed until its pulsing outline shows strongly.
    ASSERT_TRUE(shown("scene Tavlo 帧 # 2")) << "the creation left frame 2";
    Picture shownCanvas;
    const std::string canvasPng = home.path("canvas.png");
    for (int i = 0; i < 20 && (!shownCanvas.whole() || outlineRedness(shownCanvas, hot) < 100); ++i) {
        const Picture p = grabCanvas(home.path("canvas_try.png"));
        if (p.whole() &&
            (!shownCanvas.whole() || outlineRedness(p, hot) > outlineRedness(shownCanvas, hot))) {
            shownCanvas = p;
            std::rename(home.path("canvas_try.png").c_str(), canvasPng.c_str());
        }
    }
    ASSERT_TRUE(shownCanvas.whole());
    EXPECT_GE(outlineRedness(shownCanvas, hot), 100) << "the canvas shows no red outline";

    // Ctrl+S keeps what the creation options stored (and the build counter the movie raised).
    keys(win, "ctrl+s");
    EXPECT_TRUE(waitFor([&] {
        const json i = info();
        return i.is_object() && i.value("buildCounter", 0) == 1;
    })) << "the save did not reach the file";
    ASSERT_TRUE(session.end()) << "the program did not end in order";

    {
        SCOPED_TRACE("the project read back");
        test::RecordingPrompts prompts;
        project::Project p;
        project::LoadOptions readOnly;
        readOnly.readOnly = true;
        ASSERT_TRUE(project::load(prompts, scene, p, readOnly));
        const MovieOptions o = movieOptionsOf(p);
        EXPECT_TRUE(o.fadeBubbles);
        EXPECT_EQ(o.frameRate, 10);
        EXPECT_EQ(qualityChoiceOf(p).preset, 1);
        EXPECT_EQ(o.maximumColours, 8192);
        EXPECT_EQ(o.jpegQuality, 50);
        EXPECT_TRUE(o.compress) << "an option left alone changed";
        const project::FrameNode& f = *p.frameAt(2);
        EXPECT_EQ(f.data.bubblePlainText, std::u16string(u"Click the red box"));
        EXPECT_TRUE(f.frame.hotspotOn);
        EXPECT_EQ(f.frame.hotspotColour, 0x2020FFu) << "COLORREF of #FF2020";
    }

    // The movie: read whole by an outside parser; made at 10 frames a second; the bubble sprite
    // ("tb…") builds up over several frames; the hotspot sprite ("hot…") draws red lines and
    // starts with the bubble, on frame 2.
    EXPECT_EQ(test::yaswfpProblems(movie), "");
    const swf::SwfFile file = test::parsedFile(movie);
    EXPECT_EQ(file.header.frameRate, swf::Fixed8::fromInt(10));
    std::map<std::uint16_t, const swf::DefineSprite*> sprites;
    std::map<std::uint16_t, const swf::DefineShape3*> shapes;
    std::string bubbleName, hotspotName;
    const swf::DefineSprite *bubbleSprite = nullptr, *hotspotSprite = nullptr;
    for (const swf::Tag& t : file.tags) {
        if (const auto* s = t.as<swf::DefineSprite>()) sprites[s->id] = s;
        if (const auto* s = t.as<swf::DefineShape3>()) shapes[s->id] = s;
        const auto* place = t.as<swf::PlaceObject2>();
        if (!place || !place->name || !place->characterId) continue;
        if (place->name->rfind("tb", 0) == 0)
            bubbleName = *place->name, bubbleSprite = sprites[*place->characterId];
        if (place->name->rfind("hot", 0) == 0)
            hotspotName = *place->name, hotspotSprite = sprites[*place->characterId];
    }
    ASSERT_TRUE(bubbleSprite) << "no bubble sprite placed";
    ASSERT_TRUE(hotspotSprite) << "no hotspot sprite placed";
    EXPECT_EQ(bubbleName.substr(2), hotspotName.substr(3)) << "the bubble and the hotspot start apart";
    // Per frame of a sprite, the placed shapes' solid fills and lines.
    const auto placedStyles = [&](const swf::DefineSprite& sprite) {
        std::vector<std::vector<swf::Rgba>> fills(1), lines(1);
        for (const swf::Tag& t : sprite.tags) {
            if (t.is<swf::ShowFrame>()) fills.emplace_back(), lines.emplace_back();
            const auto* place = t.as<swf::PlaceObject2>();
            if (!place || !place->characterId || !shapes.count(*place->characterId)) continue;
            for (const swf::FillStyle& f : shapes[*place->characterId]->shape.fills)
                if (f.type == swf::FillType::Solid) fills.back().push_back(f.color);
            for (const swf::LineStyle& l : shapes[*place->characterId]->shape.lines)
                lines.back().push_back(l.color);
        }
        return std::pair{fills, lines};
    };
    std::vector<int> bodyAlphas;
    for (const auto& frame : placedStyles(*bubbleSprite).first)
        for (const swf::Rgba& c : frame)
            if (c.r == kBubbleBody[0] && c.g == kBubbleBody[1] && c.b == kBubbleBody[2])
                bodyAlphas.push_back(c.a);
    std::string alphas;
    for (int a : bodyAlphas) alphas += " " + std::to_string(a);
    EXPECT_GE(bodyAlphas.size(), 5u) << "the bubble does not build up:" << alphas;
    EXPECT_TRUE(!bodyAlphas.empty() && bodyAlphas.front() < 255 && bodyAlphas.back() == 255 &&
                std::is_sorted(bodyAlphas.begin(), bodyAlphas.end()))
        << "the body does not rise to its colour:" << alphas;
    bool redLine = false;
    for (const auto& frame : placedStyles(*hotspotSprite).second)
        for (const swf::Rgba& c : frame) redLine = redLine || (c.r == 0xFF && c.g == 0x20 && c.b == 0x20);
    EXPECT_TRUE(redLine) << "the hotspot draws no line in its colour";

    // Ruffle: a picture every few tenths of a second once the movie has stopped on frame 2, over
    // more than one pulse of the outline.
    json steps = json::array({{{"wait", 1500}}});
    constexpr int kShots = 10;
    for (int i = 0; i < kShots; ++i) {
        steps.push_back({{"screenshot", home.path("movie" + std::to_string(i) + ".png")}});
        steps.push_back({{"wait", 300}});
    }
    test::playJob({{"swf", movie}, {"width", kW}, {"height", kH}, {"steps", steps}}, home.path("job.json"));
    std::vector<Picture> played;
    for (int i = 0; i < kShots; ++i)
        played.push_back({test::rgbPixels(home.path("movie" + std::to_string(i) + ".png"))});
    for (const Picture& p : played) ASSERT_TRUE(p.whole()) << "a stage picture is missing";
    int reddest = 0, faintest = 0;
    std::string rednesses;
    for (int i = 0; i < kShots; ++i) {
        const int r = outlineRedness(played[std::size_t(i)], hot);
        rednesses += " " + std::to_string(r);
        if (r > outlineRedness(played[std::size_t(reddest)], hot)) reddest = i;
        if (r < outlineRedness(played[std::size_t(faintest)], hot)) faintest = i;
    }
    const Picture& best = played[std::size_t(reddest)];
    const std::string bestPng = home.path("movie" + std::to_string(reddest) + ".png");
    const std::string sideBySide = std::string(TAVLO_ARTIFACTS) + "/editor_movie_side_by_side.png";
    EXPECT_EQ(test::runCommand("ffmpeg -loglevel error -y -i '" + canvasPng + "' -i '" + bestPng +
                               "' -filter_complex '[0:v]pad=iw+8:ih:0:0:white[c];[c][1:v]hstack' '" +
                               sideBySide + "'"),
              0);

    EXPECT_GE(outlineRedness(best, hot), 100) << "the movie shows no red outline:" << rednesses;
    EXPECT_GE(outlineRedness(best, hot) - outlineRedness(played[std::size_t(faintest)], hot), 40)
        << "the outline does not pulse:" << rednesses;
    // Only an outline: inside it the frame shows as on the canvas.
    const int cx = (hot[0] + hot[2]) / 2, cy = (hot[1] + hot[3]) / 2;
    for (const Picture& p : played)
        EXPECT_LE(distance(p.at(cx, cy), shownCanvas.at(cx, cy)), 12)
            << "inside the hotspot: " << text(p.at(cx, cy)) << ", the canvas "
            << text(shownCanvas.at(cx, cy));

    // The bubble at rest, where the canvas has it: its body's box agrees within the outline and
    // anti-aliasing, and most of the body shows (the player draws the text with fonts of its own).
    const auto [canvasBubble, canvasPixels] = shownCanvas.where(kBubbleBody);
    const auto [movieBubble, moviePixels] = played.back().where(kBubbleBody);
    ASSERT_GT(canvasPixels, 200) << "no bubble on the canvas";
    EXPECT_GE(canvasBubble[0], 0);
    EXPECT_TRUE(canvasBubble[2] < hot[0] || canvasBubble[3] < hot[1]) << "the bubble covers the hotspot";
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(movieBubble[std::size_t(i)] - canvasBubble[std::size_t(i)]), 3)
            << "the bubble's body: the movie " << text(movieBubble) << ", the canvas " << text(canvasBubble);
    EXPECT_GE(moviePixels * 10, canvasPixels * 8)
        << moviePixels << " of the canvas's " << canvasPixels << " body pixels in the movie";
}

} // namespace
} // namespace tavlo::movie
