// Storing the text box into a frame, styles and the global style change, the custom colours and
// the until-frame that "display until" proposes.
#include "editor/bubble_store.h"
#include "editor/bubble_styles.h"
#include "editor/bubble_text.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::ReadingSettings;

namespace {

// With this setting, 20 characters read for 220 hundredths and 45 characters for 495.
const ReadingSettings kPlainReading{1.0, 0};

// customised marks a style whose look a frame takes when the style is chosen, or when the frame's
// first text is stored under it.
project::BubbleStyle customStyle(std::uint32_t text, std::uint32_t back) {
    project::BubbleStyle s;
    s.customised = true;
    s.font = project::defaultBubbleFont();
    s.font.height = -30;
    s.font.underline = 1; // a frame never keeps the font's own underline
    s.textColour = text;
    s.bubbleColour = back;
    s.shadowColour = 0x123456;
    s.underline = 1;
    s.shadow = 1;
    return s;
}

// Stores the text as a single line.
bool store(project::Project& p, project::FrameNode& f, const std::u16string& text,
           const ReadingSettings& reading = kPlainReading) {
    return editor::storeBubbleText(p, f, text, {text}, reading);
}

} // namespace

TEST(BubbleStore, FirstTextTakesTheLookOfTheCurrentStyle) {
    struct Case {
        const char* name;
        int projectStyle;
        bool customised;
        int expectedStyle;
        std::uint32_t expectedText;
    };
    // kNoStyle falls back to style 0. A style without customised gives the frame its number but
    // the project defaults' look, while a customised one gives its own colours, font height and
    // underline.
    const std::vector<Case> cases = {
        {"no style chosen yet: round bubble, last-used look", project::kNoStyle, false, 0, 0x0000AA},
        {"style 3 without defaults: last-used look", 3, false, 3, 0x0000AA},
        {"style 3 with defaults: its look", 3, true, 3, 0x00BB00},
    };
    for (const Case& c : cases) {
        project::Project p = test::frameRow("..");
        p.defaults.bubbleStyle = c.projectStyle;
        p.defaults.bubbleTextColour = 0x0000AA;
        p.defaults.bubbleBackColour = 0xDDDDDD;
        p.defaults.bubbleFont.height = -12;
        if (c.customised) p.bubbleStyles[3] = customStyle(0x00BB00, 0x0000CC);
        project::FrameNode& f = *p.frameAt(2);

        EXPECT_TRUE(store(p, f, u"Hello")) << c.name;
        EXPECT_EQ(f.frame.bubbleStyle, c.expectedStyle) << c.name;
        EXPECT_EQ(std::uint32_t(f.frame.bubbleTextColour), c.expectedText) << c.name;
        ASSERT_TRUE(f.data.bubbleFont) << c.name;
        EXPECT_EQ(f.data.bubbleFont->height, c.customised ? -30 : -12) << c.name;
        // The font's underline flag is always cleared; the bubble's underline is kept in
        // frame.bubbleUnderline, which is 1 only when it comes from the customised style.
        EXPECT_EQ(f.data.bubbleFont->underline, 0) << c.name;
        EXPECT_EQ(f.frame.bubbleUnderline, c.customised ? 1 : 0) << c.name;
        EXPECT_EQ(f.frame.bubbleBackColour, c.customised ? 0x0000CCu : 0xDDDDDDu) << c.name;
        EXPECT_EQ(*f.data.bubblePlainText, u"Hello") << c.name;
        // Two forms are kept: the encoded lines and the plain text.
        EXPECT_EQ(*f.data.bubbleText, editor::encodeBubbleLines({u"Hello"})) << c.name;
    }
}

TEST(BubbleStore, LaterChangesKeepTheBubblesLook) {
    project::Project p = test::frameRow(".");
    project::FrameNode& f = *p.frameAt(1);
    ASSERT_TRUE(store(p, f, u"one"));
    f.frame.bubbleStyle = 5;
    f.frame.bubbleTextColour = 0x0F0F0F;
    // The style and colour changed after the first store, and style 0 being customised, must all
    // survive the next store.
    p.bubbleStyles[0] = customStyle(1, 2);

    // Lines arrive with their "\r\n" and are stored without it.
    EXPECT_TRUE(editor::storeBubbleText(p, f, u"one\r\ntwo", {u"one\r\n", u"two"}, kPlainReading));
    EXPECT_EQ(f.frame.bubbleStyle, 5);
    EXPECT_EQ(f.frame.bubbleTextColour, 0x0F0F0F);
    EXPECT_EQ(editor::decodeBubbleLines(*f.data.bubbleText, u"").lines, (std::vector<std::u16string>{u"one", u"two"}));
    // Storing the same text again changes nothing and returns false.
    EXPECT_FALSE(editor::storeBubbleText(p, f, u"one\r\ntwo", {u"one\r\n", u"two"}, kPlainReading));
}

TEST(BubbleStore, EmptyTextRemovesBothForms) {
    project::Project p = test::frameRow(".");
    project::FrameNode& f = *p.frameAt(1);
    ASSERT_TRUE(store(p, f, u"gone soon"));
    // Empty text removes both forms and returns true; a second empty store has nothing left to
    // remove.
    EXPECT_TRUE(store(p, f, u""));
    EXPECT_FALSE(f.data.bubbleText);
    EXPECT_FALSE(f.data.bubblePlainText);
    EXPECT_FALSE(store(p, f, u""));
}

TEST(BubbleStore, DisplayTimeFollowsTheTextUnlessTyped) {
    project::Project p = test::frameRow("..");
    project::FrameNode& automatic = *p.frameAt(1);
    project::FrameNode& typed = *p.frameAt(2);
    automatic.frame.recordedTime = automatic.frame.displayTime = 20;
    typed.frame.displayTime = typed.frame.typedDisplayTime = 77;
    typed.frame.displayTimeSet = 1;

    const std::u16string text(45, u'a');
    store(p, automatic, text);
    store(p, typed, text);
    // 45 characters read for 495 hundredths, and an automatic display time follows that;
    // displayTimeSet keeps the typed 77.
    EXPECT_EQ(automatic.frame.displayTime, 495);
    EXPECT_EQ(typed.frame.displayTime, 77);

    store(p, automatic, u"");
    EXPECT_EQ(automatic.frame.displayTime, 20); // back to the recorded time
}

TEST(BubbleStore, ChoosingAStyle) {
    project::Project p = test::frameRow(".");
    project::FrameNode& f = *p.frameAt(1);
    ASSERT_TRUE(store(p, f, u"x"));
    f.frame.bubbleTextColour = 0x111111;
    p.bubbleStyles[4] = customStyle(0x222222, 0x333333);

    // Style 2 is not customised, so only the style numbers change, on the frame and as the project
    // default.
    EXPECT_TRUE(editor::chooseBubbleStyle(p, f, 2)); // no defaults: the look stays
    EXPECT_EQ(f.frame.bubbleStyle, 2);
    EXPECT_EQ(p.defaults.bubbleStyle, 2);
    EXPECT_EQ(f.frame.bubbleTextColour, 0x111111);

    // A customised style copies its colours onto the frame.
    EXPECT_TRUE(editor::chooseBubbleStyle(p, f, 4));
    EXPECT_EQ(f.frame.bubbleTextColour, 0x222222);
    EXPECT_EQ(f.frame.bubbleBackColour, 0x333333u);

    // Slots 8 and -1 are refused, and the frame keeps style 4.
    EXPECT_FALSE(editor::chooseBubbleStyle(p, f, 8));
    EXPECT_FALSE(editor::chooseBubbleStyle(p, f, -1));
    EXPECT_EQ(f.frame.bubbleStyle, 4);
}

TEST(BubbleStore, GlobalStyleChangeSkipsDeletedAndTextlessFrames) {
    // Frames 1..6: current, same style, deleted, no text, other style, same style.
    project::Project p = test::frameRow("EEX.EE");
    for (project::FrameNode* f : p.frames()) {
        f->frame.bubbleStyle = 1;
        f->frame.bubbleTextColour = 0x0A0A0A;
    }
    p.frameAt(4)->frame.bubbleStyle = 1; // no text
    p.frameAt(5)->frame.bubbleStyle = 2;
    project::FrameNode& current = *p.frameAt(1);
    current.frame.bubbleTextColour = 0x00FF00;
    current.frame.bubbleShadow = 1;
    current.data.bubbleFont = project::defaultBubbleFont();
    current.data.bubbleFont->weight = 700;

    // Three frames take the style: the current frame 1 plus frames 2 and 6. Frame 3 is deleted,
    // frame 4 has no text and frame 5 has style 2.
    EXPECT_EQ(editor::applyStyleToAll(p, current), 3);
    for (int n : {2, 6}) {
        EXPECT_EQ(p.frameAt(n)->frame.bubbleTextColour, 0x00FF00) << n;
        EXPECT_EQ(p.frameAt(n)->frame.bubbleShadow, 1) << n;
        EXPECT_EQ(p.frameAt(n)->data.bubbleFont->weight, 700) << n;
    }
    // Skipped frames keep their colour and get no font.
    for (int n : {3, 4, 5}) {
        EXPECT_EQ(p.frameAt(n)->frame.bubbleTextColour, 0x0A0A0A) << n;
        EXPECT_FALSE(p.frameAt(n)->data.bubbleFont) << n;
    }
    // The count picks the singular or the plural noun.
    EXPECT_EQ(editor::globalStyleDoneText(3), "The current style has been applied to 3 talk bubbles.");
    EXPECT_EQ(editor::globalStyleDoneText(1), "The current style has been applied to 1 talk bubble.");

    // Without a font of its own the current bubble leaves the others' fonts alone.
    current.data.bubbleFont.reset();
    // Frame 6 keeps weight 300 because the current frame has no font to copy.
    p.frameAt(6)->data.bubbleFont->weight = 300;
    editor::applyStyleToAll(p, current);
    EXPECT_EQ(p.frameAt(6)->data.bubbleFont->weight, 300);
}

TEST(BubbleStore, CustomColoursRememberNewColoursInWhiteSlots) {
    struct Case {
        const char* name;
        std::uint32_t chosen, before;
        bool replaced;
        int slot; // where the chosen colour ends up, -1 nowhere
    };
    // Slot 0 of the initial colours holds 0xC2FFFF, so the first white slot is 1; a colour equal
    // to the one before, or one already present, is left where it is.
    const std::vector<Case> cases = {
        {"a new colour takes the first white slot", 0x123456, 0, true, 1},
        {"the colour before is not remembered again", 0x123456, 0x123456, false, -1},
        {"a colour already there is not repeated", 0xC2FFFF, 0, false, 0},
    };
    for (const Case& c : cases) {
        auto custom = editor::initialCustomColours();
        EXPECT_EQ(editor::rememberCustomColour(custom, c.chosen, c.before), c.replaced) << c.name;
        const auto at = std::find(custom.begin(), custom.end(), c.chosen);
        EXPECT_EQ(at == custom.end() ? -1 : int(at - custom.begin()), c.slot) << c.name;
    }
    std::array<std::uint32_t, 16> full{};
    full.fill(7);
    EXPECT_FALSE(editor::rememberCustomColour(full, 8, 0)); // no white slot left
}

TEST(BubbleStore, ShowUntilProposesTheFrameWhereReadingEnds) {
    // 20 characters read for 220 hundredths; frames last 100 each, the third is deleted.
    project::Project p = test::frameRow("...D..");
    for (project::FrameNode* f : p.frames()) f->frame.displayTime = f->frame.recordedTime = 100;
    project::FrameNode& f = *p.frameAt(2);
    // displayTimeSet keeps frame 2 at 100 after its text is stored, so the walk counts 100 for
    // that frame too.
    f.frame.displayTimeSet = 1;
    store(p, f, std::u16string(20, u'r'));

    // Index 1 is frame 2. Counting from there at 100 a frame, with the deleted frame adding
    // nothing, the total first reaches the 220 needed at frame 5, with 300.
    EXPECT_EQ(editor::proposeShowUntil(p, 1, kPlainReading), 5); // 100 + 100 + (deleted) + 100
    // A minimum of 450 needs more than frames 2 to 6 give (400, without the deleted one), so the
    // last frame is proposed.
    EXPECT_EQ(editor::proposeShowUntil(p, 1, {1.0, 450}), 6);     // the minimum reaches the end
    EXPECT_EQ(editor::proposeShowUntil(p, 1, {0.1, 0}), 2);       // read within the frame itself
    // Index 9 lies past the six frames, which gives 0.
    EXPECT_EQ(editor::proposeShowUntil(p, 9, kPlainReading), 0);

    // Switching show-until on sets the proposed frame 5 and returns the old value 0 in the undo
    // record.
    const editor::FrameEditUndo on = editor::setShowUntil(p, f, true, kPlainReading);
    EXPECT_TRUE(on.changed);
    EXPECT_EQ(f.frame.bubbleShowUntil, 1);
    EXPECT_EQ(f.frame.bubbleShowUntilFrame, 5);
    EXPECT_EQ(on.record.bubbleShowUntil, 0);
}
