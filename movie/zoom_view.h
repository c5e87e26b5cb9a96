#pragma once
// Zoom areas in the movie: the content timeline is moved and scaled so that the part of the movie
// the editor's preview shows ("缩放到区域", "缩小", following the mouse) fills the stage; the
// control clip, which lives in the main timeline, is scaled back so the bar keeps its size.
#include "core/geometry.h"
#include "movie/segments.h"
#include "swf/movie.h"

namespace tavlo::movie {

// The content timeline's _x, _y (player pixels, twips / 20) and _xscale, _yscale (percent).
struct ContentView {
    double x = 0, y = 0, xScale = 100, yScale = 100;
    bool operator==(const ContentView&) const = default;
};

struct ZoomGeometry {
    int frameWidth = 0, frameHeight = 0; // the project's frame size: views are in its pixels
    double outputScaleX = 1.0, outputScaleY = 1.0;
    int twipsPerPixel = 20;
};

// What shows `view` (frame pixels) over the whole stage; the whole frame is no zoom at all.
ContentView contentViewOf(const Rect& view, const ZoomGeometry& g);

// Sets the view on the timeline running the frame's actions; in the main timeline the control clip
// gets the inverse, on top of its output scale.
void writeContentView(swf::SwfFrame& frame, const ContentView& v, bool mainTimeline, const ControlScale& control);

} // namespace tavlo::movie
