/*
 * Produces the visible lines of a bubble from either of two stored forms, both capped at
 * kMaxBubbleLines with `cut` recording the overflow. The encoded form is read length by length and
 * rejected whole when damaged or empty, in which case bubbleLines falls back to splitting the
 * typed text. Both results then lose one trailing blank per line.
 */
#include "render/bubble_lines.h"

namespace tavlo::render {

namespace {

// Adds a line unless the list is full; false once it is.
bool addLine(BubbleLines& out, QString line) {
    // The first refused line marks the result as cut; callers stop reading at false.
    if (out.lines.size() >= kMaxBubbleLines) {
        out.cut = true;
        return false;
    }
    out.lines.push_back(std::move(line));
    return true;
}

QString lineOf(std::u16string_view units) {
    return QString(reinterpret_cast<const QChar*>(units.data()), qsizetype(units.size()));
}

void dropTrailingBlank(BubbleLines& b) {
    for (QString& line : b.lines)
        if (line.endsWith(u' ')) line.chop(1);
}

} // namespace

std::optional<BubbleLines> linesOfEncodedText(std::u16string_view units) {
    // 8001 then 0 is the marker for "use the typed text", not a line.
    if (units.size() >= 2 && units[0] == kPlainTextUnit && units[1] == 0) return std::nullopt;
    BubbleLines out;
    std::size_t at = 0;
    while (at < units.size()) {
        const char16_t n = units[at++];
        if (n == 0 || n == kEndUnit) break;
        if (n == kEmptyLineUnit) {
            if (!addLine(out, QString())) break;
            continue;
        }
        // Example: {3, 'a', 'b', 'c', 7999, 0} gives "abc" and an empty line; a length of 5 with
        // only 3 units left rejects the whole form.
        if (n > kMaxBubbleLineLength || n > units.size() - at) return std::nullopt;
        if (!addLine(out, lineOf(units.substr(at, n)))) break;
        at += n;
    }
    if (out.lines.isEmpty()) return std::nullopt;
    return out;
}

BubbleLines linesOfPlainText(std::u16string_view text) {
    BubbleLines out;
    if (text.empty()) return out;
    std::size_t start = 0;
    for (std::size_t i = 0;; ++i) {
        const bool end = i == text.size();
        const bool lineBreak = !end && text[i] < 32;
        // A line ends at the end of the text, at a control character, or once it holds 2048
        // characters.
        if (!end && !lineBreak && i - start < std::size_t(kMaxBubbleLineLength)) continue;
        if (!addLine(out, lineOf(text.substr(start, i - start)))) break;
        if (end) break;
        if (lineBreak) {
            if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            // A text ending in a break still adds an empty last line at the end: "a\n" gives "a"
            // and "".
            start = i + 1;
        } else {
            start = i; // a full line: this character begins the next one
            // Cancels the loop's ++i so the same character is looked at again as the first of the
            // new line.
            --i;
        }
    }
    return out;
}

BubbleLines bubbleLines(const std::optional<std::u16string>& encoded,
                        const std::optional<std::u16string>& plain) {
    BubbleLines out;
    if (encoded) {
        if (auto lines = linesOfEncodedText(*encoded)) out = std::move(*lines);
    }
    if (out.lines.isEmpty() && plain) out = linesOfPlainText(*plain);
    // Only one trailing space is removed from each line.
    dropTrailingBlank(out);
    return out;
}

} // namespace tavlo::render
