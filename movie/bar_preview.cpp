/*
 * Builds the player style dialog's preview movie. It reserves a uniquely named temporary .swf file
 * and lays out the bar for the requested width with no content above it. The control bar builder
 * then draws the bar, without scripts, into a one-frame movie on the dialog's face colour. When
 * the full-screen room is kept, two rectangles mark where that button goes. `BarPreviewFile` owns
 * the path, so the file is unlinked whenever the returned value, or the local held before a failed
 * save, is destroyed.
 */
#include "movie/bar_preview.h"

#include "movie/colorref.h"
#include "movie/control_bar.h"
#include "swf/shapes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdlib.h>
#include <unistd.h>

namespace tavlo::movie {

namespace {

// SWF lengths are twips, twenty to the pixel.
constexpr int kTwips = 20;

} // namespace

BarPreviewFile::~BarPreviewFile() {
    // A moved-from file has an empty path, so only the last owner unlinks it.
    if (!path_.empty()) unlink(path_.c_str());
}

// Subtracts the same amount from every channel, which keeps the hue while darkening. For example,
// 0xFFFFC2 has a lowest channel of 194, so 66 comes off each channel, giving 0xBDBD80.
std::uint32_t fullScreenButtonColour(std::uint32_t rgb) {
    const int r = int(rgb >> 16 & 255), g = int(rgb >> 8 & 255), b = int(rgb & 255);
    const int lowest = std::min({r, g, b});
    const int down = std::max(0, lowest - 128);
    return std::uint32_t(r - down) << 16 | std::uint32_t(g - down) << 8 | std::uint32_t(b - down);
}

std::optional<BarPreviewFile> writeBarPreview(const BarPreviewRequest& request, UiPrompts& prompts,
                                              std::string* error) {
    // The name and the file at once, suffix included: nothing else can take it, and no bare
    // "SWF…" file is left beside the movie.
    std::string name = request.folder + "/SWFXXXXXX.swf";
    // mkstemps fills in the six X characters in place, keeps the four-character ".swf" suffix, and
    // creates the file.
    const int fd = mkstemps(name.data(), 4);
    if (fd < 0) {
        if (error) *error = request.folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    // Only the name is needed from here on; the save writes the file again by that name.
    close(fd);
    // From this point any early return deletes the file.
    BarPreviewFile file(name);

    BarOptions options = request.options;
    // The bar is forced on, so the preview shows it even when the project hides it.
    options.showControlBar = true;
    BarMovie m;
    m.width = std::max(1, request.width);
    // A content height of 0 puts the bar's top at the movie's top. A single frame keeps the time
    // format at its shortest.
    m.height = 0;
    m.totalFrames = 1;
    BarGeometry g = barGeometry(options, m);

    swf::SwfContext ctx(prompts);
    ctx.cacheTextAsBitmap = true; // the preview's time text, as the dialog's player draws it
    swf::SwfMovie movie(ctx);
    movie.width = m.width * kTwips;
    // The second row is counted so that a narrow classic bar's buttons fit in the movie.
    movie.height = (g.height + g.secondRow) * kTwips;
    movie.frameRate = 20;
    movie.frame(0).setBackground({std::uint8_t(request.face >> 16), std::uint8_t(request.face >> 8),
                                  std::uint8_t(request.face)});
    ControlBarRequest r;
    r.options = options;
    r.geometry = g;
    r.twipsPerPixel = kTwips;
    r.withScripts = false;
    ControlBar bar = buildControlBar(ctx, movie, r);

    // The full-screen button belongs to the page's player; the preview shows where it goes.
    std::vector<std::unique_ptr<swf::SwfShape>> glyph;
    if (options.showFullScreen) {
        // The outer square is 19 pixels wide, running from W − 25 to W − 6 and from 6 above the
        // track's top to 13 below it. The inner white square sits 5 pixels inside it.
        const int W = m.width, top = g.track.top;
        auto outer = std::make_unique<swf::SwfRectangle>(ctx, (W - 25) * kTwips, (top - 6) * kTwips, (W - 6) * kTwips,
                                                         (top + 13) * kTwips);
        // Alpha 178 of 255 makes the button fill partly see-through; the outline uses 51.
        outer->setFillColour(rgbRgba(fullScreenButtonColour(options.buttonColour), 178));
        outer->setLineColour({0, 0, 0, 51});
        outer->setLineWidth(kTwips);
        auto inner = std::make_unique<swf::SwfRectangle>(ctx, (W - 20) * kTwips, (top - 1) * kTwips, (W - 11) * kTwips,
                                                         (top + 8) * kTwips);
        inner->setFillColour({255, 255, 255, 255});
        inner->setLineWidth(0);
        outer->depth = 64000;
        // The inner square takes the next depth so that it draws over the outer one.
        inner->depth = 64001;
        movie.frame(0).place(*outer);
        movie.frame(0).place(*inner);
        glyph.push_back(std::move(outer));
        glyph.push_back(std::move(inner));
    }
    const swf::SaveResult saved = movie.save(name);
    ctx.cacheTextAsBitmap = false;
    if (saved != swf::SaveResult::Written) {
        // The error names the temporary file. Returning nothing here destroys `file`, which
        // deletes it.
        if (error) *error = "无法写入输出文件 (" + name + ")";
        return std::nullopt;
    }
    return file;
}

} // namespace tavlo::movie
