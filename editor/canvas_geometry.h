#pragma once
// The frame canvas's arithmetic: which part of the frame is shown at what scale, the preview-size
// list of the edit window, the window titles, and the mapping between the canvas's client area
// and frame pixels. No widgets: the canvas window asks these and draws.
#include "core/geometry.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

struct Point {
    int x = 0, y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};

// The canvas keeps its client width even: an odd width is widened by one pixel.
int evenWidth(int width);

// Below this client width the canvas window drops its caption and frame.
inline constexpr int kMinFramedWidth = 150;
bool showsCaption(int clientWidth);

// What the canvas shows: `source` (right/bottom exclusive) of the frame stretched onto the client
// area. The source is the whole frame unless a zoom view is shown.
struct CanvasView {
    Rect source;
    Size client;

    static CanvasView whole(Size frame, Size client) { return {{0, 0, frame.width, frame.height}, client}; }
    // 1.0 at full size.
    double scaleX() const;
    double scaleY() const;
    bool oneToOne() const { return client.width == source.width() && client.height == source.height(); }
    // The frame pixel under a client point, and the client point where a frame pixel starts. Exact
    // integer arithmetic, so a point maps back to itself at every scale of at least 1.
    Point toFrame(Point client) const;
    Point toClient(Point frame) const;
};

// The preview-size list: "10%" … "100%", then the custom "%dx%d" entry when the canvas was sized
// by hand. With a movie size fixed by a video output, "100%" is replaced by that size.
inline constexpr int kPercentEntries = 10;
inline constexpr int kCustomEntry = kPercentEntries; // index of the eleventh entry
std::string sizeEntryText(Size size);                // "%dx%d"
std::vector<std::string> previewSizeEntries(std::optional<Size> custom, std::optional<Size> fixedVideo = {});
// The client size for an entry; entries 0..9 are 10% … 100% of the movie size (the width made
// even); the custom entry is its own size. Nothing for an index outside the list.
std::optional<Size> canvasSizeForEntry(int entry, Size movie, std::optional<Size> custom,
                                       std::optional<Size> fixedVideo = {});

// Titles.
std::string frameTitle(const std::string& projectName, int frameNumber); // canvasTitle: "%s Tavlo 帧 # %d"
std::string outsideEditBaseName(const std::string& projectName, int frameNumber); // "%s_帧%d"
std::string resizeTitle(const std::string& projectName, Size client);             // "%s     %d x %d"
std::string dragTitle(Point p);                                                   // "x=%d  y=%d"
std::string dragTitle(const Rect& r);                                             // "x=%d  y=%d  w=%d  h=%d"

} // namespace tavlo::editor
