// The language list as the settings block stores it: count, names, current and previous slot, in
// both forms of the block, and what a reader makes of damaged lists.
#include "project/settings_block.h"

#include <gtest/gtest.h>

using namespace tavlo::project;

namespace {

// A block whose language item is `tail` (the block without languages ends in "0\n0\n0\n").
std::string blockWithLanguages(SettingsForm form, const std::string& tail) {
    // Writes a default block in the given form and checks that its language item is the empty
    // list, with count, current and previous all 0. It then swaps that item for `tail`, so only
    // the languages vary between cases.
    SectionWriter w;
    writeSettingsBlock(w, ProjectDefaults{}, SettingsBlock{}, form);
    std::string bytes = w.take();
    const std::string none = "0\n0\n0\n";
    EXPECT_EQ(bytes.substr(bytes.size() - none.size()), none);
    return bytes.substr(0, bytes.size() - none.size()) + tail;
}

} // namespace

// Each tail is a count, that many names, then the current and previous slots. A slot above the
// name count or below 0 reads as 0. A count of 255 or below 0, or a list that runs out of lines,
// makes the reader fail.
TEST(LanguageList, ReaderBoundsCountNamesAndSlots) {
    struct Case {
        const char* name;
        std::string tail;
        bool ok;
        std::vector<std::string> names;
        int current, previous;
    };
    // Builds the largest list accepted, 254 names; the 255 case reuses these names without the
    // count line and adds one more.
    std::string full = "254\n";
    for (int i = 0; i < 254; ++i) full += "n\n";
    const std::vector<Case> cases = {
        {"two names", "2\nen\nde\n2\n1\n", true, {"en", "de"}, 2, 1},
        {"current past the names reads as 0", "1\nen\n2\n1\n", true, {"en"}, 0, 1},
        {"negative previous reads as 0", "1\nen\n1\n-3\n", true, {"en"}, 1, 0},
        {"254 names", full + "254\n1\n", true, std::vector<std::string>(254, "n"), 254, 1},
        {"255 names are refused", "255\n" + full.substr(4) + "n\n0\n0\n", false, {}, 0, 0},
        {"a negative count is refused", "-1\n0\n0\n", false, {}, 0, 0},
        {"a count past the end is refused", "3\nen\nde\n", false, {}, 0, 0},
        {"slots cut off", "1\nen\n1\n", false, {}, 0, 0},
    };
    for (SettingsForm form : {SettingsForm::Project, SettingsForm::CustomDefaults}) {
        for (const Case& c : cases) {
            const std::string bytes = blockWithLanguages(form, c.tail);
            SectionReader r(bytes);
            ProjectDefaults d;
            SettingsBlock s;
            // A name set before reading shows whether a refused list leaves the block's languages
            // untouched.
            s.languages.names = {"kept"};
            EXPECT_EQ(readSettingsBlock(r, 866, d, s, form), c.ok) << c.name;
            if (!c.ok) {
                EXPECT_EQ(s.languages.names, std::vector<std::string>{"kept"}) << c.name;
                continue;
            }
            EXPECT_EQ(s.languages.names, c.names) << c.name;
            EXPECT_EQ(s.languages.current, c.current) << c.name;
            EXPECT_EQ(s.languages.previous, c.previous) << c.name;
        }
    }
}

// Writing 256 names keeps only the first 254, and a line break inside a name is written as a space
// so each name stays on one line; the current slot 3 survives the round trip.
TEST(LanguageList, WriterKeepsAtMost254NamesOnOneLineEach) {
    SettingsBlock s;
    for (int i = 0; i < 256; ++i) s.languages.names.push_back("L" + std::to_string(i));
    s.languages.names[0] = "two\nlines";
    s.languages.current = 3;
    SectionWriter w;
    writeSettingsBlock(w, ProjectDefaults{}, s, SettingsForm::CustomDefaults);
    const std::string bytes = w.take();
    SectionReader r(bytes);
    ProjectDefaults d;
    SettingsBlock back;
    ASSERT_TRUE(readSettingsBlock(r, 866, d, back, SettingsForm::CustomDefaults));
    ASSERT_EQ(back.languages.names.size(), 254u);
    EXPECT_EQ(back.languages.names[0], "two lines");
    EXPECT_EQ(back.languages.names[253], "L253");
    EXPECT_EQ(back.languages.current, 3);
}
