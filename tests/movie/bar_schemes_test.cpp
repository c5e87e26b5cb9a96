// The control bar's colour schemes: the built-in list, lookup by name and by colours.
#include "movie/bar_schemes.h"

#include <gtest/gtest.h>

#include <set>

namespace tavlo::movie {
namespace {

TEST(BarSchemes, BuiltInListStartsWithANewProjectsColours) {
    const auto schemes = builtInBarSchemes();
    // Exactly 15 built-in schemes; the first is named "Tavlo" and carries the colours a default
    // BarOptions has, and the last is "Silver".
    ASSERT_EQ(schemes.size(), 15u);
    EXPECT_EQ(schemes.front().name, "Tavlo");
    EXPECT_EQ(schemes.front().colours, barColoursOf(BarOptions{}));
    EXPECT_EQ(schemes.back().name, "Silver");
    std::set<std::string> names;
    std::set<BarColours> colours;
    for (const BarScheme& s : schemes) {
        names.insert(s.name);
        colours.insert(s.colours);
        // Every colour keeps its top byte zero, so only the 24 colour bits are used.
        for (std::uint32_t c : s.colours) EXPECT_EQ(c & 0xFF000000u, 0u) << s.name;
    }
    // Names and colours tell the schemes apart, so matching finds the one meant.
    EXPECT_EQ(names.size(), 15u);
    EXPECT_EQ(colours.size(), 15u);
}

TEST(BarSchemes, ColoursInTheirPartsOrder) {
    // "Burnt orange": symbol, border, button, rollover, pressed, panel, red first.
    const BarScheme* s = findBarScheme("Burnt orange", {});
    ASSERT_NE(s, nullptr);
    BarOptions o;
    o.barStyle = 5;
    // applyBarScheme writes the six colours into the options in the order symbol, border, button,
    // rollover, pressed, panel, and leaves the other options alone.
    applyBarScheme(*s, o);
    EXPECT_EQ(o.symbolColour, 0xFFFFFFu);
    EXPECT_EQ(o.borderColour, 0x808000u);
    EXPECT_EQ(o.buttonColour, 0xFF8040u);
    EXPECT_EQ(o.rolloverColour, 0xC0C0C0u);
    EXPECT_EQ(o.pressedColour, 0x006BD7u);
    EXPECT_EQ(o.panelColour, 0x000000u);
    EXPECT_EQ(o.barStyle, 5); // only the colours change
    // Reading the colours back with barColoursOf gives the scheme's own list, so apply and read
    // use the same order.
    EXPECT_EQ(barColoursOf(o), s->colours);
}

TEST(BarSchemes, FindByExactNameBuiltInFirst) {
    // The user's "Vista" shares its name with a built-in scheme, to show which one lookup picks.
    const std::vector<BarScheme> user = {{"Mine", {1, 2, 3, 4, 5, 6}}, {"Vista", {7, 7, 7, 7, 7, 7}}};
    struct Case {
        const char* name;
        bool found;
        BarColours colours;
    };
    const Case cases[] = {
        {"Gold", true, {0x000000, 0x000000, 0xC9CD25, 0xFFFF00, 0x808000, 0x808040}},
        {"Mine", true, {1, 2, 3, 4, 5, 6}},
        {"Vista", true, {0xFFFFFF, 0x808000, 0x0080C0, 0x0000FF, 0x0000D2, 0x646464}}, // the built-in one
        {"gold", false, {}},
        {"Gold ", false, {}},
        {"", false, {}},
        {"?", false, {}},
    };
    // Lookup is by exact, case-sensitive name: "gold", "Gold " with its trailing space, the empty
    // name and "?" all miss, and the built-in "Vista" wins over the user's.
    for (const Case& c : cases) {
        const BarScheme* s = findBarScheme(c.name, user);
        ASSERT_EQ(s != nullptr, c.found) << c.name;
        if (s) {
            EXPECT_EQ(s->colours, c.colours) << c.name;
        }
    }
}

TEST(BarSchemes, MatchingLooksAtAllSixColoursOnly) {
    const std::vector<BarScheme> user = {{"Mine", {1, 2, 3, 4, 5, 6}}, {"Twin", {1, 2, 3, 4, 5, 6}}};
    BarOptions o;
    o.showVolume = true;
    o.largeControls = true;
    // Options that are not colours, such as showVolume and largeControls, do not stop default
    // colours from matching "Tavlo".
    ASSERT_NE(matchingBarScheme(o, user), nullptr);
    EXPECT_EQ(matchingBarScheme(o, user)->name, "Tavlo");
    applyBarScheme({"", {1, 2, 3, 4, 5, 6}}, o);
    ASSERT_NE(matchingBarScheme(o, user), nullptr);
    // "Mine" and "Twin" have the same colours; the earlier one in the user list is returned.
    EXPECT_EQ(matchingBarScheme(o, user)->name, "Mine"); // the first of equal ones
    // Without the user list nothing has the colours 1 to 6.
    EXPECT_EQ(matchingBarScheme(o, {}), nullptr);
    // Each colour counts.
    for (int part = 0; part < 6; ++part) {
        BarOptions changed;
        BarColours colours = barColoursOf(changed);
        // Flipping the lowest bit of a single colour is enough to miss every scheme, one part at a
        // time.
        colours[std::size_t(part)] ^= 1;
        applyBarScheme({"", colours}, changed);
        EXPECT_EQ(matchingBarScheme(changed, {}), nullptr) << part;
    }
}

TEST(BarSchemes, StyleNamesAndNameLength) {
    EXPECT_STREQ(kBarStyleNames[0], "经典");
    EXPECT_STREQ(kBarStyleNames[7], "Vista Glass");
    // utf8Length counts characters, not bytes: "经典 Square" is 2 + 1 + 6 = 9, though its two
    // Chinese characters take three bytes each.
    EXPECT_EQ(utf8Length(""), 0u);
    EXPECT_EQ(utf8Length("Gold"), 4u);
    EXPECT_EQ(utf8Length("经典 Square"), 9u);
}

} // namespace
} // namespace tavlo::movie
