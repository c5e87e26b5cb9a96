// The player style dialog's decisions without widgets: the scheme list and its "?" entry, when
// "添加" and "删除(&D)" are offered, which names "添加" takes and what it says when it refuses.
#include "app/gui/editor/player_style_model.h"

#include <gtest/gtest.h>

namespace tavlo::gui {
namespace {

// Count of built-in schemes the tests expect: rows 0 to kBuiltIn-1 are built-ins, user schemes
// follow from row kBuiltIn, and "?" comes after them when nothing matches.
constexpr int kBuiltIn = 15;

// Starts from default BarOptions and applies an unnamed scheme, so only the bar colours differ
// from a new project's.
movie::BarOptions withColours(const movie::BarColours& colours) {
    movie::BarOptions o;
    movie::applyBarScheme({"", colours}, o);
    return o;
}

// kMine matches the user scheme "Mine" in several tests; kOdd is expected to match no built-in
// scheme and no user scheme, which is what brings up "?".
const movie::BarColours kMine = {1, 2, 3, 4, 5, 6};
const movie::BarColours kOdd = {9, 9, 9, 9, 9, 9};

// For each case, the name count is the built-ins plus the user schemes plus one for "?". For
// example, "a user's" gives 15 + 1 + 0 = 16 names, with "Mine" selected at row 15.
TEST(PlayerStyleModel, OpensOnTheMatchingSchemeOrOnQuestionMark) {
    struct Case {
        const char* name;
        movie::BarColours colours;
        std::vector<movie::BarScheme> user;
        std::string selected; // the name in the selected row
        bool question;        // "?" is the list's last entry
    };
    // Index 13 expects "Gold", so the match is made by colours across the whole list, not just at
    // its start.
    const Case cases[] = {
        {"new project", movie::barColoursOf(movie::BarOptions{}), {}, "Tavlo", false},
        {"a later built-in", movie::builtInBarSchemes()[13].colours, {}, "Gold", false},
        {"a user's", kMine, {{"Mine", kMine}}, "Mine", false},
        {"none", kOdd, {{"Mine", kMine}}, "?", true},
    };
    for (const Case& c : cases) {
        PlayerStyleModel m(withColours(c.colours), c.user);
        const auto names = m.schemeNames();
        // ASSERT rather than EXPECT, so that indexing names by selectedRow() below stays in range.
        ASSERT_EQ(names.size(), std::size_t(kBuiltIn) + c.user.size() + (c.question ? 1 : 0)) << c.name;
        EXPECT_EQ(names[std::size_t(m.selectedRow())], c.selected) << c.name;
        EXPECT_EQ(m.unmatched(), c.question) << c.name;
        EXPECT_EQ(names.back() == "?", c.question) << c.name;
        EXPECT_EQ(names.front(), "Tavlo");
    }
}

TEST(PlayerStyleModel, ChoosingAndChangingColoursMoveTheSelection) {
    PlayerStyleModel m(withColours(kOdd), {{"Mine", kMine}});
    m.options().barStyle = 6;
    // With one user scheme at row 15, row 16 is "?"; choosing it keeps the unmatched colours.
    m.chooseScheme(kBuiltIn + 1); // the "?" row does nothing
    EXPECT_TRUE(m.unmatched());
    EXPECT_EQ(movie::barColoursOf(m.options()), kOdd);

    m.chooseScheme(1); // "Midnight"
    EXPECT_EQ(m.selectedRow(), 1);
    EXPECT_EQ(movie::barColoursOf(m.options()), movie::builtInBarSchemes()[1].colours);
    // 15 built-ins + "Mine" = 16 names once the colours match a scheme.
    EXPECT_EQ(m.schemeNames().size(), std::size_t(kBuiltIn + 1)); // "?" has gone
    EXPECT_EQ(m.options().barStyle, 6);

    // Part 5 is the panel colour; changing it away from every scheme puts "?" back at row 16 and
    // selects it.
    m.setColour(5, 0x123456); // panel: no scheme has it
    EXPECT_EQ(m.options().panelColour, 0x123456u);
    EXPECT_TRUE(m.unmatched());
    EXPECT_EQ(m.schemeNames().back(), "?");
    EXPECT_EQ(m.selectedRow(), kBuiltIn + 1);

    // Restoring Midnight's panel colour selects row 1 again with no explicit choice.
    m.setColour(5, 0x000000); // Midnight's again
    EXPECT_EQ(m.selectedRow(), 1);
    // Each part is tried from a fresh "Mine" selection, so every one of the six parts alone is
    // enough to break the match.
    for (int part = 0; part < 6; ++part) {
        m.chooseScheme(kBuiltIn); // "Mine"
        EXPECT_EQ(m.colour(part), kMine[std::size_t(part)]);
        // The top byte is dropped on set: 0xFF00004D reads back as 77 (0x4D).
        m.setColour(part, 0xFF000000u | 77); // kept as 0x00RRGGBB
        EXPECT_EQ(m.colour(part), 77u) << part;
        EXPECT_TRUE(m.unmatched()) << part;
    }
}

TEST(PlayerStyleModel, AddIsOfferedOnlyForUnmatchedColoursAndDeleteOnlyForTheUsers) {
    // Default options match "Tavlo" at row 0, and "Mine" sits at row 15.
    PlayerStyleModel m(movie::BarOptions{}, {{"Mine", kMine}});
    struct Step {
        int row;
        bool canAdd, canDelete;
    };
    // Rows 0, 7 and 14 are built-ins, which offer neither action; row 15 is the user's, which
    // offers delete only. Add stays off while the colours match a scheme.
    const Step steps[] = {{0, false, false}, {7, false, false}, {kBuiltIn - 1, false, false}, {kBuiltIn, false, true}};
    for (const Step& s : steps) {
        m.chooseScheme(s.row);
        EXPECT_EQ(m.canAdd(), s.canAdd) << s.row;
        EXPECT_EQ(m.canDelete(), s.canDelete) << s.row;
    }
    // Once the colours match nothing, add is offered and delete is not, because "?" is selected.
    m.setColour(0, 0xABCDEF);
    EXPECT_TRUE(m.canAdd());
    EXPECT_FALSE(m.canDelete());
    // Built-in schemes stay whatever is asked.
    m.chooseScheme(0);
    // deleteSelected on a built-in row leaves all 16 names.
    m.deleteSelected();
    EXPECT_EQ(m.schemeNames().size(), std::size_t(kBuiltIn + 1));
}

TEST(PlayerStyleModel, AddTakesNewNamesAndRefusesOthers) {
    // The longest accepted name; the case longest + "x" shows that one more character is refused.
    const std::string longest(movie::kMaxBarSchemeNameLength, 'x');
    struct Case {
        std::string name;
        bool added;
        std::string title, text;
    };
    // Blank, overlong and multi-line names are refused with an empty title and text. Only
    // duplicates get a message, and "tavlo" beside "Tavlo" shows the comparison is case-sensitive.
    const Case cases[] = {
        {"Ocean", true, "", ""},
        {"蓝色", true, "", ""},
        {"tavlo", true, "", ""}, // names differ by case
        {longest, true, "", ""},
        {"", false, "", ""},
        {"   ", false, "", ""},
        {longest + "x", false, "", ""},
        {"a\nb", false, "", ""},
        {"Tavlo", false, "Duplicate scheme name",
         "The color scheme Tavlo already exists.    \nPlease use another name.    "},
        {"Mine", false, "Duplicate scheme name",
         "The color scheme Mine already exists.    \nPlease use another name.    "},
    };
    for (const Case& c : cases) {
        // A fresh model for each case, with unmatched colours, so that add is allowed and earlier
        // cases leave nothing behind.
        PlayerStyleModel m(withColours(kOdd), {{"Mine", kMine}});
        // An empty optional means the name was taken; a value carries the refusal's title and
        // text.
        const auto refused = m.add(c.name);
        EXPECT_EQ(!refused, c.added) << c.name;
        if (refused) {
            EXPECT_EQ(refused->title, c.title) << c.name;
            EXPECT_EQ(refused->text, c.text) << c.name;
            EXPECT_TRUE(m.unmatched()) << c.name;
            EXPECT_EQ(m.userSchemes().size(), 1u) << c.name;
            continue;
        }
        // Added last with the colours, selected, "?" gone; adding again is not offered.
        ASSERT_EQ(m.userSchemes().size(), 2u);
        EXPECT_EQ(m.userSchemes().back(), (movie::BarScheme{c.name, kOdd}));
        EXPECT_EQ(m.schemeNames().back(), c.name);
        // 15 built-ins, "Mine" at 15, the new scheme at 16.
        EXPECT_EQ(m.selectedRow(), kBuiltIn + 1);
        EXPECT_FALSE(m.canAdd());
        EXPECT_TRUE(m.canDelete());
        // Refused because the colours now match the new scheme.
        EXPECT_TRUE(m.add("Other").has_value());
    }
}

TEST(PlayerStyleModel, DeleteAsksByNameAndLeavesTheColours) {
    // kMine matches the second user scheme, which sits at row 15 + 1 = 16.
    PlayerStyleModel m(withColours(kMine), {{"Old", kOdd}, {"Mine", kMine}});
    ASSERT_EQ(m.selectedRow(), kBuiltIn + 1);
    EXPECT_EQ(m.deleteTitle(), "Delete color scheme");
    EXPECT_EQ(m.deleteQuestion(), "Are you sure you want to delete the Mine color scheme ?     ");
    // Deleting removes only the list entry: the options keep kMine, so "?" returns and add is
    // offered again.
    m.deleteSelected();
    EXPECT_EQ(m.userSchemes(), (std::vector<movie::BarScheme>{{"Old", kOdd}}));
    EXPECT_EQ(movie::barColoursOf(m.options()), kMine);
    EXPECT_TRUE(m.unmatched());
    EXPECT_TRUE(m.canAdd());
    EXPECT_EQ(m.schemeNames().back(), "?");
}

TEST(PlayerStyleModel, TheUsersListHasABound) {
    std::vector<movie::BarScheme> full;
    // Each scheme gets its own panel colour 0x100 + i, so the list is full of distinct schemes,
    // none of them equal to kOdd.
    for (int i = 0; i < movie::kMaxUserBarSchemes; ++i) full.push_back({"s" + std::to_string(i), {0, 0, 0, 0, 0, 0x100 + std::uint32_t(i)}});
    PlayerStyleModel m(withColours(kOdd), full);
    EXPECT_TRUE(m.unmatched());
    // With the list at its bound, add is neither offered nor accepted, and the list keeps its
    // size.
    EXPECT_FALSE(m.canAdd());
    EXPECT_TRUE(m.add("one more").has_value());
    EXPECT_EQ(m.userSchemes().size(), full.size());
}

} // namespace
} // namespace tavlo::gui
