/*
 * Implements the canvas drags. A factory records where the dragged thing stood at the press. The
 * constructor keeps editBefore's result, whose frame pointer every later change goes through and
 * whose record finish compares with. moveTo recomputes from the press state and the cursor instead
 * of adding up steps, so clamping on one move does not carry into the next. finish settles the
 * tail removal and reports whether anything changed.
 */
#include "editor/canvas_drag.h"

#include "editor/edit_before.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavlo::editor {

namespace {

bool movesLeft(int h) {
    return h == kLeft || h == kTopLeft || h == kBottomLeft;
}
bool movesRight(int h) {
    return h == kRight || h == kTopRight || h == kBottomRight;
}
bool movesTop(int h) {
    return h == kTop || h == kTopLeft || h == kTopRight;
}
bool movesBottom(int h) {
    return h == kBottom || h == kBottomLeft || h == kBottomRight;
}

// Shifts [lo, hi) by d, kept inside [0, limit] when it fits.
void shiftInside(int& lo, int& hi, int d, int limit) {
    const int length = hi - lo;
    int to = lo + d;
    // A rectangle longer than the frame on this axis moves unclamped. Example: [10, 60) moved by
    // 70 in a limit of 100 is clamped to [50, 100).
    if (length <= limit) to = std::clamp(to, 0, limit - length);
    lo = to;
    hi = to + length;
}

int scaled(int v, int num, int den) {
    return int(std::lround(double(v) * num / den));
}

// The other side for `side` at the ratio num : den, both sides at least the minimum.
void keepRatio(int& side, int& other, int num, int den) {
    other = scaled(side, num, den);
    // Example: side 20 at 1 : 4 gives 5, below the minimum 9, so the other side becomes 9 and the
    // side becomes round(9 * 4 / 1) = 36.
    if (other < kMinRectSide) {
        other = kMinRectSide;
        side = std::max(kMinRectSide, scaled(kMinRectSide, den, num));
    }
}

void lockAspect(Rect& r, int handle, int aw, int ah) {
    if (aw <= 0 || ah <= 0) return;
    // Left, right, top-left and bottom-right drive the width; top and top-right drive the height;
    // any other handle leaves the rectangle as dragged. The edge on the handle's side moves and
    // its opposite stays, and with left or right the bottom edge takes the new height.
    if (handle == kLeft || handle == kRight || handle == kTopLeft || handle == kBottomRight) {
        int w = r.width(), h = 0;
        keepRatio(w, h, ah, aw);
        if (movesLeft(handle))
            r.left = r.right - w;
        else
            r.right = r.left + w;
        if (movesTop(handle))
            r.top = r.bottom - h;
        else
            r.bottom = r.top + h;
    } else if (handle == kTop || handle == kTopRight) {
        int h = r.height(), w = 0;
        keepRatio(h, w, aw, ah);
        r.top = r.bottom - h;
        r.right = r.left + w;
    }
}

} // namespace

Rect draggedRect(const Rect& start, int handle, int dx, int dy, Size frame, AspectLock lock) {
    Rect r = start;
    if (handle == kMove) {
        shiftInside(r.left, r.right, dx, frame.width);
        shiftInside(r.top, r.bottom, dy, frame.height);
        return r;
    }
    // Clamping to the frame comes first and to the minimum side last, so the minimum wins.
    // Example: left 100, right 120 and dx 50 give left 111.
    if (movesLeft(handle)) r.left = std::min(std::max(start.left + dx, 0), r.right - kMinRectSide);
    if (movesRight(handle))
        r.right = std::max(std::min(start.right + dx, frame.width), r.left + kMinRectSide);
    if (movesTop(handle)) r.top = std::min(std::max(start.top + dy, 0), r.bottom - kMinRectSide);
    if (movesBottom(handle))
        r.bottom = std::max(std::min(start.bottom + dy, frame.height), r.top + kMinRectSide);
    if (lock.on) {
        // A lock without an image size keeps the ratio the rectangle had at the press.
        const bool own = lock.aspectWidth <= 0 || lock.aspectHeight <= 0;
        lockAspect(r, handle, own ? start.width() : lock.aspectWidth,
                   own ? start.height() : lock.aspectHeight);
    }
    return r;
}

CanvasDrag::CanvasDrag(Kind kind, project::FrameNode& f, int handle, Point press, Size frame)
    : kind_(kind), undo_(editBefore(f)), handle_(handle), press_(press), frameSize_(frame) {}

CanvasDrag CanvasDrag::pointer(project::FrameNode& f, Point press, Size frame) {
    CanvasDrag d(Pointer, f, 0, press, frame);
    d.start_ = {f.frame.pointerX, f.frame.pointerY};
    return d;
}

CanvasDrag CanvasDrag::bubble(project::FrameNode& f, const BubbleBox& box, Point press, Size frame) {
    CanvasDrag d(Bubble, f, 0, press, frame);
    d.box_ = box;
    d.start_ = {box.x, box.y};
    d.bubbleStart_ = {f.frame.bubbleX, f.frame.bubbleY};
    return d;
}

CanvasDrag CanvasDrag::tailTip(project::FrameNode& f, const BubbleBox& box, Point press, Size frame) {
    CanvasDrag d(TailTip, f, 0, press, frame);
    d.box_ = box;
    d.start_ = {f.frame.bubblePointX, f.frame.bubblePointY};
    return d;
}

CanvasDrag CanvasDrag::hotspot(project::FrameNode& f, int handle, Point press, Size frame, AspectLock lock) {
    CanvasDrag d(Hotspot, f, handle, press, frame);
    d.rect_ = d.currentRect();
    // Only image hotspots keep the lock; any other hotspot keeps the default, which is off.
    if (f.frame.hotspotStyle == kImageHotspotStyle) d.lock_ = lock;
    return d;
}

CanvasDrag CanvasDrag::zoom(project::FrameNode& f, int handle, Point press, Size frame) {
    CanvasDrag d(Zoom, f, handle, press, frame);
    d.rect_ = d.currentRect();
    return d;
}

Rect CanvasDrag::currentRect() const {
    const std::int32_t* r = kind_ == Zoom ? undo_.frame->frame.zoomRect : undo_.frame->frame.hotspotRect;
    return {r[0], r[1], r[2], r[3]};
}

void CanvasDrag::setRect(const Rect& r) {
    std::int32_t* out = kind_ == Zoom ? undo_.frame->frame.zoomRect : undo_.frame->frame.hotspotRect;
    out[0] = r.left;
    out[1] = r.top;
    out[2] = r.right;
    out[3] = r.bottom;
}

bool CanvasDrag::moveTo(Point cursor) {
    project::Frame& f = undo_.frame->frame;
    const project::Frame was = f;
    const int dx = cursor.x - press_.x, dy = cursor.y - press_.y;
    // std::max keeps the clamp range valid for a frame of zero width or height.
    const int maxX = frameSize_.width - 1, maxY = frameSize_.height - 1;
    switch (kind_) {
    case Pointer:
        f.pointerX = std::clamp(start_.x + dx, 0, std::max(maxX, 0));
        f.pointerY = std::clamp(start_.y + dy, 0, std::max(maxY, 0));
        break;
    case Bubble: {
        // The whole bubble stays inside the frame; one wider than the frame keeps its left edge at 0.
        const int x = std::max(0, std::min(start_.x + dx, frameSize_.width - box_.w));
        const int y = std::max(0, std::min(start_.y + dy, frameSize_.height - box_.h));
        // The laid-out box can sit elsewhere than bubbleX, bubbleY, so the clamp works on the box
        // and only its shift is added to the stored fields. Example: box at 30, width 100, frame
        // 320, dx 250: x = 220, so bubbleX grows by 190.
        f.bubbleX = bubbleStart_.x + (x - start_.x);
        f.bubbleY = bubbleStart_.y + (y - start_.y);
        break;
    }
    case TailTip:
        // The tip follows the cursor itself, not an offset from the press, so on the first move it
        // jumps to the cursor.
        f.bubblePointX = std::clamp(cursor.x, 0, std::max(maxX, 0));
        f.bubblePointY = std::clamp(cursor.y, 0, std::max(maxY, 0));
        break;
    case Hotspot:
    case Zoom:
        setRect(draggedRect(rect_, handle_, dx, dy, frameSize_, lock_));
        break;
    }
    // Compares the whole frame byte by byte, so a move clamped to where the last one left it
    // reports no change.
    return std::memcmp(&was, &f, sizeof f) != 0;
}

FrameEditUndo CanvasDrag::finish() {
    project::Frame& f = undo_.frame->frame;
    // A bubblePointX of -1 means no tail, as bubbleBox reads it; a tail that is already absent is
    // not tested.
    if (kind_ == TailTip && f.bubblePointX != -1 && onOrInsideBubble(box_, {f.bubblePointX, f.bubblePointY}))
        f.bubblePointX = -1;
    FrameEditUndo u = undo_;
    u.changed = std::memcmp(&u.record, &f, sizeof f) != 0;
    return u;
}

std::string CanvasDrag::title() const {
    const project::Frame& f = undo_.frame->frame;
    switch (kind_) {
    case Pointer:
        return dragTitle(Point{f.pointerX, f.pointerY});
    case Bubble:
        // The box origin shifted by the same amount as the stored fields, which is where the
        // bubble is seen.
        return dragTitle(Point{start_.x + f.bubbleX - bubbleStart_.x, start_.y + f.bubbleY - bubbleStart_.y});
    case TailTip:
        return dragTitle(Point{f.bubblePointX, f.bubblePointY});
    case Hotspot:
    case Zoom:
        break;
    }
    return dragTitle(currentRect());
}

} // namespace tavlo::editor
