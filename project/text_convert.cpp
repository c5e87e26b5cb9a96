/*
 * Converts between UTF-8 and UTF-16 by decoding each sequence to a code point and re-encoding it,
 * replacing anything undecodable with U+FFFD, and uses a round trip through both to tell whether
 * stored bytes are already UTF-8.
 */
#include "project/text_convert.h"

#include <cstdint>

namespace tavlo::project {

std::u16string utf8ToUtf16(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = std::uint8_t(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 6 || (c >> 4) == 14 || (c >> 3) == 30) {
            len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
            std::uint32_t v = c & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
            bool ok = i + len <= s.size();
            for (std::size_t k = 1; ok && k < len; ++k) {
                const auto d = std::uint8_t(s[i + k]);
                ok = (d >> 6) == 2;
                v = (v << 6) | (d & 0x3F);
            }
            const std::uint32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            // Overlong forms, values above U+10FFFF and surrogates are rejected; the lead byte
            // alone then becomes U+FFFD and decoding resumes at the next byte, so C0 80 gives two
            // U+FFFD.
            if (ok && v >= least && v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF))
                cp = v;
            else
                len = 1;
        }
        // U+1F600: 0xF600 splits into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += char16_t(0xD800 + (cp >> 10));
            out += char16_t(0xDC00 + (cp & 0x3FF));
        } else {
            out += char16_t(cp);
        }
        i += len;
    }
    return out;
}

std::string utf16ToUtf8(std::u16string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        std::uint32_t cp = s[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

std::string storedTextAsUtf8(const std::string& bytes) {
    // Only valid UTF-8 survives the round trip unchanged, since invalid bytes come back as EF BF
    // BD; otherwise each byte is taken as its own code point, so a lone E9 becomes C3 A9.
    if (utf16ToUtf8(utf8ToUtf16(bytes)) == bytes) return bytes;
    std::u16string latin1;
    for (char c : bytes) latin1.push_back(char16_t(static_cast<unsigned char>(c)));
    return utf16ToUtf8(latin1);
}

} // namespace tavlo::project
