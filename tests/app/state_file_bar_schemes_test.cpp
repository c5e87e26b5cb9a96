// The player style items at the end of "Tavlo.ini": the bar-above switch and the user's colour
// schemes, files written before them, and damaged or oversized lists.
#include "app/state_file.h"

#include <gtest/gtest.h>

namespace tavlo {
namespace {

AppState withSchemes() {
    AppState s;
    s.barSchemes = {{"Mine", {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0xFFFFFF}},
                    {"蓝色 scheme", {0, 0, 0, 0, 0, 0x123456}}};
    s.customColours[2] = 0x00FF00; // a bubble item before them
    return s;
}

// The file as written before the bar items were kept: version 866, ending with the bubble items.
std::string writtenBefore(const AppState& s) {
    AppState without = s;
    without.barSchemes.clear();
    std::string bytes = formatState(without, AppConfig{});
    const std::string tail = "0\n0\n"; // bar below, no schemes
    EXPECT_EQ(bytes.substr(bytes.size() - tail.size()), tail);
    bytes.erase(bytes.size() - tail.size());
    return bytes.replace(0, 3, "866");
}

TEST(StateFileBarSchemes, SchemesAndBarAboveRoundTrip) {
    AppConfig c;
    c.barAbove = true;
    const AppState s = withSchemes();
    AppState back;
    AppConfig config;
    ASSERT_TRUE(parseState(formatState(s, c), back, config));
    EXPECT_EQ(back.barSchemes, s.barSchemes);
    EXPECT_TRUE(config.barAbove);
    EXPECT_EQ(back.customColours, s.customColours);
    // Read over a state that had schemes, an empty list stays empty.
    ASSERT_TRUE(parseState(formatState(AppState{}, AppConfig{}), back, config));
    EXPECT_TRUE(back.barSchemes.empty());
    EXPECT_FALSE(config.barAbove);
}

TEST(StateFileBarSchemes, OlderFilesReadWithTheDefaults) {
    const AppState s = withSchemes();
    AppState back;
    back.barSchemes = {{"kept", {}}}; // what the reader had stays
    AppConfig config;
    ASSERT_TRUE(parseState(writtenBefore(s), back, config));
    EXPECT_EQ(back.barSchemes, (std::vector<movie::BarScheme>{{"kept", {}}}));
    EXPECT_FALSE(config.barAbove);
    EXPECT_EQ(back.customColours, s.customColours); // the items before still read
    // A version 866 file never reads items it does not have, even when bytes follow.
    std::string old = formatState(s, AppConfig{});
    old.replace(0, 3, "866");
    AppState fresh;
    ASSERT_TRUE(parseState(old, fresh, config));
    EXPECT_TRUE(fresh.barSchemes.empty());
}

TEST(StateFileBarSchemes, DamagedOrOversizedListsAreNotRead) {
    const AppState s = withSchemes();
    AppConfig above;
    above.barAbove = true;
    const std::string full = formatState(s, above);
    const std::string before = writtenBefore(s).replace(0, 3, "867");
    const std::string longName(movie::kMaxBarSchemeNameLength + 1, 'x');
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"cut in the last scheme", full.substr(0, full.rfind("蓝色 scheme") + 3)},
        {"count too large", before + "1\n" + std::to_string(movie::kMaxUserBarSchemes + 1) + "\n"},
        {"negative count", before + "1\n-1\n"},
        {"count beyond the schemes", before + "1\n3\nA\n1\n2\n3\n4\n5\n6\n"},
        {"empty name", before + "1\n1\n\n1\n2\n3\n4\n5\n6\n"},
        {"name too long", before + "1\n1\n" + longName + "\n1\n2\n3\n4\n5\n6\n"},
    };
    for (const Case& c : cases) {
        AppState back;
        AppConfig config;
        ASSERT_TRUE(parseState(c.bytes, back, config)) << c.name;
        EXPECT_TRUE(back.barSchemes.empty()) << c.name;
        EXPECT_TRUE(config.barAbove) << c.name; // read before the list
        EXPECT_EQ(back.customColours, s.customColours) << c.name;
    }
    // The longest name and the most schemes read; colours keep to 0x00RRGGBB.
    std::string most = before + "0\n" + std::to_string(movie::kMaxUserBarSchemes) + "\n";
    const std::string widest = "蓝" + std::string(movie::kMaxBarSchemeNameLength - 1, 'y');
    for (int i = 0; i < movie::kMaxUserBarSchemes; ++i) most += widest + "\n-1\n2\n3\n4\n5\n6\n";
    AppState back;
    AppConfig config;
    ASSERT_TRUE(parseState(most, back, config));
    ASSERT_EQ(back.barSchemes.size(), std::size_t(movie::kMaxUserBarSchemes));
    EXPECT_EQ(back.barSchemes[0].name, widest);
    EXPECT_EQ(back.barSchemes[0].colours[0], 0xFFFFFFu);
}

TEST(StateFileBarSchemes, WritesOnlySchemesItCanReadBack) {
    AppState s;
    s.barSchemes = {{"", {}},
                    {"two\nlines", {}},
                    {std::string(movie::kMaxBarSchemeNameLength + 1, 'x'), {}},
                    {"Good", {0xFF123456, 0, 0, 0, 0, 0}}};
    for (int i = 0; i < movie::kMaxUserBarSchemes + 5; ++i) s.barSchemes.push_back({"n" + std::to_string(i), {}});
    AppState back;
    AppConfig config;
    ASSERT_TRUE(parseState(formatState(s, AppConfig{}), back, config));
    ASSERT_EQ(back.barSchemes.size(), std::size_t(movie::kMaxUserBarSchemes));
    EXPECT_EQ(back.barSchemes[0].name, "Good");
    EXPECT_EQ(back.barSchemes[0].colours[0], 0x123456u);
    EXPECT_EQ(back.barSchemes.back().name, "n" + std::to_string(movie::kMaxUserBarSchemes - 2));
}

} // namespace
} // namespace tavlo
