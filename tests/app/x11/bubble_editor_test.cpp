// Talk bubbles made in the editor as a user makes them, on a real recording: typed text with a
// pasted Chinese line, "透明面板" from the style dialog, bold and shadow from the font dialog, a tail
// dragged out of the bubble, the style applied to all; a fade entrance plays in preview; Alt+L
// switches the language; Ctrl+S keeps everything and the canvas shows the same bubble reopened.
#include "core/file_util.h"
#include "tests/app/x11/canvas_pictures.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <chrono>
#include <fstream>
#include <thread>

namespace tavlo {
namespace {

using test::waitFor;
using nlohmann::json;

constexpr int kW = 320, kH = 240; // the recorded area, shown at 100 % in the screen's corner

class BubbleEditorGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        test::prepareHome(home);
        scene = home.path("work/scene.tavlo");
        // A scene with a window on a coloured desktop, recorded for two seconds (without the pointer, so
    // that the canvas and `tavlo frame` differ only by the bubble).
        std::thread user([&] {
            display.run("xsetroot -solid '#406080'");
            display.run("timeout 4 xmessage -geometry 200x80+40+60 -fg black -bg '#e0e0d0' 'A window' "
                        ">/dev/null 2>&1 &");
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            for (int i = 0; i < 6; ++i) {
                display.run("xdotool mousemove " + std::to_string(60 + i * 30) + " " + std::to_string(60 + i * 20));
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
        });
        const int recorded = display.run(std::string(TAVLO_BINARY) + " record -o " + scene + " --area 0,0," +
                                         std::to_string(kW) + "," + std::to_string(kH) + " --seconds 2 --rate 5 --no-pointer");
        user.join();
        ASSERT_EQ(recorded, 0);
        display.run("xsetroot -solid black");
    }
    std::string tavlo(const std::string& args) { return desktop.output(std::string(TAVLO_BINARY) + " " + args); }
    json exported() { return json::parse(tavlo("edits export " + scene + " --by number")); }
    json bubbleOf(const json& script, int number) {
        for (const json& f : script["frames"])
            if (f.value("frame", 0) == number && f.contains("bubble")) return f["bubble"];
        return nullptr;
    }
    std::string window(const std::string& title) { return desktop.newWindow(title); }
    bool shown(const std::string& title) { return desktop.shown(title); }
    void keys(const std::string& win, const std::string& k) { desktop.keys(win, k); }
    test::TempHome home;
    test::XvfbDisplay display{1024, 700};
    test::GuiDesktop desktop{display, home};
    test::CanvasPictures pictures{display, home, kW, kH};
    std::string scene;
};

TEST_F(BubbleEditorGui, ABubbleMadeWithTheDialogsIsKeptAndPlays) {
    // Frame 2 gets a fading bubble of the same style from a script, and the project a second
    // language, so that the style change and Alt+L have something to reach.
    const std::string script = home.path("second.json");
    std::ofstream(script) << R"({"tavloEdits": 1, "languages": {"names": ["Deutsch"], "current": null},
        "frames": [{"frame": 2, "displayTime": 3, "bubble": {"text": "Second", "style": "透明面板",
          "position": [160, 195], "colours": {"text": "#000000", "bubble": "#FF2020", "shadow": "#000000"},
          "animation": {"entrance": {"fade": {"on": true}, "slideHorizontal": {"on": false}, "duration": 1}}}}]})";
    ASSERT_EQ(display.run(std::string(TAVLO_BINARY) + " edits apply " + scene + " " + script + " >/dev/null"), 0);

    test::GuiSession session(scene);
    const std::string win = window("scene - Tavlo");
    ASSERT_FALSE(win.empty()) << "no edit window";
    display.run("xdotool windowmove --sync " + win + " 400 0");
    ASSERT_TRUE(waitFor([&] { return shown("scene Tavlo 帧 # 1"); }));

    // Typed text, then a Chinese line pasted from the clipboard.
    display.run("xdotool mousemove --window " + win + " 260 120 click 1");
    display.run("xdotool type --delay 40 'Click here'");
    display.run("xdotool key Return");
    display.run("printf '中文说明' | xclip -selection clipboard");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    display.run("xdotool key ctrl+v");
    desktop.shot("bubble_typed");

    // "风格": the style list has the keys; "透明面板" is the fifth style.
    keys(win, "alt+s");
    const std::string styles = window("风格");
    ASSERT_FALSE(styles.empty()) << "no style dialog";
    keys(styles, "Home Down Down Down Down");
    desktop.shot("bubble_style_dialog");
    keys(styles, "Return");
    ASSERT_TRUE(waitFor([&] { return !shown("风格"); }));

    // The font dialog of that style: bold, shadow, and the look applied to every such bubble.
    keys(win, "ctrl+f");
    const std::string font = window("透明面板 字体");
    ASSERT_FALSE(font.empty()) << "no font dialog";
    keys(font, "Tab Tab space Tab Tab Tab Tab Tab space Tab Tab Tab space");
    const std::string confirm = window("Confirm global style change");
    ASSERT_FALSE(confirm.empty()) << "the global change asked nothing";
    desktop.shot("bubble_font_dialog");
    keys(confirm, "y");
    const std::string done = window("Global style change");
    ASSERT_FALSE(done.empty());
    keys(done, "Return");
    // The keys are back on the button just pressed: step off it, and Return takes "确定".
    keys(font, "shift+Tab Return");
    ASSERT_TRUE(waitFor([&] { return !shown("透明面板 字体"); }));

    // The tail: pressed on the bubble's edge and dragged to the top-left corner of the picture.
    keys(win, "ctrl+s");
    ASSERT_TRUE(waitFor([&] { return !bubbleOf(exported(), 1).is_null(); }));
    const auto [left, top, right, bottom] = pictures.differing(pictures.bare(scene, 1), pictures.grab());
    ASSERT_GT(right, left) << "the bubble is not on the canvas";
    (void)bottom;
    const std::string canvas = window("scene Tavlo 帧 # 1");
    // The canvas's first press brings its one-time tip.
    display.run("xdotool mousemove --window " + canvas + " " + std::to_string(kW - 5) + " " +
                std::to_string(kH - 5) + " click 1");
    const std::string tip = window("Tavlo 预览窗口");
    ASSERT_FALSE(tip.empty()) << "no canvas tip";
    keys(tip, "Return");
    ASSERT_TRUE(waitFor([&] { return !shown("Tavlo 预览窗口"); }));
    display.run("xdotool mousemove --window " + canvas + " " + std::to_string((left + right) / 2) + " " +
                std::to_string(top + 4) + " mousedown 1");
    for (int step = 1; step <= 5; ++step)
        display.run("xdotool mousemove --window " + canvas + " " + std::to_string((left + right) / 2 - step * 10) +
                    " " + std::to_string(top - step * 4));
    display.run("xdotool mousemove --window " + canvas + " 12 10 mouseup 1");
    desktop.shot("bubble_tail");

    // Alt+L: the other language, named in the title; again: back to the default.
    keys(win, "alt+l");
    EXPECT_TRUE(waitFor([&] { return shown("\\[Deutsch\\] scene - Tavlo"); })) << "no language in the title";
    keys(win, "alt+l");
    EXPECT_TRUE(waitFor([&] { return shown("scene - Tavlo"); }));

    keys(win, "ctrl+s");
    json saved;
    ASSERT_TRUE(waitFor([&] {
        saved = exported();
        const json b = bubbleOf(saved, 1);
        return !b.is_null() && !b["tail"].is_null();
    })) << "the tail did not reach the file";
    const json first = bubbleOf(saved, 1), second = bubbleOf(saved, 2);
    EXPECT_EQ(first["text"], "Click here\r\n中文说明");
    EXPECT_EQ(first["style"], "透明面板");
    EXPECT_EQ(first["font"]["weight"], 700);
    EXPECT_EQ(first["shadow"], true);
    EXPECT_LT(first["tail"][0].get<int>(), left);
    EXPECT_EQ(second["font"], first["font"]) << "the style reached the other bubble";
    EXPECT_EQ(second["shadow"], true);
    EXPECT_EQ(saved["languages"]["names"], json::array({"Deutsch"}));

    // Frame 2 in preview: its bubble fades in from the picture to its colour over a second.
    keys(canvas, "Right");
    ASSERT_TRUE(waitFor([&] { return shown("scene Tavlo 帧 # 2"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string bare2 = pictures.bare(scene, 2), rest2 = pictures.grab();
    desktop.shot("bubble_frame2");
    const auto box = pictures.differing(bare2, rest2);
    ASSERT_GT(box[2], box[0]) << "frame 2's bubble is not on the canvas";
    const int px = box[0] + 3, py = box[1] + 3; // inside the panel, away from the text
    const test::Rgb background = pictures.pixel(bare2, px, py), atRest = pictures.pixel(rest2, px, py);
    ASSERT_GT(test::CanvasPictures::distance(background, atRest), 40)
        << "the panel does not show at the probe " << px << "," << py << " of " << box[0] << "," << box[1] << "-"
        << box[2] << "," << box[3];
    keys(canvas, "alt+p");
    std::vector<test::Rgb> seen;
    // Until the bubble stands at rest (the frame lasts 3 s, the fade 1 s).
    for (int i = 0; i < 10 && (seen.empty() || test::CanvasPictures::distance(seen.back(), atRest) > 12); ++i)
        seen.push_back(pictures.pixel(pictures.grab(), px, py));
    desktop.shot("bubble_preview");
    keys(canvas, "space");
    bool between = false;
    for (const auto& c : seen) between = between || (test::CanvasPictures::distance(c, background) > 15 && test::CanvasPictures::distance(c, atRest) > 15);
    std::string colours;
    for (const auto& c : seen)
        colours += " " + std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
    EXPECT_TRUE(between) << "no in-between colour: background " << background[0] << "," << background[1] << ","
                         << background[2] << ", at rest " << atRest[0] << "," << atRest[1] << "," << atRest[2]
                         << ", seen" << colours;
    EXPECT_LE(test::CanvasPictures::distance(seen.back(), atRest), 12) << "the entrance did not end on the bubble's colour";

    // Reopened: the bubble is drawn as before.
    keys(canvas, "Home");
    ASSERT_TRUE(waitFor([&] { return shown("scene Tavlo 帧 # 1"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    const std::string before = pictures.grab();
    ASSERT_TRUE(session.end());
    test::GuiSession again(scene);
    const std::string reopened = window("scene - Tavlo");
    ASSERT_FALSE(reopened.empty());
    display.run("xdotool windowmove --sync " + reopened + " 400 0");
    ASSERT_TRUE(waitFor([&] { return shown("scene Tavlo 帧 # 1"); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    desktop.shot("bubble_reopened");
    EXPECT_TRUE(pictures.grab() == before) << "the reopened canvas differs";
    EXPECT_EQ(bubbleOf(exported(), 1), first);
}

} // namespace
} // namespace tavlo
