#pragma once
// The control bar's colour schemes (the built-in ones and those the user added) and the bar styles'
// names, as the player style dialog offers them.
#include "movie/bar_geometry.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo::movie {


struct BarScheme {
    std::string name;
    BarColours colours{};
    bool operator==(const BarScheme&) const = default;
};

// "经典" 0 … "Vista Glass" 7, as `BarOptions::barStyle` counts them.
inline constexpr std::array<const char*, 8> kBarStyleNames = {
    "经典", "经典 Square", "经典 Round", "Vista Square", "Vista Round", "Vista Bordered", "Vista Plain", "Vista Glass"};

// What a state file may hold of the user's schemes; more would only come from a damaged file.
inline constexpr int kMaxUserBarSchemes = 256;
inline constexpr int kMaxBarSchemeNameLength = 64; // characters, not bytes

// The fifteen schemes every user has, "Tavlo" (a new project's colours) first.
std::span<const BarScheme> builtInBarSchemes();

void applyBarScheme(const BarScheme& scheme, BarOptions& options);

// The scheme called `name` exactly (case counts), built-in ones first; null when there is none.
const BarScheme* findBarScheme(std::string_view name, const std::vector<BarScheme>& userSchemes);
// The first scheme, built-in ones first, whose six colours are the options'; null when none is.
const BarScheme* matchingBarScheme(const BarOptions& options, const std::vector<BarScheme>& userSchemes);

// Characters (code points) of UTF-8 text.
std::size_t utf8Length(std::string_view text);

} // namespace tavlo::movie
