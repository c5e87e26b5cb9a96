// Effect files: texts typed by hand in the documented field order for each version, read and
// written; failures say so and change nothing.
#include "editor/effect_file.h"
#include "core/file_util.h"
#include "tests/support/recording_prompts.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace tavlo;
using project::BubbleAnimation;

namespace {

// The effects part (flags and durations) and the ten option records, shared by all versions.
constexpr const char* kBody = R"(1
0
75
1
0
0
1
40
0
1
1
0
250
0.000000
1
0
1
0
500
1.500000
1
0
0
1
0
700
0.000000
0
1
1
0
500
0.000000
0
0
1
0
500
0.000000
0
0
1
0
100
0.000000
0
1
0
1
0
500
0.000000
0
1
1
0
1000
0.000000
1
0
)";

const std::string kVersion1 = std::string("1\n") + kBody;
const std::string kVersion2 = std::string("2\n") + kBody + "3\n5\n";
const std::string kVersion3 = std::string("3\n") + kBody + "3\n5\n1\n";

// What the body says, over the defaults.
BubbleAnimation bodySettings() {
    BubbleAnimation a;
    a.fadeIn = 1;
    a.slideHorizontalIn = 0;
    a.entranceDuration = 75;
    a.slideVerticalIn = 1;
    a.zoomIn = 0;
    a.fadeOut = 0;
    a.slideHorizontalOut = 1;
    a.exitDuration = 40;
    a.slideVerticalOut = 0;
    a.zoomOut = 1;
    a.options[0] = {1, 0, 250, 0.0, 1, 0};
    a.options[1] = {1, 0, 500, 1.5, 1, 0};
    a.options[2].version = 0;
    a.options[3] = {1, 0, 700, 0.0, 0, 1};
    a.options[4] = {1, 0, 500, 0.0, 0, 0};
    a.options[5] = {1, 0, 500, 0.0, 0, 0};
    a.options[6] = {1, 0, 100, 0.0, 0, 1};
    a.options[7].version = 0;
    a.options[8] = {1, 0, 500, 0.0, 0, 1};
    a.options[9] = {1, 0, 1000, 0.0, 1, 0};
    return a;
}

// Settings in memory before a load: transitions and text fade that an old file does not hold.
BubbleAnimation before() {
    BubbleAnimation a;
    a.entranceTransition = 9;
    a.exitTransition = 8;
    a.fadeInText = 0;
    a.zoomIn = 1;
    return a;
}

} // namespace

TEST(EffectFile, ReadsEachVersion) {
    struct Case {
        const char* name;
        std::string text;
        int entranceTransition, exitTransition, fadeInText;
    };
    const std::vector<Case> cases = {
        {"version 1 keeps transitions and text fade", kVersion1, 9, 8, 0},
        {"version 2 has transitions", kVersion2, 3, 5, 0},
        {"version 3 has everything", kVersion3, 3, 5, 1},
    };
    for (const Case& c : cases) {
        BubbleAnimation a = before();
        ASSERT_TRUE(editor::parseEffect(c.text, a)) << c.name;
        BubbleAnimation expected = bodySettings();
        expected.entranceTransition = c.entranceTransition;
        expected.exitTransition = c.exitTransition;
        expected.fadeInText = c.fadeInText;
        EXPECT_EQ(a, expected) << c.name;
    }
}

TEST(EffectFile, WritesTheLatestVersion) {
    BubbleAnimation a = bodySettings();
    a.entranceTransition = 3;
    a.exitTransition = 5;
    a.fadeInText = 1;
    a.version = 1; // settings from an old project are written whole
    EXPECT_EQ(editor::formatEffect(a), kVersion3);
}

TEST(EffectFile, RefusedTextsChangeNothing) {
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"version 4", "4\n" + kVersion3.substr(2)},
        {"cut in the records", kVersion3.substr(0, 60)},
        {"version 3 without its text fade", std::string("3\n") + kBody + "3\n5\n"},
        {"a word for a number", "3\nyes\n"},
        {"empty", ""},
    };
    for (const auto& [name, text] : cases) {
        BubbleAnimation a = before();
        EXPECT_FALSE(editor::parseEffect(text, a)) << name;
        EXPECT_EQ(a, before()) << name;
    }
    BubbleAnimation a = before();
    EXPECT_TRUE(editor::parseEffect("0\n", a)); // a file without settings loads nothing
    EXPECT_EQ(a, before());
}

TEST(EffectFile, SaveAndLoadThroughFiles) {
    const std::string folder = testing::TempDir() + "effect_file_test";
    std::filesystem::create_directories(folder);
    const std::string path = editor::effectPath(folder + "/slow fade");
    EXPECT_EQ(path, folder + "/slow fade.tavlo_effect");
    EXPECT_EQ(editor::effectPath(path), path);

    test::RecordingPrompts ui;
    BubbleAnimation saved = bodySettings();
    ASSERT_TRUE(editor::saveEffectFile(path, saved, ui));
    EXPECT_EQ(readWholeFile(path), std::optional<std::string>(editor::formatEffect(saved)));
    BubbleAnimation loaded;
    ASSERT_TRUE(editor::loadEffectFile(path, loaded, ui));
    EXPECT_EQ(loaded, saved);
    EXPECT_TRUE(ui.shown().empty());

    // A damaged file and a missing one: the message, and the settings as they were.
    writeFileReplacing(path, "3\n1\n");
    BubbleAnimation kept = before();
    EXPECT_FALSE(editor::loadEffectFile(path, kept, ui));
    EXPECT_FALSE(editor::loadEffectFile(folder + "/missing.tavlo_effect", kept, ui));
    EXPECT_EQ(kept, before());
    // A folder that does not exist cannot take the file.
    EXPECT_FALSE(editor::saveEffectFile(folder + "/no/such/folder/x.tavlo_effect", saved, ui));
    const std::vector<test::ShownText> shown = ui.shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, "无法载入效果.");
    EXPECT_EQ(shown[1].text, "无法载入效果.");
    EXPECT_EQ(shown[2].text, "无法保存效果.");
    for (const auto& s : shown) EXPECT_EQ(s.title, "Tavlo 错误");
    std::filesystem::remove_all(folder);
}
