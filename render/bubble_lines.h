#pragma once
// The visible lines of a talk bubble, as the layout needs them: from the line-encoded text the
// editor stored (one entry per line it showed), or else from the typed text split at its line
// breaks. Both forms come from files, so every length is checked before it is used.
#include <QStringList>

#include <optional>
#include <string>
#include <string_view>

namespace tavlo::render {

inline constexpr int kMaxBubbleLines = 1000;
inline constexpr int kMaxBubbleLineLength = 2048;
// Line-encoded units.
inline constexpr char16_t kEmptyLineUnit = 7999;
inline constexpr char16_t kEndUnit = 8000;
inline constexpr char16_t kPlainTextUnit = 8001; // followed by 0: lay out from the typed text

struct BubbleLines {
    QStringList lines;
    bool cut = false; // more than kMaxBubbleLines lines: the rest was left out
};

// The lines of the line-encoded form: n then n characters per line, 7999 an empty line, 0 or 8000
// the end. Nothing when the form asks for the typed text (8001, 0), holds no line, or is damaged
// (a length above 2048 or beyond the units left).
std::optional<BubbleLines> linesOfEncodedText(std::u16string_view units);
// The typed text split at characters below 32 (CR LF together make one break); a line longer
// than 2048 characters continues on the next line.
BubbleLines linesOfPlainText(std::u16string_view text);
// The encoded form when it is present and sound, else the typed text; each line without its
// trailing blank.
BubbleLines bubbleLines(const std::optional<std::u16string>& encoded,
                        const std::optional<std::u16string>& plain);

} // namespace tavlo::render
