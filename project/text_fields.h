#pragma once
// How long the texts a frame owns beside its bubble may be: the project file stores their lengths in
// 16-bit fields. Dialogs and scripts bound what they take with these, so the file never has to cut
// a text the user sees whole.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavlo::project {

// Hotspot and frame link addresses and targets (unsigned 16-bit byte counts).
inline constexpr std::size_t kMaxLinkBytes = 65535;
// The image path or movie address of a hotspot (signed 16-bit byte count).
inline constexpr std::size_t kMaxMediaBytes = 32767;
// Chapter headings (signed 16-bit count of UTF-16 units).
inline constexpr std::size_t kMaxChapterTitleUnits = 32767;

inline bool fitsLinkField(std::string_view s) { return s.size() <= kMaxLinkBytes; }
inline bool fitsMediaField(std::string_view s) { return s.size() <= kMaxMediaBytes; }
inline bool fitsChapterTitle(std::u16string_view s) { return s.size() <= kMaxChapterTitleUnits; }

// At most `maxBytes` bytes of a UTF-8 text, never ending inside a character.
std::string cutUtf8(std::string_view s, std::size_t maxBytes);
// At most `maxUnits` UTF-16 units, never ending between the two halves of a surrogate pair.
std::u16string cutUtf16(std::u16string_view s, std::size_t maxUnits);

inline std::u16string boundedChapterTitle(std::u16string_view s) {
    return cutUtf16(s, kMaxChapterTitleUnits);
}

} // namespace tavlo::project
