#pragma once
// UTF-8 (the system encoding for outside texts) to and from UTF-16 (bubble texts in memory).
#include <string>
#include <string_view>

namespace tavlo::project {

// Invalid sequences become U+FFFD; never fails.
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);

// A stored byte text (address, target, path) as UTF-8: as it is when it is UTF-8, else read as
// Latin-1, which files written elsewhere may hold.
std::string storedTextAsUtf8(const std::string& bytes);

} // namespace tavlo::project
