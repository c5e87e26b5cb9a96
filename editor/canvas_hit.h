#pragma once
// What a left press on the frame canvas picks while editing, in the order the canvas asks: the
// mouse-path points, the mouse pointer, the hotspot and the talk bubble (topmost first), the zoom
// rectangle. Coordinates are frame pixels (CanvasView::toFrame). The first-press tip and the
// preview mode's clicks are the window's business.
#include "editor/canvas_geometry.h"
#include "project/frame.h"

#include <optional>
#include <span>

namespace tavlo::editor {

// One point of the mouse path drawn round the current frame: a mouse position and the 0-based
// index of the frame it belongs to.
struct PathPoint {
    int x, y, frameIndex;
};

// Where the mouse pointer is drawn: its position and the cursor image's size, each rounded up to
// an even number (pointerBox does that).
struct PointerBox {
    int x, y, w, h;
};
PointerBox pointerBox(const project::Frame& f, int cursorWidth, int cursorHeight);
// The pointer is drawn (and can be picked) when the frame has a position and it is not hidden.
bool pointerShown(const project::Frame& f);

// The talk bubble as laid out on the canvas: its rectangle (x, y, w, h) and its tail tip. The
// layout code supplies it; the same rectangle serves the border band and the body.
struct BubbleBox {
    int x, y, w, h;
    int tailX, tailY;
    bool hasTail;
};
// The box of a frame's bubble rectangle with the frame's tail tip (bubblePointX −1: no tail).
BubbleBox bubbleBox(const project::Frame& f, int x, int y, int w, int h);

enum class CursorShape { Arrow, SizeAll, SizeHor, SizeVer, SizeFDiag, SizeBDiag, Hand };

// Rectangle handles: 0 move, 1 left, 2 right, 3 top, 4 top-left, 5 top-right, 6 bottom,
// 7 bottom-left, 8 bottom-right.
enum Handle : int {
    kMove = 0,
    kLeft = 1,
    kRight = 2,
    kTop = 3,
    kTopLeft = 4,
    kTopRight = 5,
    kBottom = 6,
    kBottomLeft = 7,
    kBottomRight = 8
};
CursorShape cursorForHandle(int handle);

struct Hit {
    enum Kind { None, PathPoint, Pointer, HotspotHandle, TailTip, BubbleBody, ZoomHandle } kind = None;
    int handle = 0;     // HotspotHandle, ZoomHandle: the handle code
    int pathFrame = -1; // PathPoint: the 0-based index of the point's frame
    CursorShape cursor = CursorShape::Arrow;
};

struct HitScene {
    const project::Frame& frame;
    Size frameSize;
    std::span<const PathPoint> path;   // empty when the mouse path is not shown
    std::optional<PointerBox> pointer; // only when the pointer is drawn
    std::optional<BubbleBox> bubble;   // only when the bubble is drawn
    bool bubbleHasText = false;        // the body can be picked only then
    bool zoomEditorOpen = false;
};

inline constexpr int kPathPointReach = 5;    // ± pixels round a mouse-path point
inline constexpr int kHandleReach = 3;       // ± pixels round a rectangle's edges
inline constexpr int kBubbleBorderReach = 6; // half the width of the band on the bubble's border
inline constexpr int kTailTipReach = 10;     // ± pixels round the tail tip

// Whether the bubble style draws a tail: "圆形气泡", "方形气泡", "面板", "透明面板".
bool styleHasTail(int bubbleStyle);
// Whether the frame shows its zoom rectangle: its effect zooms to an area or out.
bool frameZooms(const project::Frame& f);

// The handle of a rectangle (left, top, right, bottom) under the point, or nothing.
std::optional<int> rectangleHandle(const std::int32_t rect[4], Point p);
// Whether the point lies on the bubble's border band (within 6 pixels of its border, inside or
// outside) or inside the rectangle.
bool onOrInsideBubble(const BubbleBox& b, Point p);

Hit hitTest(const HitScene& scene, Point p);

} // namespace tavlo::editor
