/*
 * Finds the changed rectangles between two same-size pictures of 32-bit pixels by cutting a range
 * alternately along columns and rows; free helpers count differing pixels, apply a noise threshold
 * and widen a rectangle. find stores both picture pointers, resets the found list and the pass
 * counter, clips the range and starts a column pass. columnPass and rowPass then call each other
 * on ever smaller ranges through group, and hand finished rectangles to addFound. These passes
 * share cur_, prev_, passCounter_ and found_, so they only work inside a find call.
 */
#include "movie/region_finder.h"

#include <algorithm>
#include <cstring>

namespace tavlo::movie {

// The gap is clamped to 1..200, so a zero or negative gap still joins adjacent changed positions.
RegionFinder::RegionFinder(int gap, int width, int height)
    : gap_(std::clamp(gap, 1, 200)), width_(width), height_(height) {}

std::vector<Region> RegionFinder::find(const std::uint32_t* current, const std::uint32_t* previous,
                                       Region range) {
    // found_ was moved out by the previous call, so it is cleared before reuse, and passCounter_
    // restarts with it.
    found_.clear();
    passCounter_ = 0;
    cur_ = current;
    prev_ = previous;
    // Clipping keeps every pass inside both pictures; a range that ends up empty, such as x0 = 5
    // and x1 = 3, finds nothing.
    range.x0 = std::max(range.x0, 0);
    range.y0 = std::max(range.y0, 0);
    range.x1 = std::min(range.x1, width_ - 1);
    range.y1 = std::min(range.y1, height_ - 1);
    if (range.x0 <= range.x1 && range.y0 <= range.y1) columnPass(range.x0, range.y0, range.x1, range.y1);
    return std::move(found_);
}

// A changed position after a run's start always closes that run, however far; later ones join
// while they lie within the gap of the last changed one.
void RegionFinder::group(const std::vector<std::uint8_t>& changed, int lo, int hi,
                         std::vector<Region>& runs) const {
    // Each run uses a Region as a one-dimensional span in x0 and x1. With gap 2 and changes at 0,
    // 10, 11 and 15: 0 opens [0,0], 10 makes it [0,10] as its second position, 11 is 1 past 10 and
    // gives [0,11], and 15 is 4 past 11, beyond the gap, so it opens [15,15].
    int last = 0;
    bool second = false;
    for (int i = lo; i <= hi; ++i) {
        if (!changed[std::size_t(i - lo)]) continue;
        if (runs.empty() || (second && i - last > gap_)) {
            runs.push_back({i, 0, i, 0});
            second = false;
        } else {
            runs.back().x1 = i;
            second = true;
        }
        last = i;
    }
}

void RegionFinder::columnPass(int x0, int y0, int x1, int y1) {
    const int n = x1 - x0 + 1;
    std::vector<std::uint8_t> changed(std::size_t(n), 0);
    // Row by row rather than column by column: the pictures are stored in rows.
    for (int y = y0; y <= y1; ++y) {
        const std::uint32_t* c = cur_ + std::size_t(y) * width_ + x0;
        const std::uint32_t* p = prev_ + std::size_t(y) * width_ + x0;
        // memcmp skips rows that match across the whole span, so only differing rows get the
        // per-pixel compare; 4 is a pixel's byte size.
        if (std::memcmp(c, p, std::size_t(n) * 4) == 0) continue;
        for (int i = 0; i < n; ++i) changed[std::size_t(i)] |= c[i] != p[i];
    }
    std::vector<Region> runs;
    group(changed, x0, x1, runs);
    if (runs.empty()) return;
    // One run over the whole span means this direction cannot cut the range. A full-span pass that
    // finds passCounter_ at 1 records the rectangle and resets the counter; otherwise the counter
    // rises and the rectangle goes to the other direction.
    if (runs.size() == 1 && runs[0].x0 == x0 && runs[0].x1 == x1) {
        if (passCounter_++ == 1) {
            passCounter_ = 0;
            addFound(x0, y0, x1, y1);
            return;
        }
    }
    for (const Region& r : runs) rowPass(r.x0, y0, r.x1, y1);
}

void RegionFinder::rowPass(int x0, int y0, int x1, int y1) {
    const int n = y1 - y0 + 1;
    std::vector<std::uint8_t> changed(std::size_t(n), 0);
    // A row counts as changed when any pixel of columns x0..x1 differs, found with one memcmp per
    // row.
    const std::size_t bytes = std::size_t(x1 - x0 + 1) * 4;
    for (int y = y0; y <= y1; ++y)
        changed[std::size_t(y - y0)] = std::memcmp(cur_ + std::size_t(y) * width_ + x0,
                                                   prev_ + std::size_t(y) * width_ + x0, bytes) != 0;
    std::vector<Region> runs;
    // Here the runs' x0 and x1 hold row numbers.
    group(changed, y0, y1, runs);
    if (runs.empty()) return;
    if (runs.size() == 1 && runs[0].x0 == y0 && runs[0].x1 == y1) {
        if (passCounter_++ == 1) {
            passCounter_ = 0;
            addFound(x0, y0, x1, y1);
            return;
        }
    }
    // Each row run goes back to a column pass over the same columns, so the cut alternates until a
    // rectangle survives both directions.
    for (const Region& r : runs) columnPass(x0, r.x0, x1, r.x1);
}

void RegionFinder::addFound(int x0, int y0, int x1, int y1) {
    // The left edge rounds down to even and the right edge up to odd, so the width is even: x0 =
    // 3, x1 = 6 becomes 2..7, six pixels wide.
    Region r{x0 - (x0 % 2), y0, x1 + ((x1 + 1) % 2), y1};
    // An odd picture width would put the rounded right edge outside the picture.
    r.x1 = std::min(r.x1, width_ - 1);
    // Past kMaxRegions each new rectangle is merged into the last stored one as their bounding
    // box, so the list stops growing.
    if (int(found_.size()) < kMaxRegions) {
        found_.push_back(r);
        return;
    }
    Region& last = found_.back();
    last.x0 = std::min(last.x0, r.x0);
    last.y0 = std::min(last.y0, r.y0);
    last.x1 = std::max(last.x1, r.x1);
    last.y1 = std::max(last.y1, r.y1);
}

int countDifferences(const std::uint32_t* current, const std::uint32_t* previous, int stride, const Region& r,
                     int limit) {
    int count = 0;
    for (int y = r.y0; y <= r.y1; ++y) {
        const std::uint32_t* c = current + std::size_t(y) * stride;
        const std::uint32_t* p = previous + std::size_t(y) * stride;
        // Counting stops once it passes limit; r is not clipped here and stride is in pixels.
        for (int x = r.x0; x <= r.x1; ++x)
            if (c[x] != p[x] && ++count > limit) return count;
    }
    return count;
}

bool passesNoiseFilter(const std::uint32_t* current, const std::uint32_t* previous, int stride,
                       const Region& r, int noiseFilter) {
    if (noiseFilter <= 0) return true;
    return countDifferences(current, previous, stride, r, noiseFilter) > noiseFilter;
}

Region widenRegion(Region r, int outputWidth, int outputHeight) {
    // A rectangle touching the left edge grows 4 to the right, one touching the right edge grows 4
    // to the left, and one spanning the whole width does not grow sideways. With width 100,
    // columns 0..10 become 0..14.
    if (r.x0 == 0) {
        if (r.x1 < outputWidth - 1) r.x1 += 4;
    } else if (r.x1 == outputWidth - 1) {
        r.x0 -= 4;
    } else {
        r.x0 -= 2;
        r.x1 += 2;
    }
    r.y0 -= 1;
    r.y1 += 1;
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, outputWidth - 1);
    r.y1 = std::min(r.y1, outputHeight - 1);
    return r;
}

} // namespace tavlo::movie
