/*
 * Tests how desktop-entry Exec lines are split into argument vectors and how the file is placed in
 * them. Also tests collecting the applications offered for a MIME type from several folders of
 * .desktop files. splitExec feeds commandFor, and appsFor reads the files itself.
 */
#include "editor/desktop_apps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace tavlo::editor {
namespace {

namespace fs = std::filesystem;

// Double quotes group words and allow backslash escapes. %f, %F and %U are replaced by the file
// path, even inside an argument, and %% becomes %. Other codes such as %i and %c are dropped.
// Without a file code, the path is appended.
TEST(DesktopApps, ExecIsSplitAsQuotedAndFieldCodesPlaceTheFile) {
    struct Case {
        const char* exec;
        std::vector<std::string> command;
    } cases[] = {
        {"gimp-2.10 %U", {"gimp-2.10", "/t/a b.bmp"}},
        {"\"/opt/my editor/bin\" --new %f", {"/opt/my editor/bin", "--new", "/t/a b.bmp"}},
        {"paint %i %c", {"paint", "/t/a b.bmp"}},                  // other codes dropped, file appended
        {"viewer --file=%f", {"viewer", "--file=/t/a b.bmp"}},     // code inside an argument
        {"tool \"say \\\"hi\\\"\" %F", {"tool", "say \"hi\"", "/t/a b.bmp"}},
        {"echo 100%% %f", {"echo", "100%", "/t/a b.bmp"}},
    };
    for (const Case& c : cases) {
        DesktopApp app{"x", splitExec(c.exec), ""};
        EXPECT_EQ(commandFor(app, "/t/a b.bmp"), c.command) << c.exec;
    }
    // An unclosed quote makes the whole line unusable, giving an empty vector.
    EXPECT_TRUE(splitExec("broken \"quote").empty());
}

TEST(DesktopApps, OnlyShownEntriesForTheKindAreOfferedAndTheFirstFolderWins) {
    // The process id keeps the folder apart from other test runs.
    const fs::path root = fs::temp_directory_path() / ("tavlo-apps-" + std::to_string(::getpid()));
    fs::create_directories(root / "a");
    fs::create_directories(root / "b");
    auto write = [](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
    write(root / "a" / "paint.desktop", "[Desktop Entry]\nName=Paint\nExec=paint %f\nMimeType=image/png;image/bmp;\n");
    write(root / "b" / "paint.desktop", "[Desktop Entry]\nName=Old Paint\nExec=old %f\nMimeType=image/bmp;\n");
    write(root / "b" / "hidden.desktop", "[Desktop Entry]\nName=Hidden\nExec=h %f\nMimeType=image/bmp;\nNoDisplay=true\n");
    write(root / "b" / "text.desktop", "[Desktop Entry]\nName=Text\nExec=t %f\nMimeType=text/plain;\n");
    write(root / "b" / "art.desktop",
          "[Desktop Entry]\nName=Art\nExec=art\nMimeType=image/bmp;\n[Desktop Action New]\nExec=art --new\n");
    // A folder that does not exist is passed without causing an error. Paint from folder a wins
    // over the one in b, and entries with NoDisplay or another MIME type are left out.
    const auto apps = appsFor("image/bmp", {(root / "a").string(), (root / "b").string(), (root / "none").string()});
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[0].name, "Art");
    // Only the main group's Exec is used, not the one under [Desktop Action New]. Having no file
    // code, it gets the path appended.
    EXPECT_EQ(commandFor(apps[0], "/f.bmp"), (std::vector<std::string>{"art", "/f.bmp"}));
    EXPECT_EQ(apps[1].name, "Paint");
    fs::remove_all(root);
}

} // namespace
} // namespace tavlo::editor
