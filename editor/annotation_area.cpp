#include "editor/annotation_area.h"

#include <algorithm>
#include <utility>

namespace tavlo::editor {

Rect rectOf(const std::int32_t (&r)[4]) {
    return Rect{r[0], r[1], r[2], r[3]};
}

void putRect(std::int32_t (&r)[4], const Rect& rect) {
    r[0] = rect.left;
    r[1] = rect.top;
    r[2] = rect.right;
    r[3] = rect.bottom;
}

namespace {

// One axis: [a, b) in order, inside [0, size], at least min(kMinAreaSide, size) long.
void clampSpan(int& a, int& b, int size) {
    size = std::max(size, 1);
    if (a > b) std::swap(a, b);
    a = std::clamp(a, 0, size);
    b = std::clamp(b, 0, size);
    const int least = std::min(kMinAreaSide, size);
    if (b - a < least) {
        b = std::min(a + least, size);
        a = b - least;
    }
}

// One axis moved inside [0, size] keeping its length (cut to size). Worked in 64 bits: stored
// rectangles may hold any value.
void moveSpan(int& a, int& b, int size) {
    const long long n = std::max(size, 1);
    long long lo = std::min(a, b), hi = std::max(a, b);
    hi = std::min(hi, lo + n);
    if (hi > n) {
        lo -= hi - n;
        hi = n;
    }
    if (lo < 0) {
        hi -= lo;
        lo = 0;
    }
    a = int(lo);
    b = int(hi);
}

} // namespace

Rect clampedArea(Rect r, int movieWidth, int movieHeight) {
    clampSpan(r.left, r.right, movieWidth);
    clampSpan(r.top, r.bottom, movieHeight);
    return r;
}

Rect movedInside(Rect r, int movieWidth, int movieHeight) {
    moveSpan(r.left, r.right, movieWidth);
    moveSpan(r.top, r.bottom, movieHeight);
    return r;
}

} // namespace tavlo::editor
