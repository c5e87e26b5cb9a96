/*
 * Writes and reads a bubble's animation settings as lines, and builds the default per-effect
 * options. Writer and reader keep one order: the version, ten effect values, ten option records
 * each led by its own version, the two transitions from version 2 and the text fade from version
 * 3. A version of 0 or less ends the record, or an option record, right after its version line.
 */
#include "project/bubble_animation.h"

#include <algorithm>

namespace tavlo::project {

std::array<EffectOption, 10> BubbleAnimation::defaultOptions() {
    std::array<EffectOption, 10> o{};
    // A horizontal slide enters and leaves on the left, a vertical one at the bottom.
    o[1].optionA = 1;
    o[6].optionA = 1;
    o[3].optionB = 1;
    o[8].optionB = 1;
    return o;
}

void writeBubbleAnimation(LineWriter& w, const BubbleAnimation& a) {
    w.putInt(a.version);
    if (a.version <= 0) return;
    // The values go in stored order, not declaration order: the entrance duration sits between the
    // horizontal and vertical slides.
    for (int v : {a.fadeIn, a.slideHorizontalIn, a.entranceDuration, a.slideVerticalIn, a.zoomIn, a.fadeOut,
                  a.slideHorizontalOut, a.exitDuration, a.slideVerticalOut, a.zoomOut})
        w.putInt(v);
    for (const EffectOption& o : a.options) {
        w.putInt(o.version);
        if (o.version <= 0) continue;
        w.putInt(o.reserved);
        w.putInt(o.easing);
        w.putFloat(o.reservedFloat);
        w.putInt(o.optionA);
        w.putInt(o.optionB);
    }
    if (a.version >= 2) {
        w.putInt(a.entranceTransition);
        w.putInt(a.exitTransition);
    }
    if (a.version >= 3) w.putInt(a.fadeInText);
}

bool readBubbleAnimation(LineReader& r, BubbleAnimation& out) {
    // Read into a copy: a record cut short or of a later version leaves the target as it was.
    BubbleAnimation a = out;
    if (!r.getInt(a.version) || a.version > kBubbleAnimationVersion) return false;
    if (a.version <= 0) {
        out = a;
        return true;
    }
    for (int* v : {&a.fadeIn, &a.slideHorizontalIn, &a.entranceDuration, &a.slideVerticalIn, &a.zoomIn,
                   &a.fadeOut, &a.slideHorizontalOut, &a.exitDuration, &a.slideVerticalOut, &a.zoomOut})
        if (!r.getInt(*v)) return false;
    for (EffectOption& o : a.options) {
        if (!r.getInt(o.version)) return false;
        // An option record of version 0 or less keeps the values the target already had for that
        // slot.
        if (o.version <= 0) continue;
        if (!r.getInt(o.reserved) || !r.getInt(o.easing) || !r.getFloat(o.reservedFloat) ||
            !r.getInt(o.optionA) || !r.getInt(o.optionB))
            return false;
        // An easing out of range is pulled in rather than rejected: 1500 becomes 1000 and -3
        // becomes 0.
        o.easing = std::clamp(o.easing, 0, kMaxEasing);
    }
    if (a.version >= 2 && (!r.getInt(a.entranceTransition) || !r.getInt(a.exitTransition))) return false;
    if (a.version >= 3 && !r.getInt(a.fadeInText)) return false;
    out = a;
    return true;
}

} // namespace tavlo::project
