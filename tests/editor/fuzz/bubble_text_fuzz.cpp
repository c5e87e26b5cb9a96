// libFuzzer target: any units as a stored line-encoded bubble text (and any typed text beside it)
// give lines within the limits, without a crash or a read past the units.
#include "editor/bubble_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void check(const tavlo::editor::BubbleLines& b) {
    if (b.lines.size() > tavlo::editor::kBubbleMaxLines) std::abort();
    for (const std::u16string& line : b.lines)
        if (line.size() > tavlo::editor::kBubbleMaxLineUnits) std::abort();
}

std::u16string unitsOf(const std::uint8_t* data, std::size_t bytes) {
    std::u16string out(bytes / 2, u'\0');
    if (!out.empty()) std::memcpy(out.data(), data, out.size() * 2);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte says how much of the rest is the line form; the remainder is the typed text.
    if (size == 0) return 0;
    const std::size_t split = std::min<std::size_t>(size - 1, std::size_t(data[0]) * 64);
    const std::u16string units = unitsOf(data + 1, split);
    const std::u16string plain = unitsOf(data + 1 + split, size - 1 - split);
    check(tavlo::editor::decodeBubbleLines(units, plain));
    check(tavlo::editor::splitBubblePlainText(units));
    // What the text box would store from lines read back decodes to lines again.
    const tavlo::editor::BubbleLines lines = tavlo::editor::splitBubblePlainText(plain);
    const tavlo::editor::BubbleLines again =
        tavlo::editor::decodeBubbleLines(tavlo::editor::encodeBubbleLines(lines.lines), u"");
    check(again);
    if (again.fromPlainText || again.lines.size() != lines.lines.size()) std::abort();
    return 0;
}
