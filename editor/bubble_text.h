#pragma once
// A talk bubble's text in its line-encoded form: the lines as the text box showed them, each
// stored as its length followed by its characters. Layout takes the lines from this form and falls
// back to splitting the typed text when the form is absent, asks for it, or does not decode.
#include <cstddef>
#include <string>
#include <vector>

namespace tavlo::editor {

// Units of the line-encoded form that are not line lengths.
inline constexpr char16_t kBubbleEmptyLine = 7999;     // an empty line, no characters follow
inline constexpr char16_t kBubbleEndOfLines = 8000;    // followed by a 0 unit; 0 alone ends too
inline constexpr char16_t kBubbleFromPlainText = 8001; // leading 8001, 0: split the typed text

// The longest entry: a longer line continues in the next entry.
inline constexpr std::size_t kBubbleMaxLineUnits = 2048;
// Lines beyond this are not shown.
inline constexpr std::size_t kBubbleMaxLines = 1000;

// What the edit window says, once, when a bubble has more lines than are shown.
inline constexpr const char* kBubbleTruncatedText = "Only the first 1000 lines of a talk bubble are shown.";

struct BubbleLines {
    std::vector<std::u16string> lines;
    bool truncated = false;     // the text had more than kBubbleMaxLines lines
    bool fromPlainText = false; // taken from the typed text, not from the line-encoded form
    bool operator==(const BubbleLines&) const = default;
};

// The line-encoded form of the text box's visible lines: CR and LF dropped, an empty line as
// 7999, a line longer than 2048 units spread over several entries (never between the halves of a
// surrogate pair), ended by 8000, 0.
std::u16string encodeBubbleLines(const std::vector<std::u16string>& visibleLines);

// The lines to lay out. `units` is the stored line-encoded text (may be empty); a form that is
// absent, starts with 8001, 0, or does not decode (a length past the end, a length above 2048 that
// is no marker, no end) gives the lines of `plain` instead. One trailing blank of every line is
// dropped; at most 1000 lines are kept.
BubbleLines decodeBubbleLines(const std::u16string& units, const std::u16string& plain);

// The typed text split into lines: every character below 32 ends a line (CR LF is one break), a
// break at the very end adds no line, a line longer than 2048 units continues on the next; one
// trailing blank of every line is dropped; at most 1000 lines.
BubbleLines splitBubblePlainText(const std::u16string& plain);

} // namespace tavlo::editor
