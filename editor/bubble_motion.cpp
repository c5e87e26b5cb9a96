/*
 * Computes how a talk bubble is drawn during its entrance or exit, and tracks per frame node when
 * those animations run in preview. Each effect reads an eased progress from its own option record,
 * and motionAt adds the effects' offsets on top of a shared zoom. BubbleAnimator learns the shown
 * frame through frameShown, which starts exits, while stateOf starts entrances lazily the first
 * time a bubble is drawn on its own frame; leaving and running only read the timers.
 */
#include "editor/bubble_motion.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

// Option records of the entrance and the exit, in stored order.
struct EffectSlots {
    // Indices into a.options; records 2 and 7 are not read here.
    int fade, horizontal, vertical, zoom;
};
constexpr EffectSlots kEntranceSlots{0, 1, 3, 4};
constexpr EffectSlots kExitSlots{5, 6, 8, 9};

struct Effects {
    bool fade, horizontal, vertical, zoom;
};

Effects entranceEffects(const project::BubbleAnimation& a) {
    return {a.fadeIn != 0, a.slideHorizontalIn != 0, a.slideVerticalIn != 0, a.zoomIn != 0};
}
Effects exitEffects(const project::BubbleAnimation& a) {
    return {a.fadeOut != 0, a.slideHorizontalOut != 0, a.slideVerticalOut != 0, a.zoomOut != 0};
}
bool any(const Effects& e) {
    return e.fade || e.horizontal || e.vertical || e.zoom;
}

// Durations are stored in hundredths of a second: 150 gives 1500 ms, and a negative value gives 0.
double durationMs(int hundredths) {
    return 10.0 * std::max(hundredths, 0);
}

BubbleMotionState motionAt(const project::BubbleAnimation& a, double p, const Effects& on, const EffectSlots& slot,
                           Rect outer, MovieSize movie) {
    const auto q = [&](int index) { return easedProgress(a.options[std::size_t(index)].easing, p); };
    const auto optionA = [&](int index) { return a.options[std::size_t(index)].optionA != 0; };
    const double L = outer.left, R = outer.right, T = outer.top - 3.0, B = outer.bottom + 3.0;
    const double W = movie.width, H = movie.height;
    BubbleMotionState s;
    if (on.fade) s.opacity = optionA(slot.fade) ? 1.0 - q(slot.fade) : q(slot.fade);
    if (on.zoom) {
        const double z = q(slot.zoom);
        s.zoom = z;
        // optionA zooms about the movie's centre, otherwise about the bubble's centre: with z =
        // 0.5 and a centre of 100, x = 100 maps to 50 + 50 = 100 and stays put.
        if (optionA(slot.zoom)) {
            s.offsetX += (W - z * W) / 2;
            s.offsetY += (H - z * H) / 2;
        } else {
            s.offsetX += (1 - z) * (L + R) / 2;
            s.offsetY += (1 - z) * (T + B) / 2;
        }
    }
    if (on.horizontal) {
        const double rest = 1 - q(slot.horizontal);
        // At q = 0, optionA shifts by R, putting the right edge at x = 0 just off the left side;
        // otherwise the left edge lands at W, just off the right side. These offsets add to the
        // zoom's.
        if (optionA(slot.horizontal))
            s.offsetX -= rest * R;
        else
            s.offsetX += (W - L) * rest;
    }
    if (on.vertical) {
        const double rest = 1 - q(slot.vertical);
        if (optionA(slot.vertical))
            s.offsetY -= rest * B;
        else
            s.offsetY += (H - T) * rest;
    }
    return s;
}

bool visibleOn(const project::FrameNode& f, int index) {
    if (f.frame.deleted) return false;
    if (f.index == index) return true;
    // bubbleShowUntilFrame counts from 1: a bubble of frame 3 shown until 6 is up on 0-based
    // frames 3 to 5.
    return f.index < index && f.frame.bubbleShowUntil && f.frame.bubbleShowUntilFrame >= index + 1;
}

} // namespace

double easedProgress(int easing, double p) {
    // Easing 1000 gives k = 0 (q = p², slow start), 500 gives k = 1 (linear) and 0 gives k = 2 (q
    // = 2p − p², slow end, so q(0.5) = 0.75); for every k, q(0) = 0 and q(1) = 1.
    const double k = (1000 - std::clamp(easing, 0, 1000)) * 0.002;
    p = std::clamp(p, 0.0, 1.0);
    return p * p * (1 - k) + k * p;
}

BubbleMotionState entranceState(const project::BubbleAnimation& a, double elapsedMs, Rect outer, MovieSize movie) {
    const double d = durationMs(a.entranceDuration);
    const double p = d > 0 ? std::clamp(elapsedMs / d, 0.0, 1.0) : 1.0;
    BubbleMotionState s = motionAt(a, p, entranceEffects(a), kEntranceSlots, outer, movie);
    s.running = elapsedMs < d;
    return s;
}

BubbleMotionState exitState(const project::BubbleAnimation& a, double elapsedMs, Rect outer, MovieSize movie) {
    const double d = durationMs(a.exitDuration);
    // The exit runs the same curve backwards, with p going from 1 to 0; a zero duration jumps
    // straight to p = 0, the end state of the exit.
    const double p = d > 0 ? std::clamp(1.0 - elapsedMs / d, 0.0, 1.0) : 0.0;
    BubbleMotionState s = motionAt(a, p, exitEffects(a), kExitSlots, outer, movie);
    s.running = elapsedMs < d;
    return s;
}

bool hasEntranceEffect(const project::BubbleAnimation& a) {
    return any(entranceEffects(a));
}
bool hasExitEffect(const project::BubbleAnimation& a) {
    return any(exitEffects(a));
}

bool animatesInPreview(const project::FrameNode& f) {
    const auto& a = f.data.bubbleAnimation;
    return f.data.bubbleText && f.frame.bubbleAnimated && !f.frame.bubbleOnHover && a &&
           (hasEntranceEffect(*a) || hasExitEffect(*a));
}

void BubbleAnimator::reset() {
    timers_.clear();
    project_ = nullptr;
    shown_ = -1;
}

void BubbleAnimator::frameShown(const project::Project& p, int index, double nowMs) {
    // Stepping back or changing project drops all timers, and `before` then reads -1, so no exit
    // starts on that step.
    if (project_ != &p || index < shown_) reset();
    project_ = &p;
    const int before = shown_;
    shown_ = index;
    if (before < 0 || index == before) return;
    const auto& row = p.frames();
    for (int i = 0; i <= before && i < int(row.size()); ++i) {
        const project::FrameNode& f = *row[std::size_t(i)];
        if (!visibleOn(f, before) || visibleOn(f, index) || !animatesInPreview(f)) continue;
        if (!hasExitEffect(*f.data.bubbleAnimation)) continue;
        Timers& t = timers_[&f];
        if (t.exitStart >= 0) continue;
        t.exitStart = nowMs;
        t.exitMs = durationMs(f.data.bubbleAnimation->exitDuration);
    }
}

BubbleMotionState BubbleAnimator::stateOf(const project::FrameNode& f, double nowMs, Rect outer, MovieSize movie) {
    if (!animatesInPreview(f)) return {};
    const project::BubbleAnimation& a = *f.data.bubbleAnimation;
    Timers& t = timers_[&f];
    if (t.exitStart >= 0) return exitState(a, nowMs - t.exitStart, outer, movie);
    // Entrances start here, on first draw, rather than in frameShown; timers_[&f] adds an entry
    // for each bubble asked about.
    const bool onOwnFrame = project_ && f.row == project_->currentRow() && f.index == shown_;
    if (onOwnFrame && t.entranceStart < 0 && !t.entranceDone && hasEntranceEffect(a)) {
        t.entranceStart = nowMs;
        t.entranceMs = durationMs(a.entranceDuration);
    }
    if (t.entranceStart < 0 || t.entranceDone) return {};
    const BubbleMotionState s = entranceState(a, nowMs - t.entranceStart, outer, movie);
    if (s.running) return s;
    // Once the entrance has run out, the bubble stands still until reset.
    t.entranceDone = true;
    return {};
}

std::vector<const project::FrameNode*> BubbleAnimator::leaving(double nowMs) const {
    std::vector<const project::FrameNode*> out;
    for (const auto& [f, t] : timers_)
        if (t.exitStart >= 0 && nowMs - t.exitStart < t.exitMs) out.push_back(f);
    // The map's iteration order is unspecified; sorting gives the bubbles a fixed frame order for
    // drawing.
    std::sort(out.begin(), out.end(), [](const auto* a, const auto* b) { return a->index < b->index; });
    return out;
}

bool BubbleAnimator::running(double nowMs) const {
    for (const auto& [f, t] : timers_) {
        if (t.exitStart >= 0 && nowMs - t.exitStart < t.exitMs) return true;
        if (t.entranceStart >= 0 && !t.entranceDone && nowMs - t.entranceStart < t.entranceMs) return true;
    }
    return false;
}

} // namespace tavlo::editor
