#pragma once
// The glyph pictures of the Vista bar styles: 24 × 24 pixels each, drawn by code as icon layers
// that `tintedIcon` colours. Where the glyph is solid the base is black, so the pixel takes the
// second colour (pass the symbol colour, `barIconColour`); along its edges the coverage in the red,
// green and blue layers gives the colour darkened (the lower half a little more), and around it
// the result is black, which the icon leaves transparent.
#include "movie/bar_scripts.h"
#include "movie/button_pictures.h"

namespace tavlo::movie {

inline constexpr int kBarIconSize = 24;

IconLayers barIconLayers(BarButton button);
// A colour an icon can show: pure black would come out transparent, so it is lifted a step.
std::uint32_t barIconColour(std::uint32_t rgb);

} // namespace tavlo::movie
