#pragma once
// The main timeline and its segments: a movie holds kMainTimelineFrames SWF frames in its main
// timeline, then kSegmentFrames in each segment (movie_builder.h), a clip "movie%5.5d" that the main timeline shows
// one frame per segment after its own. Here: when a split is due, the hand-over scripts at a
// split, the frame a global SWF frame falls in, and after the loop the segment clips with their
// "controlgoto%5.5d" watchers, which move a segment to "/control:line%5.5d" when
// "/control:flag%5.5d" is set.
#include "movie/movie_builder.h"
#include "movie/region.h"
#include "swf/clip.h"
#include "swf/movie.h"
#include "swf/shapes.h"

#include <memory>
#include <string>
#include <vector>

namespace tavlo::movie {

inline constexpr std::uint16_t kSegmentClipDepth = 65000;
inline constexpr std::uint16_t kControlDepth = 65502;

// SetProperty indexes.
inline constexpr int kX = 0, kY = 1, kXScale = 2, kYScale = 3, kHighQuality = 16, kQuality = 19;

// A number as a SetProperty value takes it ("%f").
std::string formatFloat(double v);
// `pattern` ("movie%5.5d") with segment number k.
std::string segmentName(const char* pattern, int k);

// Whether the frame about to begin at global SWF frame `swfFrame` opens a new segment, with
// `segments` timelines so far (the main one counted).
bool segmentDue(int swfFrame, int segments);

struct ShownRegion {
    Region rect;
    swf::SwfShape* shape;
};

struct Segment {
    std::unique_ptr<swf::SwfMovie> timeline;
    int start = 0; // global SWF frame of its first frame
    std::vector<ShownRegion> shown;
    int placements = 0;
};

// The control clip's percent scales (output over content size), which every hand-over sets again,
// and where the main timeline rests in player pixels: right of a chapter list, below a bar above
// the movie (the control clip then sits that much higher, at the stage's top).
struct ControlScale {
    double x = 100.0, y = 100.0;
    double offsetX = 0, offsetY = 0;
};

class Segments {
public:
    explicit Segments(swf::SwfContext& ctx) : ctx_(ctx) {}

    void add(std::unique_ptr<swf::SwfMovie> timeline, int start);
    std::size_t count() const { return segments_.size(); }
    Segment& main() { return segments_.front(); }
    Segment& current() { return segments_.back(); }
    Segment& operator[](std::size_t k) { return segments_[k]; }
    // The segment that holds global SWF frame `global`, and that frame in it.
    Segment& holding(int global);
    static swf::SwfFrame& localFrame(Segment& s, int global) { return s.timeline->frame(global - s.start); }

    // The current segment ends before `swfFrame`: its last frame names the next segment, and the
    // regions still shown go with the frame after it (for the main timeline the frame where the
    // next segment's clip covers the stage, for a segment a frame never played), so no frame
    // shows the bare background. The caller adds the new segment.
    void handOver(int swfFrame, const ControlScale& scale);
    // After the loop: each segment k >= 1 placed in the main timeline, with its watcher.
    void placeInMain(const ControlScale& scale);
    // Every timeline and clip, in the order they were made.
    void clear();

private:
    swf::SwfContext& ctx_;
    std::vector<Segment> segments_;
    // The watchers' bodies and the clips placed in the main timeline, which outlive the save.
    std::vector<std::unique_ptr<swf::SwfMovie>> watchBodies_;
    std::vector<std::unique_ptr<swf::SwfClip>> clips_;
};

} // namespace tavlo::movie
