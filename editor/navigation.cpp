/*
 * Decides where the current frame goes: which frames count as edited, sounded, clicked or
 * chaptered, the seek that walks towards a target while skipping frames marked deleted, the scroll
 * bar's mapping of actions and held keys to go-to requests, and the one-way sound and chapter
 * searches. goTo converts a 1-based number to an index and hands it to seek, so every request goes
 * through the same deleted-frame handling. The skip option is stored in the project's edit-window
 * values, and the other options come from the configuration.
 */
#include "editor/navigation.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

// The first of the edit window's trailer values holds the skip option (0 off, 1 on).
constexpr std::size_t kSkipDeletedValue = 0;

template <typename T> bool nonEmpty(const std::optional<T>& v) {
    return v && !v->empty();
}

bool hasOwnActionOrEffect(const project::Frame& r) {
    return r.actionGoTo || r.actionLink || r.actionResync || r.frameEffect != 0;
}

// A frame search from the frame after `from` on, in one direction; -1 when nothing matches.
template <typename Match> int search(const project::Project& p, int from, bool forward, Match match) {
    const auto& frames = p.frames();
    const int n = int(frames.size());
    const int step = forward ? 1 : -1;
    // The clamp lets a start of -1 going forward begin at frame 0, and a start of n going backward
    // begin at n-1; the search never checks the start frame itself.
    for (int i = std::clamp(from, -1, n) + step; i >= 0 && i < n; i += step)
        if (match(*frames[std::size_t(i)])) return i;
    return -1;
}

} // namespace

bool skipDeletedOf(const project::Project& p) {
    return p.settings.editWindow1[kSkipDeletedValue] != 0;
}

void setSkipDeleted(project::Project& p, bool on) {
    p.settings.editWindow1[kSkipDeletedValue] = on ? 1 : 0;
}

NavigationOptions navigationOptionsOf(const project::Project& p, const AppConfig& config, bool creating) {
    NavigationOptions o;
    o.skipDeleted = skipDeletedOf(p);
    o.creating = creating;
    o.longFramesAreEdits = config.searchLongDelays;
    o.longFrameThreshold = config.longDelayMinimum;
    return o;
}

bool isEdited(const project::FrameNode& f, const NavigationOptions& o) {
    const project::Frame& r = f.frame;
    const project::FrameData& d = f.data;
    if (nonEmpty(d.bubbleText) || nonEmpty(d.speechText)) return true;
    if (r.hotspotOn || hasOwnActionOrEffect(r)) return true;
    if (d.editedImage && !r.editedImageOff) return true;
    // Display time counts only when the configuration turns it on: with a threshold of 500, a
    // frame shown for 500 is edited and one shown for 499 is not.
    return o.longFramesAreEdits && r.displayTime >= o.longFrameThreshold;
}

bool hasSoundFile(const project::FrameNode& f) {
    return nonEmpty(f.data.soundFile);
}

bool hasClick(const project::FrameNode& f) {
    return f.frame.clickDown || f.frame.clickUp;
}

bool hasChapter(const project::FrameNode& f) {
    return nonEmpty(f.data.chapterTitle);
}

bool matches(const project::FrameNode& f, SeekSwitches s, const NavigationOptions& o) {
    return (s.edited && isEdited(f, o)) || (s.sound && hasSoundFile(f)) || (s.click && hasClick(f)) ||
           (s.chapter && hasChapter(f)) || (s.marker && f.frame.studioMarker);
}

int seek(const project::Project& p, int fromIndex, int targetIndex, SeekSwitches switches,
         const NavigationOptions& o) {
    const auto& frames = p.frames();
    const int n = int(frames.size());
    if (n == 0) return -1;
    const int from = std::clamp(fromIndex, 0, n - 1);
    const int target = std::clamp(targetIndex, 0, n - 1);
    // While a movie is being created, deleted frames are stepped on like any other frame.
    const bool skip = o.skipDeleted && !o.creating;
    auto passed = [&](int i) { return skip && frames[std::size_t(i)]->frame.deleted != 0; };

    // A go-to to the current frame stays put unless that frame is itself skipped; then the walk
    // below moves off it.
    if (from == target && !passed(from)) return from;
    const int step = target < from ? -1 : 1;
    if (switches.any())
        for (int i = from + step; i != target + step; i += step)
            if (!passed(i) && matches(*frames[std::size_t(i)], switches, o)) return i;
    if (!passed(target)) return target;
    // For n=10, a target of 7 and frames 7..9 deleted, this forward pass finds nothing, and the
    // backward pass after it returns 6.
    for (int i = target + step; i >= 0 && i < n; i += step)
        if (!passed(i)) return i;
    for (int i = target - step; i >= 0 && i < n; i -= step)
        if (!passed(i)) return i;
    return from; // every frame is marked deleted
}

int goTo(const project::Project& p, int fromIndex, const GoToRequest& r, const NavigationOptions& o) {
    return seek(p, fromIndex, r.number - 1, r.switches, o);
}

GoToRequest scrollRequest(ScrollAction a, bool ctrl, bool shift, int currentNumber, int frameCount,
                          int thumbNumber) {
    GoToRequest r;
    const int n = frameCount;
    if (n <= 0) return r;
    const int current = std::clamp(currentNumber, 1, n);
    const bool backward =
        a == ScrollAction::LineLeft || a == ScrollAction::PageLeft || a == ScrollAction::Home;
    // The end is frame 1 for left-going actions and the last frame otherwise; searches with
    // modifiers run up to it.
    const int end = backward ? 1 : n;
    switch (a) {
    case ScrollAction::LineLeft:
    case ScrollAction::LineRight:
        if (!ctrl && !shift) {
            r.number = std::clamp(current + (backward ? -1 : 1), 1, n);
            return r;
        }
        // With modifiers, a line click jumps towards the end and stops at the first frame matching
        // one switch: Ctrl+Shift a chapter, Ctrl an edited frame, Shift a click.
        r.number = end;
        r.switches.chapter = ctrl && shift;
        r.switches.edited = ctrl && !shift;
        r.switches.click = shift && !ctrl;
        return r;
    case ScrollAction::PageLeft:
    case ScrollAction::PageRight:
        r.switches.edited = true;
        r.switches.click = shift;
        // For current 15 of 20, PageRight asks for 20, not 25, with the edited search on, so it
        // stops at the first edited frame among 16..20.
        r.number = ctrl || shift ? end : std::clamp(current + (backward ? -10 : 10), 1, n);
        return r;
    case ScrollAction::Home:
    case ScrollAction::End:
        r.number = end;
        r.switches.edited = true;
        r.switches.click = shift;
        return r;
    case ScrollAction::Thumb:
        // A thumb drag goes straight to its frame, since no switch is set.
        r.number = std::clamp(thumbNumber, 1, n);
        return r;
    }
    return r;
}

bool QuickClickTip::click(std::int64_t nowMs) {
    // A click is quick only when an earlier click exists and this one comes 0..999 ms after it; a
    // clock that went backwards does not count.
    const bool quick = any_ && nowMs >= last_ && nowMs - last_ <= kQuickMs;
    any_ = true;
    last_ = nowMs;
    if (!quick) return false;
    ++quick_;
    // shown_ makes the tip come at most once per object, and only after the fifth quick click.
    if (quick_ < kClicksForTip || !enabled_ || shown_) return false;
    shown_ = true;
    return true;
}

int soundSearch(const project::Project& p, int currentIndex, bool forward) {
    // The current index is not tested itself, so the result is always another frame or -1.
    return search(p, currentIndex, forward, hasSoundFile);
}

int chapterSearch(const project::Project& p, int currentIndex, bool forward) {
    return search(p, currentIndex, forward, hasChapter);
}

} // namespace tavlo::editor
