/*
 * Implements the canvas arithmetic and its texts. The client-to-frame mapping floors in 64-bit
 * integers in both directions. The size list and canvasSizeForEntry share one index order, percent
 * entries first and the custom one last. All titles go through one printf-style formatter.
 */
#include "editor/canvas_geometry.h"

#include "editor/frame_label.h"

#include <cstdint>
#include <cstdio>

namespace tavlo::editor {

namespace {

template <typename... Args> std::string format(const char* pattern, Args... args) {
    char text[512];
    const int n = std::snprintf(text, sizeof text, pattern, args...);
    // A negative count from snprintf gives an empty string; a text of 512 or more characters is
    // formatted again into a buffer of its exact length.
    if (n < int(sizeof text)) return std::string(text, std::size_t(n < 0 ? 0 : n));
    std::string big(std::size_t(n) + 1, '\0');
    std::snprintf(big.data(), big.size(), pattern, args...);
    big.resize(std::size_t(n));
    return big;
}

// Rounds towards minus infinity, so points left of or above the source map outside it too.
int floorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    // Integer division truncates towards zero. Example: -3 / 2 gives -1 with remainder -1, so q
    // becomes -2.
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return int(q);
}

} // namespace

int evenWidth(int width) {
    return width % 2 != 0 ? width + 1 : width;
}

bool showsCaption(int clientWidth) {
    return clientWidth >= kMinFramedWidth;
}

double CanvasView::scaleX() const {
    return source.width() > 0 ? double(client.width) / source.width() : 1.0;
}

double CanvasView::scaleY() const {
    return source.height() > 0 ? double(client.height) / source.height() : 1.0;
}

Point CanvasView::toFrame(Point c) const {
    // An empty client area maps every point to the source's corner instead of dividing by zero.
    if (client.width <= 0 || client.height <= 0) return {source.left, source.top};
    // Example: a source 320 wide on a 640-wide client: x 5 gives 5*320/640 = 2, and x -1 gives -1,
    // which lies outside the source.
    return {source.left + floorDiv(std::int64_t(c.x) * source.width(), client.width),
            source.top + floorDiv(std::int64_t(c.y) * source.height(), client.height)};
}

Point CanvasView::toClient(Point f) const {
    if (source.width() <= 0 || source.height() <= 0) return {0, 0};
    return {floorDiv(std::int64_t(f.x - source.left) * client.width, source.width()),
            floorDiv(std::int64_t(f.y - source.top) * client.height, source.height())};
}

std::string sizeEntryText(Size size) {
    return format("%dx%d", size.width, size.height);
}

std::vector<std::string> previewSizeEntries(std::optional<Size> custom, std::optional<Size> fixedVideo) {
    std::vector<std::string> entries;
    for (int i = 1; i <= kPercentEntries; ++i) entries.push_back(format("%d%%", i * 10));
    // The video size takes the place of "100%", so entry 9 keeps its index.
    if (fixedVideo) entries.back() = sizeEntryText(*fixedVideo);
    if (custom) entries.push_back(sizeEntryText(*custom));
    return entries;
}

std::optional<Size> canvasSizeForEntry(int entry, Size movie, std::optional<Size> custom,
                                       std::optional<Size> fixedVideo) {
    // Without a custom size, index 10 falls to the range check below and gives nothing.
    if (entry == kCustomEntry && custom) return Size{evenWidth(custom->width), custom->height};
    if (entry < 0 || entry >= kPercentEntries) return std::nullopt;
    if (entry == kPercentEntries - 1 && fixedVideo)
        return Size{evenWidth(fixedVideo->width), fixedVideo->height};
    const int percent = (entry + 1) * 10;
    // Percent sizes truncate before the width is made even: a width of 330 at 50% gives 165, then
    // 166.
    return Size{evenWidth(movie.width * percent / 100), movie.height * percent / 100};
}

std::string frameTitle(const std::string& projectName, int frameNumber) {
    return canvasTitle(projectName, frameNumber);
}

std::string outsideEditBaseName(const std::string& projectName, int frameNumber) {
    return format("%s_帧%d", projectName.c_str(), frameNumber);
}

std::string resizeTitle(const std::string& projectName, Size client) {
    return format("%s     %d x %d", projectName.c_str(), client.width, client.height);
}

std::string dragTitle(Point p) {
    return format("x=%d  y=%d", p.x, p.y);
}

std::string dragTitle(const Rect& r) {
    return format("x=%d  y=%d  w=%d  h=%d", r.left, r.top, r.width(), r.height());
}

} // namespace tavlo::editor
