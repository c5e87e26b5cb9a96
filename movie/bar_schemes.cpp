/*
 * Holds the fifteen built-in colour schemes and finds schemes by name or by colours. Every search
 * checks the built-in schemes in order first, then the user's in their given order. Applying a
 * scheme changes only the six colours. `utf8Length` counts characters so that name limits are
 * measured in characters, not bytes.
 */
#include "movie/bar_schemes.h"

namespace tavlo::movie {

namespace {

// Each entry lists symbol, border, button, rollover, pressed and panel. "Tavlo" equals the
// `BarOptions` defaults, so a new project matches it.
const std::array<BarScheme, 15> kBuiltIn = {{
    {"Tavlo", {0x646464, 0x000000, 0xFFFFC2, 0x8080FF, 0x5A5AFF, 0xE1E1E1}},
    {"Midnight", {0xFFFFFF, 0x000000, 0x000000, 0x8080FF, 0x5A5AFF, 0x000000}},
    {"Snowstorm", {0x000000, 0xFFFFFF, 0xFFFFFF, 0x8080FF, 0x5A5AFF, 0xFFFFFF}},
    {"Windows gray", {0x646464, 0x000000, 0xD4D0C8, 0xE1E1E1, 0xC0C0C0, 0xD4D0C8}},
    {"Neon blue", {0xE1E1E1, 0xE1E1E1, 0xC0C0C0, 0xDADADA, 0x808080, 0x9DCCFF}},
    {"Green and gold", {0xFFFFFF, 0x008000, 0x00DD00, 0x00FF00, 0x00D200, 0xDFDF00}},
    {"Hot pink", {0xFFFFFF, 0xFFFFFF, 0xAFAFD8, 0xCACAE6, 0xAFAFD8, 0xFF80C0}},
    {"Indigenous", {0x000000, 0x000000, 0xFF0000, 0xFFFF00, 0xDDDD00, 0x000000}},
    {"Red white and blue", {0xFFFFFF, 0x808080, 0xFF0000, 0x5A5AFF, 0x0000FF, 0xFFFFFF}},
    {"Corporate blue", {0xFFFFFF, 0x808040, 0x0080C0, 0x0000FF, 0x0000C4, 0x8080FF}},
    {"Vista", {0xFFFFFF, 0x808000, 0x0080C0, 0x0000FF, 0x0000D2, 0x646464}},
    {"Burnt orange", {0xFFFFFF, 0x808000, 0xFF8040, 0xC0C0C0, 0x006BD7, 0x000000}},
    {"Mauve mood", {0x000000, 0x000000, 0xFF80FF, 0xFFA8FF, 0xFF62FF, 0x000000}},
    {"Gold", {0x000000, 0x000000, 0xC9CD25, 0xFFFF00, 0x808000, 0x808040}},
    {"Silver", {0xC0C0C0, 0xC0C0C0, 0x808040, 0x0080FF, 0x0080C0, 0x808080}},
}};

// Returns a pointer into the built-in table or into `userSchemes`, which stays valid only while
// that vector is unchanged. Because built-in schemes come first, a user scheme sharing a
// built-in's name or colours is never the one returned.
template <typename Match>
const BarScheme* firstScheme(const std::vector<BarScheme>& userSchemes, Match match) {
    for (const BarScheme& s : kBuiltIn)
        if (match(s)) return &s;
    for (const BarScheme& s : userSchemes)
        if (match(s)) return &s;
    return nullptr;
}

} // namespace

std::span<const BarScheme> builtInBarSchemes() {
    return kBuiltIn;
}

void applyBarScheme(const BarScheme& scheme, BarOptions& o) {
    setBarColours(o, scheme.colours);
}

const BarScheme* findBarScheme(std::string_view name, const std::vector<BarScheme>& userSchemes) {
    return firstScheme(userSchemes, [name](const BarScheme& s) { return s.name == name; });
}

const BarScheme* matchingBarScheme(const BarOptions& options, const std::vector<BarScheme>& userSchemes) {
    const BarColours colours = barColoursOf(options);
    // Matches only when all six colours are equal.
    return firstScheme(userSchemes, [&colours](const BarScheme& s) { return s.colours == colours; });
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    // For example, "时间" is six bytes, two of them lead bytes, so it counts as 2. Stray
    // continuation bytes are not counted, and ASCII bytes count one each.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80; // continuation bytes do not start one
    return n;
}

} // namespace tavlo::movie
