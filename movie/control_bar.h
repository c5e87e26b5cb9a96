#pragma once
// The player's control bar: the "control" clip's drawing (panel, seek track with the loading strip
// and the thumb, buttons, time display, volume slider, information box) and its frames that keep
// the bar and the content in step. The clip's body is filled here; the movie builder places it.
#include "movie/bar_geometry.h"
#include "movie/bar_scripts.h"
#include "swf/movie.h"
#include "swf/swf_object.h"

#include <memory>
#include <string>
#include <vector>

namespace tavlo::movie {

struct ControlBarRequest {
    BarOptions options;
    BarGeometry geometry; // laid out for the content width; a bar of height 0 draws nothing
    int twipsPerPixel = 20;
    int totalFrames = 1; // SWF frames of the whole movie
    int frameRate = 20;
    std::vector<int> movieStarts{0}; // global start frame of each content movie
    int segmentFrames = 4000;        // frames of each content movie after the first
    bool chapterStart = false;       // a chapter list: the clip honours the main timeline's `start`
    swf::SwfMovie* infoBox = nullptr; // the information box's body, placed when the bar shows its button
    double contentScaleX = 1.0, contentScaleY = 1.0; // the box is drawn at the content's scale: this much of the clip's
    bool withScripts = true;          // off: the drawing alone (the style dialog's preview)
};

// What the clip's body refers to; it must live until the movie is saved.
struct ControlBar {
    std::vector<std::unique_ptr<swf::SwfObject>> objects;
    std::vector<std::unique_ptr<swf::SwfMovie>> timelines;
    int seekFrame = 1; // the control clip's frame holding the seek script
    int frames = 2;    // frames of the control clip
};

// The scripts' literals for this bar.
BarScriptValues barScriptValues(const ControlBarRequest& request);

// Fills `control` (an empty timeline) with the bar and its frames.
ControlBar buildControlBar(swf::SwfContext& ctx, swf::SwfMovie& control, const ControlBarRequest& request);

} // namespace tavlo::movie
