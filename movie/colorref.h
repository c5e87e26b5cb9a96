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

} // namespace tavlo::movie
