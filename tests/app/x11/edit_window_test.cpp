// The editor as a user drives it with keys: a project from the command line opens in the edit
// window and the canvas; arrows, Ctrl+→, Del, Ctrl+B and a typed display time change it; Ctrl+S
// saves; the file read by another program agrees, and a second opening finds the changes. The
// canvas at 100 % shows what `tavlo frame --canvas` writes; Ctrl+D makes the movie.
#include "core/file_util.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "tests/project/recorded_pictures.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/xvfb.h"

#include <chrono>
#include <fstream>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlo {
namespace {

using test::waitFor;
using EditorSession = test::GuiSession;

class EditWindowGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        test::prepareHome(home);
        project::Project p;
        path = test::savedRecording(home.path("work"), p, 12, false, 320, 240);
        ASSERT_FALSE(path.empty());
        name = path.substr(path.rfind('/') + 1);
        name = name.substr(0, name.rfind('.'));
    }
    std::string output(const std::string& command) { return desktop.output(command); }
    std::string window(const std::string& title) { return desktop.newWindow(title); }
    bool shown(const std::string& title) { return desktop.shown(title); }
    void keys(const std::string& win, const std::string& keys) { desktop.keys(win, keys); }
    std::string canvasTitle(int number) { return name + " Tavlo 帧 # " + std::to_string(number); }
    void shot(const std::string& file) { desktop.shot(file); }
    nlohmann::json frames() {
        return nlohmann::json::parse(output(std::string(TAVLO_BINARY) + " info --frames " + path))["frames"];
    }
    // The edit window sits beside the canvas (no window manager places them).
    std::string openEditor(EditorSession&) {
        const std::string win = window(name + " - Tavlo");
        if (!win.empty()) display.run("xdotool windowmove --sync " + win + " 400 0");
        return win;
    }

    test::TempHome home;
    test::XvfbDisplay display{1024, 700};
    test::GuiDesktop desktop{display, home};
    std::string path, name;
};

TEST_F(EditWindowGui, KeysEditTheFramesAndSaveKeepsThem) {
    {
        EditorSession session(path);
        const std::string win = openEditor(session);
        ASSERT_FALSE(win.empty()) << "no edit window";
        ASSERT_TRUE(shown(canvasTitle(1)));
        keys(win, "Right Right");
        ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(3)); })) << "→ did not step";
        // Del marks frame 3; Ctrl+B from there to frame 5 spreads the mark (both ends).
        keys(win, "Delete ctrl+b Right Right ctrl+b");
        ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(5)); }));
        // Nothing is edited after frame 5: Ctrl+→ goes to the last frame.
        keys(win, "ctrl+Right");
        ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(12)); })) << "Ctrl+→ did not search to the end";
        // A typed display time on frame 12, then Ctrl+S.
        keys(win, "alt+p space"); // preview starts, and Space stops it where it began
        ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(12)); })) << "preview did not return to its start";
        keys(win, "Home End");
        // The display-time box, where the window lays it out.
        display.run("xdotool mousemove --window " + win + " 130 282 click --repeat 3 1");
        display.run("xdotool type 250");
        display.run("xdotool key Return");
        shot("editor_keys");
        keys(win, "ctrl+s");
        ASSERT_TRUE(waitFor([&] {
            const auto f = frames();
            return f.size() == 12 && f[11]["displayTime"] == 250;
        })) << "the save did not reach the file";
        const auto f = frames();
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(f[std::size_t(i)]["deleted"], i >= 2 && i <= 4) << "frame " << i + 1;
        EXPECT_TRUE(f[11]["displayTimeSet"]);
        EXPECT_FALSE(f[11]["quickMarks"].empty()) << "the recent edit was not kept";
        EXPECT_TRUE(session.end()) << "SIGTERM did not end the program in order";
    }
    // Opened again: the recent edits came back with the file (Ctrl+Shift+← goes to one of them).
    EditorSession again(path);
    const std::string win = openEditor(again);
    ASSERT_FALSE(win.empty());
    keys(win, "ctrl+shift+Left");
    EXPECT_TRUE(waitFor([&] {
        for (int n : {3, 4, 5, 12})
            if (shown(canvasTitle(n))) return true;
        return false;
    })) << "no recent edit after reopening";
}

TEST_F(EditWindowGui, TheCanvasAtFullSizeShowsWhatTavloFrameWrites) {
    EditorSession session(path);
    const std::string win = openEditor(session);
    ASSERT_FALSE(win.empty());
    keys(win, "Right Right Right");
    ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(4)); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    shot("editor_canvas");
    const std::string grabbed = home.path("grabbed.rgb"), written = home.path("written.png"),
                      expected = home.path("expected.rgb");
    // The canvas is the window at the screen's corner, 320 × 240 at 100 %.
    ASSERT_EQ(display.run("ffmpeg -loglevel error -y -f x11grab -video_size 320x240 -i " + display.display() +
                          "+0,0 -frames:v 1 -f rawvideo -pix_fmt rgb24 " + grabbed),
              0);
    ASSERT_EQ(display.run(std::string(TAVLO_BINARY) + " frame " + path + " 4 -o " + written + " --canvas"), 0);
    ASSERT_EQ(display.run("ffmpeg -loglevel error -y -i " + written + " -f rawvideo -pix_fmt rgb24 " + expected), 0);
    const auto a = readWholeFile(grabbed), b = readWholeFile(expected);
    ASSERT_TRUE(a && b);
    ASSERT_EQ(a->size(), b->size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < a->size(); ++i) differing += (*a)[i] != (*b)[i];
    EXPECT_EQ(differing, 0u) << "the canvas differs from tavlo frame --canvas";
}

TEST_F(EditWindowGui, CtrlDMakesTheMovieOfTheEditedFramesBesideTheProject) {
    EditorSession session(path);
    const std::string win = openEditor(session);
    ASSERT_FALSE(win.empty());
    keys(win, "Right Delete ctrl+d");
    const std::string movie = path.substr(0, path.rfind('.')) + ".swf";
    ASSERT_TRUE(waitFor([&] { return access(movie.c_str(), F_OK) == 0; }, 30000)) << "no movie";
    // The tip after a creation says how to see it.
    ASSERT_TRUE(waitFor([&] { return shown("Viewing your demo..."); }, 30000));
    shot("editor_created");
    // A parser nobody here wrote reads the movie whole.
    std::string checker = __FILE__;
    checker = checker.substr(0, checker.rfind("/app/x11/")) + "/e2e/check_swf.py";
    EXPECT_EQ(display.run("/usr/bin/python3 '" + checker + "' '" + movie + "'"), 0);
    EXPECT_TRUE(session.end());
}

// The movie made by Ctrl+D, played by a player nobody here wrote: the frames marked deleted are
// not in it, and a frame given a long display time holds. Frame k of the recording paints a square
// of its own colour, so the stage shows which frame plays.
TEST_F(EditWindowGui, CtrlDsMoviePlaysWithoutTheDeletedFramesAndHoldsTheTimedOne) {
    const std::string pictures = test::recordPictures(home, 10);
    EditorSession session(pictures);
    const std::string win = window("pictures - Tavlo");
    ASSERT_FALSE(win.empty());
    display.run("xdotool windowmove --sync " + win + " 400 0");
    // Frames 2..6 marked deleted (Del, then Ctrl+B at both ends), frame 7 held for 5 s.
    keys(win, "Right Delete ctrl+b Right Right Right Right ctrl+b Right");
    ASSERT_TRUE(waitFor([&] { return shown("pictures Tavlo 帧 # 7"); }));
    display.run("xdotool mousemove --window " + win + " 130 282 click --repeat 3 1");
    display.run("xdotool type 500");
    display.run("xdotool key Return");
    keys(win, "ctrl+d");
    const std::string movie = home.path("pictures.swf");
    ASSERT_TRUE(waitFor([&] { return shown("Viewing your demo..."); }, 30000)) << "no movie";
    EXPECT_TRUE(session.end());

    // Square k first shows on frame k + 1: squares 1..5 on the deleted frames 2..6, square 6 on
    // frame 7, square 7 on frame 8. The stage is sampled every few tenths of a second; the checks
    // go by what was seen in order, not by when, so a slow player cannot fail them.
    // Each point lies where no later square of frames up to 8 covers it.
    const auto corner = [](int k, bool topLeft) {
        const project::PixelRect r = test::recordedRect(k);
        return topLeft ? nlohmann::json::array({r.left + 1, r.top + 1}) : nlohmann::json::array({r.right - 2, r.bottom - 2});
    };
    const nlohmann::json points = nlohmann::json::array({corner(1, true), corner(6, false), corner(7, false)});
    nlohmann::json steps = nlohmann::json::array();
    constexpr int kSamples = 40;
    for (int i = 0; i < kSamples; ++i) {
        steps.push_back({{"wait", 150}});
        steps.push_back({{"pixels", "s" + std::to_string(i)}, {"points", points}});
    }
    steps.push_back({{"screenshot", std::string(TAVLO_ARTIFACTS) + "/ctrl_d_movie_end.png"}});
    const nlohmann::json job = {{"swf", movie}, {"width", test::kPictureWidth}, {"height", test::kPictureHeight},
                                {"steps", steps}};
    const std::string jobPath = home.path("job.json"), out = home.path("played.json");
    std::ofstream(jobPath) << job.dump();
    std::string player = __FILE__;
    player = player.substr(0, player.rfind("/app/x11/")) + "/e2e/play.mjs";
    ASSERT_EQ(display.run("node '" + player + "' '" + jobPath + "' >'" + out + "'"), 0);
    const nlohmann::json result = nlohmann::json::parse(readWholeFile(out).value_or("{}"));
    ASSERT_TRUE(result["errors"].empty()) << result.dump();
    const auto shows = [&](int sample, int point, int k) {
        const nlohmann::json& p = result["pixels"]["s" + std::to_string(sample)][point];
        const std::uint32_t want = test::recordedColour(k);
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[c].get<int>() - int((want >> (16 - 8 * c)) & 255)) > 8) return false;
        return true;
    };
    const auto timeOf = [&](int sample) { return result["times"]["s" + std::to_string(sample)].get<int>(); };
    int seventh = -1;
    for (int i = 0; i < kSamples && seventh < 0; ++i) {
        // The deleted frames never show: square 1 comes with square 6, on frame 7.
        EXPECT_FALSE(shows(i, 0, 1) && !shows(i, 1, 6)) << "a deleted frame played at sample " << i << result.dump();
        if (shows(i, 1, 6)) seventh = i;
    }
    ASSERT_GE(seventh, 0) << "frame 7 never played: " << result.dump();
    // Frame 7 holds: 4 s after it came, frame 8 has still not come (it would after 0.5 s).
    bool heldLong = false;
    for (int i = seventh; i < kSamples && timeOf(i) <= timeOf(seventh) + 4000; ++i) {
        EXPECT_FALSE(shows(i, 2, 7)) << "frame 8 came " << timeOf(i) - timeOf(seventh) << " ms after frame 7";
        heldLong = heldLong || timeOf(i) >= timeOf(seventh) + 2500;
    }
    EXPECT_TRUE(heldLong) << "too few samples after frame 7: " << result.dump();
}

// "编辑以..." as a user takes it: the desktop offers its programs for BMP pictures, the user picks
// one, the program changes the picture and saves it; the canvas takes the change as an image edit,
// which Ctrl+S keeps and `tavlo frame` then paints.
TEST_F(EditWindowGui, AProgramChosenByEditWithChangesTheFrame) {
    // A painter program of the desktop: a script that paints the picture's top-left corner red and
    // saves the file as editors do (a new file renamed over the old one).
    const std::string script = home.path("paint.py");
    std::ofstream(script) << R"(import os, struct, sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
offset, = struct.unpack_from("<I", data, 10)
width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
assert bits == 24
stride = (width * 3 + 3) & ~3
for y in range(10):
    row = (abs(height) - 1 - y) if height > 0 else y
    for x in range(20):
        data[offset + row * stride + x * 3: offset + row * stride + x * 3 + 3] = b"\x00\x00\xff"
open(path + ".new", "wb").write(data)
os.rename(path + ".new", path)
)";
    mkdir(home.path("share").c_str(), 0755);
    mkdir(home.path("share/applications").c_str(), 0755);
    std::ofstream(home.path("share/applications/tavlo-test-painter.desktop"))
        << "[Desktop Entry]\nType=Application\nName=Tavlo test painter\nExec=/usr/bin/python3 " << script
        << " %f\nMimeType=image/bmp;\n";
    setenv("XDG_DATA_HOME", home.path("share").c_str(), 1);

    EditorSession session(path);
    unsetenv("XDG_DATA_HOME"); // the program has it; the tests after this one do not
    const std::string win = openEditor(session);
    ASSERT_FALSE(win.empty());
    keys(win, "Right");
    ASSERT_TRUE(waitFor([&] { return shown(canvasTitle(2)); }));
    // The canvas's menu, away from the pointer; "编辑以" asks for the program, the first is ours.
    const std::string canvas = window(canvasTitle(2));
    ASSERT_FALSE(canvas.empty());
    display.run("xdotool mousemove --window " + canvas + " 300 220 click 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display.run("xdotool key w");
    const std::string chooser = window("编辑以");
    ASSERT_FALSE(chooser.empty()) << "no program choice";
    shot("edit_with_choice");
    keys(chooser, "Return");
    // The canvas takes the saved picture within a few polls; the save keeps it.
    ASSERT_TRUE(waitFor(
        [&] {
            keys(win, "ctrl+s");
            return frames()[1]["imageEdit"] == "shown";
        },
        15000))
        << "the outside edit did not reach the frame";
    const std::string png = home.path("edited.png"), rgb = home.path("edited.rgb");
    ASSERT_EQ(display.run(std::string(TAVLO_BINARY) + " frame " + path + " 2 -o " + png), 0);
    ASSERT_EQ(display.run("ffmpeg -loglevel error -y -i " + png + " -f rawvideo -pix_fmt rgb24 " + rgb), 0);
    const auto pixels = readWholeFile(rgb);
    ASSERT_TRUE(pixels && pixels->size() == 320u * 240u * 3u);
    auto at = [&](int x, int y) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(pixels->data()) + (y * 320 + x) * 3;
        return (p[0] << 16) | (p[1] << 8) | p[2];
    };
    EXPECT_EQ(at(0, 0), 0xFF0000);
    EXPECT_EQ(at(19, 9), 0xFF0000);
    EXPECT_NE(at(25, 15), 0xFF0000) << "more than the painted corner changed";
    EXPECT_EQ(frames()[0]["imageEdit"], "none") << "another frame took the edit";
    EXPECT_TRUE(session.end());
}

TEST_F(EditWindowGui, EndingTheProgramWhileAMovieIsMadeLeavesNoPartOfIt) {
    project::Project p;
    mkdir(home.path("long").c_str(), 0755);
    const std::string longPath = test::savedRecording(home.path("long"), p, 600, false, 800, 600);
    ASSERT_FALSE(longPath.empty());
    const std::string base = longPath.substr(0, longPath.rfind('.'));
    EditorSession session(longPath);
    const std::string win = window("fixture - Tavlo");
    ASSERT_FALSE(win.empty());
    keys(win, "ctrl+d");
    EXPECT_TRUE(session.end()) << "SIGTERM did not end the program in order";
    // Either the build was cancelled and took its files with it, or it had finished: no movie is
    // ever left half written.
    std::string checker = __FILE__;
    checker = checker.substr(0, checker.rfind("/app/x11/")) + "/e2e/check_swf.py";
    if (access((base + ".swf").c_str(), F_OK) == 0) {
        EXPECT_EQ(display.run("/usr/bin/python3 '" + checker + "' '" + base + ".swf'"), 0) << "a partial movie";
    } else {
        for (const char* ext : {".txt", "_main.swf", "_fullscreen.swf"})
            EXPECT_NE(access((base + ext).c_str(), F_OK), 0) << base + ext << " was left behind";
    }
}

} // namespace
} // namespace tavlo
