/*
 * Converts a bubble's text between the text box's visible lines and the line-encoded form, with
 * splitting the typed text as the fallback. Every direction goes through addLine, so the 1000-line
 * cap and the dropped trailing blank are the same whatever source the lines come from. Long lines
 * are cut at entryEnd in each case.
 */
#include "editor/bubble_text.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

// Where an entry that starts at `from` ends: at most kBubbleMaxLineUnits units, moved back by one
// rather than part a surrogate pair.
std::size_t entryEnd(const std::u16string& line, std::size_t from) {
    std::size_t end = std::min(line.size(), from + kBubbleMaxLineUnits);
    // Example: from 0 in a 3000-unit line whose unit 2047 is a high surrogate, the entry ends at
    // 2047 and the pair starts the next one. A one-unit entry is never shortened, so callers
    // always advance.
    if (end < line.size() && end - from > 1 && isHighSurrogate(line[end - 1])) --end;
    return end;
}

// Adds a line with one trailing blank dropped; past the limit it only marks the text truncated.
void addLine(BubbleLines& out, std::u16string line) {
    if (out.lines.size() >= kBubbleMaxLines) {
        out.truncated = true;
        return;
    }
    if (!line.empty() && line.back() == u' ') line.pop_back();
    out.lines.push_back(std::move(line));
}

// A line too long for one entry continues as the next lines.
void addLongLine(BubbleLines& out, const std::u16string& line) {
    // An empty segment, such as the one between two breaks, still gives one empty line.
    if (line.empty()) {
        addLine(out, line);
        return;
    }
    for (std::size_t at = 0; at < line.size() && !out.truncated;) {
        const std::size_t end = entryEnd(line, at);
        addLine(out, line.substr(at, end - at));
        at = end;
    }
}

bool decodeEntries(const std::u16string& units, BubbleLines& out) {
    std::size_t at = 0;
    while (at < units.size()) {
        const char16_t n = units[at++];
        if (n == 0 || n == kBubbleEndOfLines) return true;
        if (n == kBubbleEmptyLine) {
            addLine(out, {});
            continue;
        }
        // Any other unit above 2048, 8001 among them, fails here, as does a length past the end.
        // `at` never exceeds the size, so the subtraction cannot wrap.
        if (n > kBubbleMaxLineUnits || n > units.size() - at) return false;
        addLine(out, units.substr(at, n));
        at += n;
    }
    return false; // ran out before the end mark
}

} // namespace

std::u16string encodeBubbleLines(const std::vector<std::u16string>& visibleLines) {
    std::u16string out;
    for (const std::u16string& raw : visibleLines) {
        std::u16string line;
        line.reserve(raw.size());
        for (char16_t c : raw)
            if (c != u'\r' && c != u'\n') line.push_back(c);
        // A line made only of CR and LF counts as empty here.
        if (line.empty()) {
            out.push_back(kBubbleEmptyLine);
            continue;
        }
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t end = entryEnd(line, at);
            out.push_back(char16_t(end - at));
            out.append(line, at, end - at);
            at = end;
        }
    }
    out.push_back(kBubbleEndOfLines);
    out.push_back(0);
    return out;
}

BubbleLines splitBubblePlainText(const std::u16string& plain) {
    BubbleLines out;
    out.fromPlainText = true;
    std::size_t at = 0;
    while (at < plain.size() && !out.truncated) {
        std::size_t end = at;
        while (end < plain.size() && plain[end] >= 32) ++end;
        addLongLine(out, plain.substr(at, end - at));
        at = end;
        // With no break left, at equals the size and the loop ends, so a final break adds no line:
        // "ab\r\ncd\n" gives "ab" and "cd".
        if (at < plain.size()) {
            const bool crlf = plain[at] == u'\r' && at + 1 < plain.size() && plain[at + 1] == u'\n';
            at += crlf ? 2 : 1;
        }
    }
    return out;
}

BubbleLines decodeBubbleLines(const std::u16string& units, const std::u16string& plain) {
    const bool asksForPlain = units.size() >= 2 && units[0] == kBubbleFromPlainText && units[1] == 0;
    // An 8001 without the following 0 is not a request and goes to decodeEntries, which rejects
    // it. A failed decode drops its partial lines.
    if (!units.empty() && !asksForPlain) {
        BubbleLines out;
        if (decodeEntries(units, out)) return out;
    }
    return splitBubblePlainText(plain);
}

} // namespace tavlo::editor
