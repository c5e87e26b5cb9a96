// Hotspots, frame effects, zoom and chapters made in the editor as a user makes them, on a real
// recording: Alt+H turns a frame into a stop frame, "矩形" comes from 风格's hotspot list and a handle
// dragged on the canvas sizes it; "专业风格" takes a go-to frame, refuses a script link and keeps a
// web link, and gives the frame a one-second "淡入" through "渐近周期"; Alt+X twice leaves no zoom;
// Alt+R adds a chapter and Ctrl+Alt+arrows step between chapters; in preview the fade passes through
// in-between colours and a click on the hotspot goes to its frame; Ctrl+S keeps everything, and the
// program reopened shows and saves the same.
#include "core/file_util.h"
#include "tests/app/x11/canvas_pictures.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

namespace tavlo {
namespace {

using nlohmann::json;
using test::waitFor;

constexpr int kW = 320, kH = 240; // the recorded area, shown at 100 % in the screen's corner

using test::Box;
using test::Rgb;

class AnnotationEditorGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        test::prepareHome(home);
        scene = home.path("work/scene.tavlo");
        ASSERT_EQ(test::recordWindowScene(display, scene, kW, kH), 0);
        ASSERT_GE(frameInfo().size(), 8u) << "the recording is too short for the scenario";
        // Frame 5 holds long enough to be seen after the hotspot's jump, frame 7 is the next chapter,
        // and frame 8's fade-out makes 3 s the project's last effect duration (so that "渐近周期"
        // has something to change).
        const std::string script = home.path("scene.json");
        std::ofstream(script) << R"({"tavloEdits": 1, "frames": [
            {"frame": 5, "displayTime": 4},
            {"frame": 7, "chapter": {"title": "Details"}},
            {"frame": 8, "effect": {"kind": "淡出", "duration": 3}}]})";
        ASSERT_EQ(display.run(std::string(TAVLO_BINARY) + " edits apply " + scene + " " + script + " >/dev/null"), 0);
    }

    std::string tavlo(const std::string& args) { return desktop.output(std::string(TAVLO_BINARY) + " " + args); }
    json exported() { return json::parse(tavlo("edits export " + scene + " --by number")); }
    json frameInfo() { return json::parse(tavlo("info --frames " + scene))["frames"]; }
    // The entry of frame `number` in an export, null when the frame has no edits.
    static json entryOf(const json& script, int number) {
        for (const json& f : script["frames"])
            if (f.value("frame", 0) == number) return f;
        return nullptr;
    }
    static json partOf(const json& script, int number, const char* part) {
        const json entry = entryOf(script, number);
        return entry.is_object() && entry.contains(part) ? entry[part] : json(nullptr);
    }
    // Ctrl+S, then the export once `saved` holds for it.
    json saveUntil(const std::string& win, const std::function<bool(const json&)>& saved) {
        keys(win, "ctrl+s");
        json script;
        const bool reached = waitFor([&] {
            script = exported();
            return saved(script);
        });
        EXPECT_TRUE(reached) << "the save did not reach the file: " << script.dump();
        return script;
    }

    std::string window(const std::string& title) { return desktop.newWindow(title); }
    bool shown(const std::string& title) { return desktop.shown(title); }
    bool gone(const std::string& title) {
        return waitFor([&] { return !shown(title); });
    }
    void keys(const std::string& win, const std::string& k) { desktop.keys(win, k); }
    static std::string repeat(const std::string& key, int times) {
        std::string out;
        for (int i = 0; i < times; ++i) out += key + " ";
        return out;
    }
    void type(const std::string& text) { display.run("xdotool type --delay 40 '" + text + "'"); }
    std::string canvasTitle(int number) { return "scene Tavlo 帧 # " + std::to_string(number); }
    bool showsFrame(int number) {
        return waitFor([&] { return shown(canvasTitle(number)); });
    }
    void mouse(const std::string& win, int x, int y, const std::string& then = "") {
        display.run("xdotool mousemove --window " + win + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                    then);
    }

    // Whether two canvas pictures agree everywhere but on the edges of `box`: the selection frame
    // outside them, the outline (up to its thickness) inside.
    bool sameOutside(const std::string& a, const std::string& b, const Box& box) const {
        if (!pictures.whole(a) || !pictures.whole(b)) return false;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool nearX = x >= box[0] - 4 && x <= box[2] + 4, nearY = y >= box[1] - 4 && y <= box[3] + 4;
                const bool onEdge = nearX && nearY && (x <= box[0] + 8 || x >= box[2] - 8 || y <= box[1] + 8 ||
                                                       y >= box[3] - 8);
                if (!onEdge && pictures.pixel(a, x, y) != pictures.pixel(b, x, y)) return false;
            }
        return true;
    }
    static std::string text(Rgb c) {
        return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    }
    static Box rectOf(const json& hotspot) {
        return {hotspot["rect"][0].get<int>(), hotspot["rect"][1].get<int>(), hotspot["rect"][2].get<int>(),
                hotspot["rect"][3].get<int>()};
    }

    test::TempHome home;
    test::XvfbDisplay display{1024, 700};
    test::GuiDesktop desktop{display, home};
    test::CanvasPictures pictures{display, home, kW, kH};
    std::string scene;
};

TEST_F(AnnotationEditorGui, HotspotEffectZoomAndChapterMadeInTheDialogsAreKeptAndPlay) {
    test::GuiSession session(scene);
    const std::string win = window("scene - Tavlo");
    ASSERT_FALSE(win.empty()) << "no edit window";
    display.run("xdotool windowmove --sync " + win + " 400 0");
    ASSERT_TRUE(showsFrame(1));
    const std::string canvas = window(canvasTitle(1));
    ASSERT_FALSE(canvas.empty());

    // Alt+H on frame 2: a hotspot that holds the movie, so the display time reads "停止".
    keys(canvas, "Right");
    ASSERT_TRUE(showsFrame(2));
    keys(win, "alt+h");
    desktop.shot("annotation_hotspot_added");
    json saved = saveUntil(win, [&](const json& s) { return partOf(s, 2, "hotspot").is_object(); });
    EXPECT_EQ(frameInfo()[1]["displayTime"], 0) << "the hotspot frame does not stop the movie";

    // "风格": after the bubble styles and their three colour buttons comes the hotspot list; "矩形"
    // is its sixth kind.
    keys(win, "alt+s");
    const std::string style = window("风格");
    ASSERT_FALSE(style.empty()) << "no style dialog";
    keys(style, "Tab Tab Tab Tab Home " + repeat("Down", 5));
    desktop.shot("annotation_style_rectangle");
    keys(style, "Return");
    ASSERT_TRUE(gone("风格"));
    saved = saveUntil(win, [&](const json& s) { return partOf(s, 2, "hotspot").value("kind", "") == "矩形"; });
    const Box placed = rectOf(partOf(saved, 2, "hotspot"));

    // The canvas shows it where the file has it: the outline and its selection frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const Box drawn = pictures.differing(pictures.bare(scene, 2), pictures.grab());
    ASSERT_GE(drawn[2], drawn[0]) << "no hotspot on the canvas";
    for (int i = 0; i < 4; ++i)
        EXPECT_LE(std::abs(drawn[std::size_t(i)] - placed[std::size_t(i)]), 4)
            << "edge " << i << ": drawn at " << drawn[std::size_t(i)] << ", saved at " << placed[std::size_t(i)];

    // The canvas's first press brings its one-time tip; then the bottom-right handle is dragged.
    mouse(canvas, kW - 5, kH - 5, "click 1");
    const std::string tip = window("Tavlo 预览窗口");
    ASSERT_FALSE(tip.empty()) << "no canvas tip";
    desktop.shot("annotation_canvas_tip");
    keys(tip, "Return");
    ASSERT_TRUE(gone("Tavlo 预览窗口"));
    constexpr int dx = 60, dy = 40;
    mouse(canvas, placed[2], placed[3], "mousedown 1");
    for (int step = 1; step <= 5; ++step)
        mouse(canvas, placed[2] + step * dx / 5, placed[3] + step * dy / 5);
    mouse(canvas, placed[2] + dx, placed[3] + dy, "mouseup 1");
    desktop.shot("annotation_hotspot_dragged");
    const Box sized{placed[0], placed[1], placed[2] + dx, placed[3] + dy};
    saved = saveUntil(win, [&](const json& s) { return rectOf(partOf(s, 2, "hotspot")) != placed; });
    EXPECT_EQ(rectOf(partOf(saved, 2, "hotspot")), sized) << "the drag did not move the bottom-right corner";

    // "专业风格" from 风格's "专业...": back from the style list the keys pass 隐藏 and 取消 first.
    keys(win, "alt+s");
    const std::string shortStyle = window("风格");
    ASSERT_FALSE(shortStyle.empty());
    keys(shortStyle, repeat("shift+Tab", 3) + "space");
    const std::string pro = window("专业风格");
    ASSERT_FALSE(pro.empty()) << "专业... did not open 专业风格";
    desktop.shot("annotation_professional_style");
    // Backwards from the style list: 取消, 确定, the eight enabled fields of the frame effect group,
    // then the hotspot group's from "显示直到帧" up to "转到帧". Go-to frame 5.
    keys(pro, repeat("shift+Tab", 17) + "space Tab ctrl+a 5");
    // A script link is refused when the field is left; it stays there, to be typed over.
    keys(pro, "Tab Tab Tab Tab");
    type("javascript:alert(1)");
    keys(pro, "Tab");
    const std::string refusal = window("URL / 命令");
    ASSERT_FALSE(refusal.empty()) << "the script link was not refused";
    desktop.shot("annotation_link_refused");
    keys(refusal, "Return");
    ASSERT_TRUE(gone("URL / 命令"));
    // The keys are on the field after it ("鼠标移过热点时动画"): back into the address, then the box.
    keys(pro, "shift+Tab");
    type("https://example.org/");
    keys(pro, "shift+Tab shift+Tab space");
    EXPECT_FALSE(shown("URL / 命令")) << "a web link was refused";
    // Forward to the frame effect list: "淡入", then "更多.." for its duration.
    keys(pro, repeat("Tab", 11) + "Down Tab space");
    const std::string duration = window("渐近周期");
    ASSERT_FALSE(duration.empty()) << "更多.. did not open 渐近周期";
    desktop.shot("annotation_effect_duration");
    keys(duration, "ctrl+a 1 Return");
    ASSERT_TRUE(gone("渐近周期"));
    desktop.shot("annotation_professional_filled");
    // Off the "更多.." button, Return takes 确定; in 风格 the keys are back on "专业...", one step
    // after "确定".
    keys(pro, "shift+Tab Return");
    ASSERT_TRUE(gone("专业风格"));
    keys(shortStyle, "shift+Tab Return");
    ASSERT_TRUE(gone("风格"));
    saved = saveUntil(win, [&](const json& s) { return partOf(s, 2, "effect").is_object(); });
    const json hotspot = partOf(saved, 2, "hotspot");
    EXPECT_EQ(hotspot["goTo"], 5);
    EXPECT_EQ(hotspot["link"], json({{"url", "https://example.org/"}, {"target", ""}}));
    EXPECT_EQ(hotspot["kind"], "矩形");
    EXPECT_EQ(rectOf(hotspot), sized);
    EXPECT_EQ(partOf(saved, 2, "effect"), json({{"kind", "淡入"}, {"duration", 1}}));

    // Alt+X on frame 3 zooms to the current area; again, and the zoom is gone.
    keys(canvas, "Right");
    ASSERT_TRUE(showsFrame(3));
    keys(win, "alt+x");
    saved = saveUntil(win, [&](const json& s) { return partOf(s, 3, "zoom").is_object(); });
    desktop.shot("annotation_zoom_on");
    EXPECT_EQ(partOf(saved, 3, "effect").value("kind", ""), "缩放到区域") << saved.dump();
    keys(win, "alt+x");
    saved = saveUntil(win, [&](const json& s) { return partOf(s, 3, "zoom").is_null(); });
    EXPECT_TRUE(partOf(saved, 3, "effect").is_null()) << "the second Alt+X left an effect: " << saved.dump();

    // Alt+R on frame 2: "Intro", confirmed with Return; the chapter index is off, so the tip comes.
    keys(canvas, "Left");
    ASSERT_TRUE(showsFrame(2));
    keys(win, "alt+r");
    const std::string chapter = window("编辑章节标题");
    ASSERT_FALSE(chapter.empty()) << "no chapter dialog";
    type("Intro");
    desktop.shot("annotation_chapter");
    keys(chapter, "Return");
    const std::string indexTip = window("添加章节索引...");
    ASSERT_FALSE(indexTip.empty()) << "no chapter index tip";
    desktop.shot("annotation_chapter_tip");
    keys(indexTip, "Return");
    ASSERT_TRUE(gone("添加章节索引..."));
    ASSERT_TRUE(gone("编辑章节标题"));
    // Ctrl+Alt+→ goes on to the next chapter, Ctrl+Alt+← comes back to this one.
    keys(canvas, "ctrl+alt+Right");
    EXPECT_TRUE(showsFrame(7)) << "Ctrl+Alt+→ did not reach the next chapter";
    keys(canvas, "ctrl+alt+Left");
    ASSERT_TRUE(showsFrame(2)) << "Ctrl+Alt+← did not come back to the new chapter";

    // Preview from frame 2: the picture comes out of black over a second. The probe is the
    // brightest point of the picture away from the hotspot.
    const std::string bare = pictures.bare(scene, 2);
    int px = 0, py = 0, best = -1;
    for (int y = 0; y < kH; y += 2)
        for (int x = 0; x < kW; x += 2) {
            if (x > sized[0] - 10 && x < sized[2] + 10 && y > sized[1] - 10 && y < sized[3] + 10) continue;
            const Rgb c = pictures.pixel(bare, x, y);
            if (c[0] + c[1] + c[2] > best) best = c[0] + c[1] + c[2], px = x, py = y;
        }
    const Rgb atRest = pictures.pixel(bare, px, py), black{0, 0, 0};
    ASSERT_GT(test::CanvasPictures::distance(atRest, black), 100) << "no bright probe in the picture";
    keys(canvas, "alt+p");
    std::vector<Rgb> seen;
    for (int i = 0; i < 20 && (seen.empty() || test::CanvasPictures::distance(seen.back(), atRest) > 12); ++i)
        seen.push_back(pictures.pixel(pictures.grab(), px, py));
    desktop.shot("annotation_preview");
    bool between = false;
    std::string colours;
    for (const Rgb& c : seen) {
        between = between || (test::CanvasPictures::distance(c, black) > 15 && test::CanvasPictures::distance(c, atRest) > 15);
        colours += " " + text(c);
    }
    EXPECT_TRUE(between) << "no in-between colour at " << px << "," << py << ": at rest " << text(atRest)
                         << ", seen" << colours;
    EXPECT_LE(test::CanvasPictures::distance(seen.back(), atRest), 12) << "the fade did not end on the picture: seen" << colours;
    EXPECT_TRUE(shown(canvasTitle(2))) << "the stop frame did not hold the preview";

    // A click on the hotspot goes to its frame 5.
    mouse(canvas, (sized[0] + sized[2]) / 2, (sized[1] + sized[3]) / 2, "click 1");
    EXPECT_TRUE(showsFrame(5)) << "the hotspot's click did not go to frame 5";
    desktop.shot("annotation_preview_frame5");
    keys(canvas, "space");
    ASSERT_TRUE(showsFrame(2)) << "stopping the preview did not come back to its start";

    // Saved and reopened: the canvas draws the hotspot where it was (its outline pulses, so only
    // where it is drawn is compared there), and the program holds every value: Alt+H takes the
    // hotspot off and puts it back with them, and the saves write exactly the edits of before.
    const json before = saveUntil(win, [&](const json& s) { return partOf(s, 2, "chapter").is_object(); });
    EXPECT_EQ(partOf(before, 2, "chapter"), json({{"title", "Intro"}, {"maximiseList", false}}));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string shownBefore = pictures.grab();
    ASSERT_TRUE(session.end()) << "the program did not end in order";

    test::GuiSession again(scene);
    const std::string reopened = window("scene - Tavlo");
    ASSERT_FALSE(reopened.empty());
    display.run("xdotool windowmove --sync " + reopened + " 400 0");
    ASSERT_TRUE(showsFrame(1));
    const std::string canvas2 = window(canvasTitle(1));
    keys(canvas2, "Right");
    ASSERT_TRUE(showsFrame(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    desktop.shot("annotation_reopened");
    const std::string shownAgain = pictures.grab();
    EXPECT_EQ(pictures.differing(bare, shownAgain), pictures.differing(bare, shownBefore)) << "the hotspot moved";
    const Box changed = pictures.differing(shownAgain, shownBefore);
    EXPECT_TRUE(sameOutside(shownAgain, shownBefore, sized))
        << "the reopened canvas differs in " << changed[0] << "," << changed[1] << "-" << changed[2] << "," << changed[3];
    EXPECT_EQ(exported(), before);
    keys(reopened, "alt+h");
    saveUntil(reopened, [&](const json& s) { return partOf(s, 2, "hotspot").is_null(); });
    EXPECT_NE(frameInfo()[1]["displayTime"], 0) << "the frame still stops without its hotspot";
    keys(reopened, "alt+h");
    EXPECT_EQ(saveUntil(reopened, [&](const json& s) { return partOf(s, 2, "hotspot").is_object(); }), before);
    EXPECT_EQ(frameInfo()[1]["displayTime"], 0);
    EXPECT_TRUE(again.end());
}

} // namespace
} // namespace tavlo
