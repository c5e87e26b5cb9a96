#pragma once
// The frame canvas as an x11 test sees it: the window sits in the screen's corner at 100 %, so a
// grab of that corner is what the user sees, and `tavlo frame` gives the same frame without what
// the editor draws over it. Pictures are RGB bytes, three a pixel, row by row.
#include "core/file_util.h"
#include "tests/support/temp_home.h"
#include "tests/support/xvfb.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>

namespace tavlo::test {

using Rgb = std::array<int, 3>;
using Box = std::array<int, 4>; // left, top, right, bottom, inclusive

class CanvasPictures {
public:
    CanvasPictures(const XvfbDisplay& display, const TempHome& home, int width, int height)
        : display_(display), home_(home), width_(width), height_(height) {}

    // The canvas as the screen shows it, without the mouse pointer.
    std::string grab() const {
        const std::string out = home_.path("grab.rgb");
        display_.run("ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size " + std::to_string(width_) + "x" +
                     std::to_string(height_) + " -i " + display_.display() +
                     "+0,0 -frames:v 1 -f rawvideo -pix_fmt rgb24 " + out);
        return readWholeFile(out).value_or("");
    }
    // Frame `number` of `project` as recorded, without anything the editor draws over it.
    std::string bare(const std::string& project, int number) const {
        const std::string png = home_.path("bare.png"), rgb = home_.path("bare.rgb");
        display_.run(std::string(TAVLO_BINARY) + " frame " + project + " " + std::to_string(number) + " -o " + png);
        display_.run("ffmpeg -loglevel error -y -i " + png + " -f rawvideo -pix_fmt rgb24 " + rgb);
        return readWholeFile(rgb).value_or("");
    }
    Rgb pixel(const std::string& rgb, int x, int y) const {
        const auto* p = reinterpret_cast<const unsigned char*>(rgb.data()) + (std::size_t(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    bool whole(const std::string& rgb) const { return rgb.size() == std::size_t(width_) * height_ * 3; }
    // Where two pictures differ; right < left when they agree (or are not both whole).
    Box differing(const std::string& a, const std::string& b) const {
        Box r{width_, height_, -1, -1};
        if (!whole(a) || !whole(b)) return r;
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (pixel(a, x, y) != pixel(b, x, y)) {
                    r[0] = std::min(r[0], x), r[1] = std::min(r[1], y);
                    r[2] = std::max(r[2], x), r[3] = std::max(r[3], y);
                }
        return r;
    }
    static int distance(Rgb a, Rgb b) {
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
    }

private:
    const XvfbDisplay& display_;
    const TempHome& home_;
    int width_, height_;
};

} // namespace tavlo::test
