/*
 * Decides what a press on the canvas takes hold of and which cursor it shows. hitTest asks each
 * target in a fixed order and returns the first hit. The order is mouse-path points, the pointer,
 * the hotspot and the bubble in the order the frame's hotspotOverText picks, then the zoom
 * rectangle. A press that hits nothing gives a default Hit. Rectangle handles, the bubble's border
 * band and its tail triangle are all measured with the reach constants.
 */
#include "editor/canvas_hit.h"

#include <algorithm>
#include <cstdlib>

namespace tavlo::editor {

namespace {

constexpr int kEffectZoomToArea = 7; // "缩放到区域"
constexpr int kEffectZoomOut = 8;    // "缩小"

int evenUp(int v) {
    // Rounds an odd size up to even: 31 gives 32.
    return v + (v & 1);
}

// Inclusive on both sides, so a reach of r catches a band 2r + 1 pixels wide.
bool near(int a, int b, int reach) {
    return std::abs(a - b) <= reach;
}

// Twice the signed area of (a, b, c); the sign tells on which side of ab the point c lies.
long long cross(Point a, Point b, Point c) {
    // The products are taken in long long, so large coordinates do not overflow int.
    return (long long)(b.x - a.x) * (c.y - a.y) - (long long)(b.y - a.y) * (c.x - a.x);
}

bool insideTriangle(Point a, Point b, Point c, Point p) {
    const long long d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
    // The point is inside or on an edge when no two signs disagree; a zero counts as lying on the
    // line.
    const bool negative = d1 < 0 || d2 < 0 || d3 < 0;
    const bool positive = d1 > 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The tail as the bubble draws it: a triangle from a base through the bubble's centre to the tip;
// the base runs across the longer distance to the tip.
bool onTailTriangle(const BubbleBox& b, Point p) {
    const int cx = b.x + b.w / 2, cy = b.y + b.h / 2;
    const int t = std::min(b.w / 6, b.h / 6);
    Point base1, base2;
    // Example: box 0, 0, 120, 60 has centre 60, 30 and t = 10. A tip at 70, 200 is farther down
    // than across, so the base runs from 50, 30 to 70, 30.
    if (std::abs(cx - b.tailX) < std::abs(cy - b.tailY)) {
        base1 = {cx - t, cy};
        base2 = {cx + t, cy};
    } else {
        base1 = {cx, cy - t};
        base2 = {cx, cy + t};
    }
    return insideTriangle(base1, base2, {b.tailX, b.tailY}, p);
}

bool insideShrunkBubble(const BubbleBox& b, Point p) {
    // Uses strict comparisons and an inset of the reach on each side. What lies outside this area
    // but within onOrInsideBubble is the border band.
    const int r = kBubbleBorderReach;
    return p.x > b.x + r && p.x < b.x + b.w - r && p.y > b.y + r && p.y < b.y + b.h - r;
}

bool insideBubble(const BubbleBox& b, Point p) {
    return p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h;
}

std::optional<Hit> hitPath(const HitScene& s, Point p) {
    // The first point of the list within reach wins, and the hit carries that point's frame index.
    for (const PathPoint& q : s.path)
        if (near(p.x, q.x, kPathPointReach) && near(p.y, q.y, kPathPointReach))
            return Hit{Hit::PathPoint, 0, q.frameIndex, CursorShape::SizeAll};
    return std::nullopt;
}

std::optional<Hit> hitPointer(const HitScene& s, Point p) {
    if (!s.pointer) return std::nullopt;
    const PointerBox& b = *s.pointer;
    if (p.x >= b.x && p.x < b.x + b.w && p.y >= b.y && p.y < b.y + b.h)
        return Hit{Hit::Pointer, 0, -1, CursorShape::SizeAll};
    return std::nullopt;
}

std::optional<Hit> hitHotspot(const HitScene& s, Point p) {
    if (!s.frame.hotspotOn) return std::nullopt;
    if (std::optional<int> h = rectangleHandle(s.frame.hotspotRect, p))
        return Hit{Hit::HotspotHandle, *h, -1, cursorForHandle(*h)};
    return std::nullopt;
}

std::optional<Hit> hitBubble(const HitScene& s, Point p) {
    if (!s.bubble) return std::nullopt;
    const BubbleBox& b = *s.bubble;
    // Only styles with a tail reach this branch. Outside the shrunk interior, the border band
    // starts or takes the tail, and so do the existing tip and triangle. Elsewhere, and for other
    // styles, the box is the body, which only a bubble with text offers.
    if (styleHasTail(s.frame.bubbleStyle) && !insideShrunkBubble(b, p)) {
        const bool onTail =
            b.hasTail && ((near(p.x, b.tailX, kTailTipReach) && near(p.y, b.tailY, kTailTipReach)) ||
                          onTailTriangle(b, p));
        if (onOrInsideBubble(b, p) || onTail) return Hit{Hit::TailTip, 0, -1, CursorShape::SizeAll};
    }
    if (s.bubbleHasText && insideBubble(b, p)) return Hit{Hit::BubbleBody, 0, -1, CursorShape::SizeAll};
    return std::nullopt;
}

std::optional<Hit> hitZoom(const HitScene& s, Point p) {
    // The zoom rectangle takes presses only when the frame zooms or its editor is open.
    if (!frameZooms(s.frame) && !s.zoomEditorOpen) return std::nullopt;
    if (std::optional<int> h = rectangleHandle(s.frame.zoomRect, p))
        return Hit{Hit::ZoomHandle, *h, -1, cursorForHandle(*h)};
    return std::nullopt;
}

} // namespace

PointerBox pointerBox(const project::Frame& f, int cursorWidth, int cursorHeight) {
    return {f.pointerX, f.pointerY, evenUp(cursorWidth), evenUp(cursorHeight)};
}

bool pointerShown(const project::Frame& f) {
    return f.pointerX != project::kNoPointer && f.pointerY != project::kNoPointer && !f.pointerHidden;
}

BubbleBox bubbleBox(const project::Frame& f, int x, int y, int w, int h) {
    return {x, y, w, h, f.bubblePointX, f.bubblePointY, f.bubblePointX != -1};
}

CursorShape cursorForHandle(int handle) {
    switch (handle) {
    case kMove:
        return CursorShape::SizeAll;
    case kLeft:
    case kRight:
        return CursorShape::SizeHor;
    case kTop:
    case kBottom:
        return CursorShape::SizeVer;
    case kTopLeft:
    case kBottomRight:
        return CursorShape::SizeFDiag;
    case kTopRight:
    case kBottomLeft:
        return CursorShape::SizeBDiag;
    default:
        return CursorShape::Arrow;
    }
}

bool styleHasTail(int bubbleStyle) {
    // Styles 0, 1, 3 and 4 draw a tail; styles 2, 5 and 6 have none.
    return bubbleStyle == 0 || bubbleStyle == 1 || bubbleStyle == 3 || bubbleStyle == 4;
}

bool frameZooms(const project::Frame& f) {
    return f.frameEffect == kEffectZoomToArea || f.frameEffect == kEffectZoomOut;
}

std::optional<int> rectangleHandle(const std::int32_t rect[4], Point p) {
    const int l = rect[0], t = rect[1], r = rect[2], b = rect[3];
    const int reach = kHandleReach;
    const bool inX = p.x >= l - reach && p.x <= r + reach;
    const bool inY = p.y >= t - reach && p.y <= b + reach;
    // Points farther than the reach outside the rectangle hit nothing.
    if (!inX || !inY) return std::nullopt;
    const bool left = near(p.x, l, reach), right = near(p.x, r, reach);
    const bool top = near(p.y, t, reach), bottom = near(p.y, b, reach);
    // Corners are tested before edges, so a point within reach of two edges gets the corner
    // handle.
    if (top && left) return kTopLeft;
    if (top && right) return kTopRight;
    if (bottom && left) return kBottomLeft;
    if (bottom && right) return kBottomRight;
    if (top) return kTop;
    if (bottom) return kBottom;
    if (left) return kLeft;
    if (right) return kRight;
    if (p.x > l && p.x < r && p.y > t && p.y < b) return kMove;
    return std::nullopt;
}

bool onOrInsideBubble(const BubbleBox& b, Point p) {
    const int r = kBubbleBorderReach;
    return p.x >= b.x - r && p.x <= b.x + b.w + r && p.y >= b.y - r && p.y <= b.y + b.h + r;
}

Hit hitTest(const HitScene& s, Point p) {
    if (std::optional<Hit> h = hitPath(s, p)) return *h;
    if (std::optional<Hit> h = hitPointer(s, p)) return *h;
    // Any nonzero hotspotOverText lets the hotspot handles win over the bubble where they overlap.
    const bool hotspotFirst = s.frame.hotspotOverText != 0;
    if (hotspotFirst) {
        if (std::optional<Hit> h = hitHotspot(s, p)) return *h;
        if (std::optional<Hit> h = hitBubble(s, p)) return *h;
    } else {
        if (std::optional<Hit> h = hitBubble(s, p)) return *h;
        if (std::optional<Hit> h = hitHotspot(s, p)) return *h;
    }
    if (std::optional<Hit> h = hitZoom(s, p)) return *h;
    return {};
}

} // namespace tavlo::editor
