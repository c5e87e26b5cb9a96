// Bubble-text languages: adding names, choosing, "上一个语言" and what the window shows.
#include "editor/bubble_languages.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::AddLanguage;

TEST(BubbleLanguages, AddingNames) {
    project::LanguageList l;
    EXPECT_EQ(editor::addLanguage(l, "English").result, AddLanguage::Added);
    // Slots count from 1, with slot 0 the default; adding the same name again reports it as
    // Present at its slot and stores nothing.
    const editor::AddedLanguage again = editor::addLanguage(l, "English");
    EXPECT_EQ(again.result, AddLanguage::Present);
    EXPECT_EQ(again.slot, 1);
    EXPECT_EQ(l.names, std::vector<std::string>{"English"});

    struct Case {
        const char* name;
        std::string text;
        AddLanguage expected;
    };
    std::string chinese64;
    for (int i = 0; i < 64; ++i) chinese64 += "语";
    // A name must be 1 to 64 characters on one line, counted in characters and not in bytes: 64
    // three-byte characters (192 bytes) pass, while 65 ASCII ones fail.
    const std::vector<Case> cases = {
        {"empty", "", AddLanguage::Invalid},
        {"65 characters", std::string(65, 'x'), AddLanguage::Invalid},
        {"two lines", "Deutsch\nFrançais", AddLanguage::Invalid},
        {"a carriage return", "Deutsch\r", AddLanguage::Invalid},
        {"64 characters of 3 bytes each", chinese64, AddLanguage::Added},
        {"64 characters", std::string(64, 'y'), AddLanguage::Added},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::addLanguage(l, c.text).result, c.expected) << c.name;
    // English plus the two 64-character names; none of the refused cases added anything.
    EXPECT_EQ(l.names.size(), 3u);

    // A slot left without a name (as a file may have it) is taken first.
    l.names[1].clear();
    // The cleared name is slot 2 (names index 1), and it is reused before any new slot is
    // appended.
    const editor::AddedLanguage reused = editor::addLanguage(l, "Dansk");
    EXPECT_EQ(reused.result, AddLanguage::Added);
    EXPECT_EQ(reused.slot, 2);
}

TEST(BubbleLanguages, TheTwoHundredFiftyFifthNameIsRefused) {
    project::LanguageList l;
    for (int i = 1; i <= 254; ++i) ASSERT_EQ(editor::addLanguage(l, "L" + std::to_string(i)).slot, i);
    // Once 254 names fill the slots, a new name is Full, yet a name already there still reports
    // Present.
    EXPECT_EQ(editor::addLanguage(l, "one more").result, AddLanguage::Full);
    EXPECT_EQ(editor::addLanguage(l, "L7").result, AddLanguage::Present);
    EXPECT_EQ(l.names.size(), 254u);
    EXPECT_STREQ(editor::kLanguagesFullText,
                 "No more languages can be added: a project holds at most 254 besides the default.");
}

TEST(BubbleLanguages, PreviousLanguageSlot) {
    struct Case {
        const char* name;
        std::vector<std::string> names;
        int current, previous, expected;
    };
    // previous is returned as it is, except in two cases: when it equals current, the next slot is
    // taken, wrapping past the last name to 0; and a slot without a name gives 0. For example,
    // names en and de with current and previous both 2 give slot 3, which lies past the names, so
    // the result is 0.
    const std::vector<Case> cases = {
        {"swaps with the previous", {"en", "de", "fr"}, 3, 1, 1},
        {"back to the default", {"en", "de"}, 2, 0, 0},
        {"equal: the next slot", {"en", "de"}, 1, 1, 2},
        {"equal on the default: the first name", {"en"}, 0, 0, 1},
        {"equal on the last: past the names is the default", {"en", "de"}, 2, 2, 0},
        {"a slot without a name is the default", {"en", "", "fr"}, 1, 2, 0},
        {"no names at all", {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        project::LanguageList l;
        l.names = c.names;
        l.current = c.current;
        l.previous = c.previous;
        EXPECT_EQ(editor::previousLanguageSlot(l), c.expected) << c.name;
    }
}

TEST(BubbleLanguages, ChoosingSwitchesEveryFrameAndTheTitle) {
    project::Project p = test::frameRow("E.");
    editor::addLanguage(p.languages(), "Deutsch");
    editor::addLanguage(p.languages(), "Français");

    EXPECT_EQ(editor::languageWindowTitle(p, "demo"), "demo - Tavlo");
    // Choosing returns false both for the language already current and for a slot past the names.
    EXPECT_FALSE(editor::chooseLanguage(p, 0)); // current already
    EXPECT_FALSE(editor::chooseLanguage(p, 3)); // no such language

    // The old current becomes previous, and each frame's bubble switches to the new language's
    // text, which is empty here.
    ASSERT_TRUE(editor::chooseLanguage(p, 1));
    EXPECT_EQ(p.languages().current, 1);
    EXPECT_EQ(p.languages().previous, 0);
    EXPECT_FALSE(p.frameAt(1)->data.bubbleText); // no German text yet
    EXPECT_EQ(editor::languageWindowTitle(p, "demo"), "[Deutsch] demo - Tavlo");
    p.frameAt(1)->data.bubbleText = p.frameAt(1)->data.bubblePlainText = u"Text";

    ASSERT_TRUE(editor::chooseLanguage(p, 2));
    // The switch swaps current and previous, so German, which was given "Text" above, comes back
    // with that text.
    ASSERT_TRUE(editor::switchToPreviousLanguage(p)); // Alt+L: back to German
    EXPECT_EQ(p.languages().current, 1);
    EXPECT_EQ(p.languages().previous, 2);
    EXPECT_EQ(p.frameAt(1)->data.bubblePlainText, std::optional<std::u16string>(u"Text"));

    // Each entry is the slot, its label and whether it is current; the default has a fixed label.
    const std::vector<editor::LanguageMenuEntry> menu = editor::languageMenu(p.languages());
    const std::vector<editor::LanguageMenuEntry> expected = {
        {0, "默认(&D)", false}, {1, "Deutsch", true}, {2, "Français", false}};
    EXPECT_EQ(menu, expected);

    ASSERT_TRUE(editor::chooseLanguage(p, 0));
    // Back in the default language, the frame shows its default text again and not the German one.
    EXPECT_EQ(p.frameAt(1)->data.bubblePlainText, std::optional<std::u16string>(u"text"));
}
