#pragma once
// What the frame loop records of frame actions, hotspots and talk bubbles, to be placed and wired
// after the loop when every frame's SWF position is known.
#include "movie/bubble_sprite.h"
#include "movie/hotspot_sprite.h"
#include "core/geometry.h"
#include "project/bubble_animation.h"
#include "swf/clip.h"
#include "swf/movie.h"

#include <memory>
#include <string>
#include <vector>

namespace tavlo::movie {

struct AnnotationEvent {
    enum class Kind { FrameAction = 1, Hotspot = 2, Bubble = 3 };
    Kind kind = Kind::FrameAction;
    int frame = 0;    // the project frame (0-based)
    int swfFrame = 0; // the global SWF frame it was built at (a frame action: its extra frame)
    int target = 0;   // project frame number (from 1) a click goes to; 0 = none
    int end = 0;      // project frame number (from 1) on which it no longer shows
    // Frame actions.
    bool link = false;
    std::string url, urlTarget;
    // Bubbles.
    int previousBubble = -1; // global SWF frame of the bubble before, -1 when none
    int showUntil = 0;       // the frame number the bubble is shown until, 0 when not set
    swf::SwfMovie* body = nullptr;
    swf::SwfClip* firstClip = nullptr; // the placement that defines the body; later ones share it
    std::unique_ptr<BubbleSprite> bubble;
    const project::BubbleAnimation* animation = nullptr; // its own entrance and exit, when it has one
    Rect outer;                                           // the bubble's rectangle, frame pixels
    // Hotspots.
    bool implicitTarget = false; // the target is simply the frame that follows
    bool jump = false;           // a click goes to `target` (0: stops the movie)
    bool animateOnHover = false;
    bool overText = false;
    bool fadesOut = false;      // a picture that fades out at the end frame
    std::string name;           // "hot%d"
    std::string hoverBubble;    // the frame's bubble sprite ("tb%d") a hover shows, or none
    std::unique_ptr<HotspotSprite> hotspot;
};

// A frame number read from the file, as a number of the project's frames: 0 or less is none,
// beyond the last frame is the last frame.
int clampedFrameNumber(int stored, int frameCount);

// Where something shown from global SWF frame `from` goes: the start of frame number `end`, or of
// the first frame after it that the run emitted and that starts after `from` (frames reached out of
// order or never emitted give way). `movieEnd` when no such frame exists: it stays to the end.
int annotationEndFrame(const std::vector<int>& frameStart, const std::vector<char>& emitted, int end, int from,
                       int movieEnd);

} // namespace tavlo::movie
