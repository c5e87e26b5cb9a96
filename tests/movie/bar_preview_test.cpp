// The style dialog's preview movie: a temporary "SWF…swf" file holding the bar without scripts,
// gone with its owner.
#include "movie/bar_preview.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>

namespace tavlo::movie {
namespace {

// Counts every action the tags hold: a DoAction's actions, each DefineButton2 condition's actions,
// and, by recursion, the same inside each DefineSprite's own tag list, so a script nested in a
// sprite or button still counts.
int scriptsIn(const std::vector<swf::Tag>& tags) {
    int n = 0;
    for (const swf::Tag& t : tags) {
        if (const auto* d = t.as<swf::DoAction>()) n += int(d->actions.size());
        if (const auto* b = t.as<swf::DefineButton2>())
            for (const auto& c : b->conditions) n += int(c.actions.size());
        if (const auto* s = t.as<swf::DefineSprite>()) n += scriptsIn(s->tags);
    }
    return n;
}

TEST(BarPreview, ATemporaryMovieOfTheBarAloneGoneWithItsOwner) {
    test::TempHome home;
    test::RecordingPrompts prompts;
    // Styles 0 and 5 have bars of different heights (23 and 29 pixels, checked below), so both
    // sizes are exercised with the same options.
    for (int style : {0, 5}) {
        SCOPED_TRACE(style);
        BarPreviewRequest r;
        r.options.barStyle = style;
        r.options.showFullScreen = r.options.showVolume = r.options.showInfoButton = true;
        r.width = 420;
        // The folder is the temporary home, so the file count below sees nothing but what this
        // test wrote.
        r.folder = home.root();
        std::string path;
        {
            std::string error;
            auto file = writeBarPreview(r, prompts, &error);
            ASSERT_TRUE(file) << error;
            path = file->path();
            // The file name must be "SWF", exactly six characters, then ".swf".
            EXPECT_TRUE(std::regex_match(std::filesystem::path(path).filename().string(), std::regex("SWF.{6}\\.swf")))
                << path;
            const swf::SwfFile movie = test::parsedFile(path);
            // Frame sizes are in twips, 20 to a pixel: a width of 420 gives 8400.
            EXPECT_EQ(movie.header.frameSize.xMax.value, 420 * 20);
            // Style 0 gives 23 * 20 = 460 twips, style 5 gives 29 * 20 = 580.
            EXPECT_EQ(movie.header.frameSize.yMax.value, (style == 0 ? 23 : 29) * 20);
            EXPECT_EQ(scriptsIn(movie.tags), 0) << "a still picture of the bar";
            EXPECT_EQ(test::yaswfpProblems(path), "");
            // Only the preview itself is in the folder: no bare name was left behind.
            int files = 0;
            for (const auto& e : std::filesystem::directory_iterator(home.root()))
                files += e.path().filename().string().rfind("SWF", 0) == 0;
            EXPECT_EQ(files, 1);
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << "removed with its owner";
    }
}

TEST(BarPreview, AFolderThatCannotTakeItSaysWhy) {
    test::RecordingPrompts prompts;
    BarPreviewRequest r;
    r.folder = "/nonexistent-folder-of-tavlo";
    std::string error;
    // A folder that does not exist yields no file, and the error text must name the folder.
    EXPECT_FALSE(writeBarPreview(r, prompts, &error));
    EXPECT_NE(error.find("/nonexistent-folder-of-tavlo"), std::string::npos) << error;
}

TEST(BarPreview, TheFullScreenButtonIsTheButtonColourDarkenedToAtMost128) {
    // Each channel drops by the same amount until the lowest reaches 128: 0xC2 is 194, so all drop
    // by 66 and 0xFF becomes 0xBD; 0xC8C8C8 drops by 72 to 0x808080; 0x0080C0 already has a
    // channel under 128 and stays as it is.
    EXPECT_EQ(fullScreenButtonColour(0xFFFFC2), 0xBDBD80u);
    EXPECT_EQ(fullScreenButtonColour(0x0080C0), 0x0080C0u);
    EXPECT_EQ(fullScreenButtonColour(0xC8C8C8), 0x808080u);
}

} // namespace
} // namespace tavlo::movie
