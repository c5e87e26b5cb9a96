#pragma once
// The size maths of an image hotspot ("图像热点设置" and edit scripts): the record keeps the image's
// own width and height (`hotspotMediaSize`) and the chosen entry of the size list
// (`hotspotMediaMode`); the hotspot rectangle is the size the image shows at.
#include "core/geometry.h"

namespace tavlo::editor {

inline constexpr int kImageSizeSteps = 10;  // "10%" … "100%"
inline constexpr int kCustomImageSize = 10; // the eleventh entry: a size none of the steps gives

struct PixelSize {
    int width = 0, height = 0;
    bool valid() const { return width > 0 && height > 0; }
    bool operator==(const PixelSize&) const = default;
};

// Entry i (0..9) of the size list: (i + 1) tenths of the image's own width and height.
PixelSize imageSizeAt(int index, PixelSize image);
// The list entry whose size the area has, or kCustomImageSize.
int imageSizeEntry(PixelSize area, PixelSize image);
// "锁定屏幕高宽比": the height that keeps the image's proportions at `width`, rounded.
int lockedHeight(int width, PixelSize image);
// The area at another size, its left and top kept; an area lying entirely outside the movie moves
// to the movie's top-left corner (an image hotspot may reach out of the movie, not lie beside it).
Rect resizedInMovie(const Rect& area, PixelSize size, PixelSize movie);

} // namespace tavlo::editor
