#pragma once
// A stored colour (COLORREF, 0x00BBGGRR) as an SWF fill or line colour.
#include "swf/types.h"

#include <algorithm>
#include <cstdint>

namespace tavlo::movie {

inline swf::Rgba colorrefRgba(std::uint32_t colorref, int alpha) {
    return {std::uint8_t(colorref), std::uint8_t(colorref >> 8), std::uint8_t(colorref >> 16),
            std::uint8_t(std::clamp(alpha, 0, 255))};
}

// A 0x00RRGGBB colour with an alpha.
inline swf::Rgba rgbRgba(std::uint32_t rgb, int alpha) {
    return {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb), std::uint8_t(std::clamp(alpha, 0, 255))};
}

} // namespace tavlo::movie
