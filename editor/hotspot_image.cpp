/*
 * Derives an image hotspot's sizes from the image's own size, matches an area back to its list
 * entry, and keeps a resized area on the movie.
 */
#include "editor/hotspot_image.h"

#include <cmath>

namespace tavlo::editor {

PixelSize imageSizeAt(int index, PixelSize image) {
    // Division truncates: entry 2 of a 205 by 99 image gives 615 / 10 = 61 by 297 / 10 = 29.
    return {(index + 1) * image.width / kImageSizeSteps, (index + 1) * image.height / kImageSizeSteps};
}

int imageSizeEntry(PixelSize area, PixelSize image) {
    // An image without a positive size matches no entry.
    if (!image.valid()) return kCustomImageSize;
    for (int i = 0; i < kImageSizeSteps; ++i)
        if (imageSizeAt(i, image) == area) return i;
    return kCustomImageSize;
}

int lockedHeight(int width, PixelSize image) {
    if (image.width <= 0) return 0;
    // A 400 by 300 image at width 100 gives 75.
    return int(std::lround(double(image.height) / image.width * width));
}

Rect resizedInMovie(const Rect& area, PixelSize size, PixelSize movie) {
    Rect r{area.left, area.top, area.left + size.width, area.top + size.height};
    // Touching the movie's right or bottom edge without overlapping counts as outside.
    const bool outside = r.left >= movie.width || r.top >= movie.height || r.right <= 0 || r.bottom <= 0;
    if (outside) r = {0, 0, size.width, size.height};
    return r;
}

} // namespace tavlo::editor
