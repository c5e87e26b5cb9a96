// A project whose frame records have an unusable size opens with default frames; the program asks
// for their frame size in "输入目标屏幕大小...", proposing the size found in the image data.
#include "project/offset_table.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlo {
namespace {

using test::waitFor;

// Sets the frame record size stored in the project section of `path` to `size`.
void setRecordSize(const std::string& path, std::uint32_t size) {
    std::string b = *readWholeFile(path);
    auto entry = [&](std::size_t i) {
        std::uint64_t v = 0;
        for (int k = 7; k >= 0; --k) v = (v << 8) | std::uint8_t(b[i * 8 + std::size_t(k)]);
        return v;
    };
    std::size_t i = 1;
    while (entry(i) != 0) ++i;
    const std::size_t at = std::size_t(entry(i + 1)) + 4 + 64 + 131072; // version, view, histogram
    for (int k = 0; k < 4; ++k) b[at + std::size_t(k)] = char((size >> (8 * k)) & 0xFF);
    ASSERT_TRUE(writeFileReplacing(path, b));
}

TEST(DamagedSizeDialog, TheProgramAsksBeforeTheProjectOpens) {
    test::TempHome home;
    test::XvfbDisplay display(1024, 700);
    ASSERT_TRUE(display.ok());
    mkdir(home.path("run").c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", home.path("run").c_str(), 1);
    project::Project p;
    const std::string path = test::savedRecording(home.root(), p, 3, false, 320, 200);
    ASSERT_FALSE(path.empty());
    setRecordSize(path, 600);

    pid_t pid = fork();
    if (pid == 0) {
        execl(TAVLO_BINARY, TAVLO_BINARY, path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto shown = [&](const std::string& title) {
        return display.run("xdotool search --onlyvisible --name '^" + title + "$' >/dev/null 2>&1") == 0;
    };
    const std::string dialog = "输入目标屏幕大小\\.\\.\\.";
    EXPECT_TRUE(waitFor([&] { return shown(dialog); })) << "no size dialog";
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    mkdir(TAVLO_ARTIFACTS, 0755);
    EXPECT_EQ(display.run("ffmpeg -loglevel error -y -f x11grab -video_size 1024x700 -i " +
                          display.display() + " -frames:v 1 " TAVLO_ARTIFACTS "/damaged_size_dialog.png"),
              0);
    // The width field has the focus with its text selected: a new width, then the height.
    display.run(
        "xdotool search --onlyvisible --name '^" + dialog +
        "$' windowfocus %1 type 640 && xdotool key Tab ctrl+a && xdotool type 400 && xdotool key Return");
    EXPECT_TRUE(waitFor([&] { return !shown(dialog); })) << "the dialog stayed";
    // The project is open in the editor, at the size given.
    EXPECT_TRUE(waitFor([&] { return shown("fixture - Tavlo"); })) << "the project did not open";
    EXPECT_TRUE(shown("fixture Tavlo 帧 # 1"));
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
}

} // namespace
} // namespace tavlo
