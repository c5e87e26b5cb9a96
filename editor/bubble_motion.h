#pragma once
// Talk-bubble entrance and exit animation: the eased progress, the opacity, zoom and offset of a
// bubble at a moment of its animation, and the preview's bookkeeping of which bubble animates
// when (the canvas only asks and draws).
#include "core/geometry.h"
#include "project/bubble_animation.h"
#include "project/project.h"

#include <unordered_map>
#include <vector>

namespace tavlo::editor {

struct MovieSize {
    int width = 0, height = 0;
};

// How to draw a bubble at one moment: every coordinate x becomes x × zoom + offsetX (y alike).
struct BubbleMotionState {
    double opacity = 1.0;
    double zoom = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    bool running = false; // the animation has time left
    bool operator==(const BubbleMotionState&) const = default;
};

// The eased progress q(p) = p² × (1 − k) + k × p with k = (1000 − easing) × 0.002; easing is taken
// within 0..1000 and p within 0..1.
double easedProgress(int easing, double p);

// The entrance at `elapsedMs` after it started and the exit at `elapsedMs` after it started.
// `outer` is the bubble's outer rectangle as laid out (the motion widens it by 3 above and below);
// a duration of 0 or less is over at once.
BubbleMotionState entranceState(const project::BubbleAnimation& a, double elapsedMs, Rect outer, MovieSize movie);
BubbleMotionState exitState(const project::BubbleAnimation& a, double elapsedMs, Rect outer, MovieSize movie);

bool hasEntranceEffect(const project::BubbleAnimation& a);
bool hasExitEffect(const project::BubbleAnimation& a);

// Whether a frame's bubble animates during preview: it has text, animation switched on with at
// least one effect, and is not shown only on hotspot hover.
bool animatesInPreview(const project::FrameNode& f);

// The preview's animations. The GUI tells it which frame preview shows and asks it, for every
// bubble it draws, how to draw it. Outside preview it is not used: bubbles stand still.
class BubbleAnimator {
public:
    // Forgets every animation (preview starts or ends).
    void reset();

    // Preview shows the frame at 0-based `index` of the current row from `nowMs` on. Going forward,
    // every animating bubble that was up on the frame shown before and is no longer (its own frame
    // or its until-frame passed) starts its exit, when it has an exit effect.
    void frameShown(const project::Project& p, int index, double nowMs);

    // How to draw the bubble of `f` at `nowMs`. Drawn on its own frame for the first time, its
    // entrance starts (when it has an entrance effect); a leaving bubble follows its exit; any
    // other bubble stands still.
    BubbleMotionState stateOf(const project::FrameNode& f, double nowMs, Rect outer, MovieSize movie);

    // Bubbles of earlier frames still leaving at `nowMs`, drawn over the shown frame until their
    // exit ends.
    std::vector<const project::FrameNode*> leaving(double nowMs) const;

    // Whether an animation still runs at `nowMs`: the canvas then redraws the overlays every 50 ms.
    bool running(double nowMs) const;

private:
    struct Timers {
        double entranceStart = -1; // -1: not started
        bool entranceDone = false;
        double exitStart = -1;
        double entranceMs = 0, exitMs = 0;
    };
    std::unordered_map<const project::FrameNode*, Timers> timers_;
    const project::Project* project_ = nullptr;
    int shown_ = -1;
};

} // namespace tavlo::editor
