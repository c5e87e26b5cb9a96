#include "project/text_fields.h"

namespace tavlo::project {

std::string cutUtf8(std::string_view s, std::size_t maxBytes) {
    if (s.size() <= maxBytes) return std::string(s);
    std::size_t end = maxBytes;
    // Step back over continuation bytes (10xxxxxx) to the start of the character cut in two.
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return std::string(s.substr(0, end));
}

std::u16string cutUtf16(std::u16string_view s, std::size_t maxUnits) {
    if (s.size() <= maxUnits) return std::u16string(s);
    std::size_t end = maxUnits;
    if (end > 0 && s[end - 1] >= 0xD800 && s[end - 1] <= 0xDBFF) --end; // a high surrogate alone
    return std::u16string(s.substr(0, end));
}

} // namespace tavlo::project
