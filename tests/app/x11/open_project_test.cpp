// Opening a project from the command line, as a user does: the editor holds the file it opened,
// so a second session asks before opening it too; a damaged project leaves its ".keyframes" side
// file when the program ends (here by SIGTERM, as at logout).
#include "project/offset_table.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "tests/support/temp_home.h"
#include "tests/app/x11/gui_session.h"
#include "tests/support/xvfb.h"

#include <chrono>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace tavlo {
namespace {

using test::waitFor;
using Session = test::GuiSession;

class OpenProjectGui : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(display.ok());
        test::prepareHome(home);
        project::Project p;
        path = test::savedRecording(home.path("work"), p, 4, false);
        ASSERT_FALSE(path.empty());
        editorTitle = path.substr(path.rfind('/') + 1);
        editorTitle = editorTitle.substr(0, editorTitle.rfind('.')) + " - Tavlo";
    }
    std::set<std::string> windows(const std::string& title) { return desktop.windows(title); }
    std::string newWindow(const std::string& title) { return desktop.newWindow(title); }
    void type(const std::string& window, const std::string& keys) { desktop.keys(window, keys); }
    void shot(const std::string& name) { EXPECT_EQ(desktop.shot(name), 0); }

    test::TempHome home;
    test::XvfbDisplay display{1024, 700};
    test::GuiDesktop desktop{display, home};
    std::string path;
    std::string editorTitle; // the edit window of the project: "name - Tavlo"
};

TEST_F(OpenProjectGui, ASecondSessionAsksBeforeOpeningAHeldProjectAndNoLeavesItClosed) {
    Session first(path);
    // The first session opens the project in the editor.
    const std::string held = newWindow(editorTitle);
    ASSERT_FALSE(held.empty()) << "the first session opened no editor";

    // The editor gave the hot keys back, so the second session goes straight to its question.
    Session second(path);
    const std::string question = newWindow("Tavlo");
    ASSERT_FALSE(question.empty()) << "the second session did not ask";
    shot("open_project_in_use");
    type(question, "n"); // "No"
    ASSERT_TRUE(waitFor([&] { return !windows("Tavlo").count(question); })) << "the question stayed";
    // No: the second session's recorder window stays and opens nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(windows(editorTitle), std::set<std::string>{held}) << "the second session opened the held project";
    EXPECT_FALSE(newWindow("Tavlo Studio.*").empty());
}

TEST_F(OpenProjectGui, ADamagedProjectLeavesItsKeyframesFileWhenTheProgramEnds) {
    // No project section: the table's last entry with all its low 32 bits set.
    {
        std::string bytes = *readWholeFile(path);
        const std::size_t last = 8 * (4 + 2);
        for (int i = 0; i < 8; ++i) bytes[last + std::size_t(i)] = char(i < 4 ? 0xFF : 0);
        ASSERT_TRUE(writeFileReplacing(path, bytes));
    }
    const std::string side = project::keyframesPath(path);
    ASSERT_NE(access(side.c_str(), F_OK), 0);
    Session session(path);
    ASSERT_FALSE(newWindow(editorTitle).empty()) << "the damaged project was not opened";
    session.terminate();
    ASSERT_TRUE(session.ended()) << "SIGTERM did not end the program";
    ASSERT_EQ(access(side.c_str(), F_OK), 0) << "no side file";
    // The side file gives the frame size and which frames are key images.
    const auto text = readWholeFile(side);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->substr(0, 6), "64\n48\n");
}

} // namespace
} // namespace tavlo
