#pragma once
// The run's annotations: frame actions, talk bubbles (and later hotspots) recorded while the loop
// walks the frames, then placed and wired after it, when every frame's SWF position is known.
#include "movie/annotation_events.h"
#include "movie/bubble_sprite.h"
#include "movie/segments.h"
#include "project/project.h"
#include "swf/clip.h"

#include <memory>
#include <string>
#include <vector>

namespace tavlo::movie {

inline constexpr std::uint16_t kHotspotDepth = 60005;
inline constexpr std::uint16_t kBubbleMotionDepth = 60005; // a bubble entering or leaving
inline constexpr std::uint16_t kHotspotOverTextDepth = 63000; // above the bubbles

struct AnnotationSettings {
    int twipsPerPixel = 20;
    int frameRate = 20;
    double scaleX = 1.0, scaleY = 1.0; // output over frame size
    bool fadeBubbles = false;          // bubbles build up over five frames
    bool navigation = true;            // bubble arrows (not for a video)
    bool secureLoad = false;           // outside movies locked to their hotspot sprite
    int contentWidth = 0, contentHeight = 0;
    double msPerFrame = 50;
};

// Where the annotations find each frame's SWF position after the loop.
struct FramePositions {
    const std::vector<int>& start; // by frame number (from 1)
    const std::vector<char>& emitted;
    const std::vector<int>& fadeStart; // by frame number: where a fade to the effect colour starts
    int movieEnd; // the run's SWF frame count
};

class Annotations {
public:
    Annotations(swf::SwfContext& ctx, const project::Project& project, Segments& segments)
        : ctx_(ctx), project_(project), segments_(segments), fonts_(ctx) {}

    void configure(const AnnotationSettings& s) { settings_ = s; }

    // During the loop. `target` is a frame number from 1, 0 for the end.
    void frameLink(int frame, int swfFrame, std::string url, std::string target);
    void frameGoTo(int frame, int swfFrame, int target);
    // The frame's bubble as a sprite built at `swfFrame` of `timeline` (its segment's); nothing for
    // a frame without bubble text.
    void bubble(const project::FrameNode& node, int frame, int swfFrame, swf::SwfMovie& timeline);
    // The frame's hotspot as a sprite and an invisible button; `picture` is the frame at the
    // output size (the pulsing styles show its pixels). `local` is `swfFrame` in its segment.
    void hotspot(const project::FrameNode& node, int frame, int swfFrame, int local,
                 const project::PixelBuffer& picture);

    // After the loop, in the order the events were recorded.
    void place(const FramePositions& at);

    // What was left out, each naming its frame, and the outside movies hotspots load.
    const std::vector<std::string>& warnings() const { return warnings_; }
    const std::vector<std::string>& outsideMovies() const { return outsideMovies_; }

private:
    void placeFrameAction(const AnnotationEvent& e, const FramePositions& at);
    void placeBubble(AnnotationEvent& e, const FramePositions& at);
    void wireNavigation(AnnotationEvent& e, const FramePositions& at, int shownAt, int end);
    // The entrance (or exit) as the sprite placed once a frame in its moving state, each placement
    // kept for the transition's frames; returns the frame after the last step.
    int animate(AnnotationEvent& e, Segment& segment, int from, int end, bool entrance);
    // A further placement of the bubble's sprite, sharing the definition of the first.
    swf::SwfTransformClip& bubbleClip(AnnotationEvent& e, const std::string& name);
    void placeHotspot(AnnotationEvent& e, const FramePositions& at);
    bool wireHotspotButton(AnnotationEvent& e, const FramePositions& at);
    // The first global SWF frame after the segment's own.
    int segmentEnd(const Segment& segment, int movieEnd);
    // Shows `object` from global frame `from` until `until` (to the end when that is past the
    // movie). A later segment replaces the whole timeline, so it is placed again at the first frame
    // of every segment that begins before `until`.
    void showUntil(swf::SwfObject& object, int from, int until, int movieEnd);
    swf::SwfFrame& frameAt(int global) { return Segments::localFrame(segments_.holding(global), global); }

    swf::SwfContext& ctx_;
    const project::Project& project_;
    Segments& segments_;
    AnnotationSettings settings_;
    BubbleFonts fonts_;
    std::vector<AnnotationEvent> events_;
    int previousBubble_ = -1;
    int bubbleFrame_ = -1; // the project frame whose bubble was built last
    std::vector<std::string> warnings_, outsideMovies_;
    std::vector<std::unique_ptr<swf::SwfMovie>> bodies_;
    std::vector<std::unique_ptr<swf::SwfObject>> clips_;
};

} // namespace tavlo::movie
