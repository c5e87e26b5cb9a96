/*
 * Checks and converts single values of the edit script's JSON. Any value of the wrong kind or out
 * of range throws a Refusal that carries the dotted key path and a reason. `join` and `indexed`
 * build that path as a reader walks into objects and lists, so whoever catches the Refusal can
 * name the exact place. Times are held as whole hundredths of a second: `hundredths` reads seconds
 * into that form and `secondsJson` writes them back. `badUtf8At` scans a string for the first byte
 * that breaks UTF-8.
 */
#include "editor/edit_script_json.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace tavlo::editor::script {

void refuse(const std::string& path, const std::string& reason) {
    throw Refusal{path, reason};
}

std::string join(const std::string& path, const std::string& key) {
    // With an empty path the key stands alone, so a top-level key reads as "frames" and a key
    // inside it as "frames.bubble".
    return path.empty() ? key : path + "." + key;
}

std::string indexed(const std::string& path, std::size_t i) {
    // For example, indexed("frames", 2) gives "frames[2]", and join on that gives
    // "frames[2].bubble".
    return path + "[" + std::to_string(i) + "]";
}

std::size_t badUtf8At(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        int n;
        std::uint32_t cp, min;
        // The lead byte decides how many continuation bytes follow and the smallest code point
        // that length may encode. A smaller value is an overlong form.
        if ((c & 0xE0) == 0xC0) {
            n = 1, cp = c & 0x1F, min = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            n = 2, cp = c & 0x0F, min = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            n = 3, cp = c & 0x07, min = 0x10000;
        } else {
            // A continuation byte (10xxxxxx) standing first, or a lead byte from 0xF8 up, cannot
            // start a character.
            return i;
        }
        // The n continuation bytes sit at i+1..i+n, so i+n must be a valid index. A two-byte lead
        // in the last byte of the string is refused here.
        if (i + std::size_t(n) >= s.size()) return i;
        for (int k = 1; k <= n; ++k) {
            const auto d = static_cast<unsigned char>(s[i + std::size_t(k)]);
            if ((d & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Rejects overlong forms, values past U+10FFFF and UTF-16 surrogates. For example, C0 80
        // decodes to 0, which is below 0x80, so its offset is returned.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += std::size_t(n) + 1;
    }
    return std::string_view::npos;
}

int hundredths(const Json& v, const std::string& path) {
    if (!v.is_number()) refuse(path, "must be seconds");
    if (v.is_number_unsigned() || v.is_number_integer()) {
        // Whole numbers from 0 up are unsigned in the parsed value; below 0, signed.
        if (!v.is_number_unsigned()) refuse(path, "a time cannot be negative");
        const std::uint64_t s = v.get<std::uint64_t>();
        // INT32_MAX / 100 is 21474836, so 21474836 seconds is the longest accepted and gives
        // 2147483600 hundredths, which still fits an int.
        if (s > std::uint64_t(INT32_MAX) / 100) refuse(path, "too long a time");
        return int(s * 100);
    }
    const double s = v.get<double>();
    if (!std::isfinite(s)) refuse(path, "not a time");
    if (s < 0) refuse(path, "a time cannot be negative");
    const double x = s * 100.0;
    // The range is checked before rounding, so the int conversion below stays in range.
    if (x > double(INT32_MAX)) refuse(path, "too long a time");
    const double r = std::round(x);
    // Decimal hundredths are not exact in binary: 0.29 * 100 is 28.999999999999996.
    if (std::fabs(x - r) > 1e-9 * std::max(1.0, x)) refuse(path, "times go to 1/100 s, not finer");
    return int(r);
}

bool boolean(const Json& v, const std::string& path) {
    if (!v.is_boolean()) refuse(path, "must be true or false");
    return v.get<bool>();
}

int frameNumber(const Json& v, const std::string& path) {
    if (!v.is_number()) refuse(path, "must be a frame number");
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // NaN fails this test because it compares unequal to itself. Infinities are caught by the
        // range checks that follow.
        if (d != std::floor(d)) refuse(path, "must be a whole frame number");
        if (d < 1) refuse(path, "frames count from 1");
        if (d > double(INT32_MAX)) refuse(path, "no such frame");
        return int(d);
    }
    // Whole numbers from 0 up are unsigned in the parsed value; below 0, signed.
    if (!v.is_number_unsigned() || v.get<std::uint64_t>() < 1) refuse(path, "frames count from 1");
    const std::uint64_t n = v.get<std::uint64_t>();
    if (n > std::uint64_t(INT32_MAX)) refuse(path, "no such frame");
    return int(n);
}

int wholeNumber(const Json& v, const std::string& path, long long min, long long max) {
    const std::string range = "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!v.is_number()) refuse(path, range);
    if (v.is_number_float()) {
        const double d = v.get<double>();
        // Non-finite values are refused before any conversion to int.
        if (!std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max)) refuse(path, range);
        return int(d);
    }
    if (v.is_number_unsigned()) {
        const std::uint64_t n = v.get<std::uint64_t>();
        // When `max` is negative, no unsigned value can fit, so all are refused.
        if (max < 0 || n > std::uint64_t(max) || (long long)n < min) refuse(path, range);
        return int(n);
    }
    const std::int64_t n = v.get<std::int64_t>();
    if (n < min || n > max) refuse(path, range);
    return int(n);
}

const Json& object(const Json& v, const std::string& path) {
    if (!v.is_object()) refuse(path, "must be an object");
    return v;
}

const Json& array(const Json& v, const std::string& path) {
    if (!v.is_array()) refuse(path, "must be a list");
    return v;
}

Json secondsJson(int t) {
    // Whole seconds are written as an integer, so 300 gives 3, while 125 gives the double 1.25.
    if (t % 100 == 0) return t / 100;
    // The division rounds to the double nearest the decimal, which the writer prints shortest.
    return double(t) / 100.0;
}

} // namespace tavlo::editor::script
