// The talk bubbles' look in "Tavlo.ini": per-style defaults, the default frame and the custom
// colours, and files written before they were kept.
#include "app/state_file.h"

#include "project/settings_block.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

// Sets a value in each kept bubble item (style 3, style 7, the default frame, its font and colour
// slot 5), so the round trip has something to carry in every part.
AppState withBubbleLook() {
    AppState s;
    s.bubbleStyles[3].customised = true;
    s.bubbleStyles[3].font.height = -24;
    s.bubbleStyles[3].textColour = 0x102030;
    s.bubbleStyles[3].bubbleColour = 0xFFFFFF;
    s.bubbleStyles[3].shadow = 1;
    s.bubbleStyles[7].navigation = 1;
    s.bubbleStyles[7].animation = 1;
    s.defaultFrame.bubbleWidth = 6500;
    s.defaultFrame.bubbleStyle = 2;
    s.defaultFrameFont = project::defaultBubbleFont();
    // The default frame font starts from the project's default bubble font, so only the weight is
    // set apart from it.
    s.defaultFrameFont->weight = 700;
    s.customColours[5] = 0x00FF00;
    return s;
}

// The file as written before the bubble items were kept: it ends with the settings block.
std::string withoutBubbleLook(const AppState& s, const std::string& bytes) {
    project::SectionWriter w;
    project::writeSettingsBlock(w, s.annotationDefaults, s.settings, project::SettingsForm::CustomDefaults);
    const std::string block = w.take();
    // rfind takes the last copy of the settings block, because in the old layout that block ends
    // the file; the cut keeps everything up to its last byte.
    const std::size_t at = bytes.rfind(block);
    EXPECT_NE(at, std::string::npos);
    return bytes.substr(0, at + block.size());
}

void expectDefaultLook(const AppState& s) {
    const AppState fresh;
    EXPECT_EQ(s.bubbleStyles, fresh.bubbleStyles);
    // The default frame is compared byte for byte, so every field must match a fresh frame's.
    EXPECT_EQ(std::memcmp(&s.defaultFrame, &fresh.defaultFrame, sizeof s.defaultFrame), 0);
    EXPECT_FALSE(s.defaultFrameFont);
    EXPECT_EQ(s.customColours, fresh.customColours);
}

} // namespace

TEST(StateFileBubbles, StylesDefaultFrameAndColoursRoundTrip) {
    for (bool withFont : {true, false}) {
        AppState s = withBubbleLook();
        if (!withFont) s.defaultFrameFont.reset();
        s.defaultFrame.bubbleText = 5; // a slot naming owned text means nothing here
        const std::string bytes = formatState(s, AppConfig{});
        AppState back;
        AppConfig config;
        ASSERT_TRUE(parseState(bytes, back, config));
        EXPECT_EQ(back.bubbleStyles, s.bubbleStyles);
        EXPECT_EQ(back.defaultFrame.bubbleWidth, 6500);
        EXPECT_EQ(back.defaultFrame.bubbleStyle, 2);
        EXPECT_EQ(back.defaultFrameFont, s.defaultFrameFont);
        EXPECT_EQ(back.defaultFrame.bubbleFont != 0, withFont);
        EXPECT_EQ(back.customColours, s.customColours);
    }
    // A fresh state's first custom colour slot is 0xC2FFFF.
    EXPECT_EQ(AppState{}.customColours[0], 0xC2FFFFu);
}

TEST(StateFileBubbles, FilesWithoutThemOrWithADamagedTailKeepTheDefaults) {
    const AppState s = withBubbleLook();
    const std::string full = formatState(s, AppConfig{});
    const std::string old = withoutBubbleLook(s, full);
    ASSERT_LT(old.size(), full.size());
    // The bubble items end before the bar items (bar below, no schemes).
    const std::size_t lookEnd = full.size() - std::string("0\n0\n").size();

    struct Case {
        const char* name;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"written before", old},
        {"cut in the styles", full.substr(0, old.size() + 40)},
        {"cut in the default frame", full.substr(0, lookEnd - 200)},
        {"cut in the colours", full.substr(0, lookEnd - 12)},
    };
    for (const Case& c : cases) {
        AppState back;
        AppConfig config;
        // Each cut must still parse with the settings block's annotation defaults kept, while
        // every bubble item falls back to its default, not just the one that was cut.
        ASSERT_TRUE(parseState(c.bytes, back, config)) << c.name;
        EXPECT_EQ(back.annotationDefaults, s.annotationDefaults) << c.name;
        expectDefaultLook(back);
    }
}

} // namespace tavlo
