// The size maths of an image hotspot: the list's steps, the entry an area has, the locked height
// and where a resized area lands.
#include "editor/hotspot_image.h"

#include <gtest/gtest.h>

namespace tavlo::editor {
namespace {

TEST(HotspotImageSizes, StepsEntriesLockedHeightAndPlacement) {
    const PixelSize image{83, 41}; // odd sizes: the tenths round down
    // Step i is (i + 1) tenths of each side, rounded down: step 0 gives 8.3 to 8 and 4.1 to 4, and
    // step 4 gives 41.5 to 41 and 20.5 to 20.
    EXPECT_EQ(imageSizeAt(0, image), PixelSize(8, 4));
    EXPECT_EQ(imageSizeAt(4, image), PixelSize(41, 20));
    EXPECT_EQ(imageSizeAt(9, image), image);

    const struct {
        const char* what;
        PixelSize area;
        int entry;
    } cases[] = {
        {"10%", {8, 4}, 0},
        {"50%", {41, 20}, 4},
        {"100%", {83, 41}, 9},
        {"a width of one step, the height of another", {41, 4}, kCustomImageSize},
        {"larger than the image", {166, 82}, kCustomImageSize},
    };
    // An area matches an entry only when both of its sides equal that step; otherwise, or when it
    // is larger than the image, it takes the custom entry.
    for (const auto& c : cases) EXPECT_EQ(imageSizeEntry(c.area, image), c.entry) << c.what;
    EXPECT_EQ(imageSizeEntry({8, 4}, PixelSize{}), kCustomImageSize) << "no image: every size is free";

    // The height keeps the image's proportion: 50 × 40 / 80 = 25, 33 × 40 / 80 = 16.5 rounds to
    // 17, and an image of zero width gives 0.
    EXPECT_EQ(lockedHeight(50, {80, 40}), 25);
    EXPECT_EQ(lockedHeight(33, {80, 40}), 17) << "16.5 rounds up";
    EXPECT_EQ(lockedHeight(30, {40, 80}), 60);
    EXPECT_EQ(lockedHeight(30, {0, 80}), 0);

    const PixelSize movie{240, 180}, size{80, 40};
    const struct {
        const char* what;
        Rect area, placed;
    } places[] = {
        {"inside", {10, 10, 60, 30}, {10, 10, 90, 50}},
        {"reaching out on the right", {230, 170, 240, 180}, {230, 170, 310, 210}},
        {"right of the movie", {240, 10, 250, 20}, {0, 0, 80, 40}},
        {"below the movie", {10, 180, 20, 190}, {0, 0, 80, 40}},
        {"above the movie, one row in", {10, -39, 20, -30}, {10, -39, 90, 1}},
    };
    // In these cases the area keeps its top-left corner while the resized area still overlaps the
    // movie by at least one row or column; otherwise it moves to (0, 0).
    for (const auto& p : places) EXPECT_EQ(resizedInMovie(p.area, size, movie), p.placed) << p.what;
    EXPECT_EQ(resizedInMovie({-200, 10, -190, 20}, size, movie), Rect(0, 0, 80, 40))
        << "left of the movie, the new size still ending before it";
    EXPECT_EQ(resizedInMovie({-80, 10, -70, 20}, size, movie), Rect(0, 0, 80, 40))
        << "ending on its left edge";
}

} // namespace
} // namespace tavlo::editor
