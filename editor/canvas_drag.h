#pragma once
// Dragging on the frame canvas: the mouse pointer (or a mouse-path point, which is its frame's
// pointer), the talk bubble, its tail tip, and the hotspot and zoom rectangles with their eight
// handles. A drag changes the frame's fields as the mouse moves and, when it ends, hands back the
// frame as it was before the drag, so that one undo puts the whole drag back.
#include "editor/canvas_geometry.h"
#include "editor/canvas_hit.h"
#include "editor/frame_commands.h"

#include <string>

namespace tavlo::editor {

inline constexpr int kMinRectSide = 9;        // no side of a dragged rectangle comes closer to its opposite
inline constexpr int kImageHotspotStyle = 11; // "图像"

// The image hotspot's "锁定屏幕高宽比": with it, handles 1, 2, 4 and 8 set the width and the height
// follows, handles 3 and 5 set the height and the width follows, keeping aspectWidth : aspectHeight.
struct AspectLock {
    bool on = false;
    int aspectWidth = 0, aspectHeight = 0; // the image's size; 0: the rectangle's own at the press
};

// The rectangle (left, top, right, bottom) after dragging `handle` by (dx, dy) from `start`. A
// move keeps the rectangle inside the frame on each axis where it fits; a moved edge stays inside
// the frame and at least kMinRectSide from its opposite edge.
Rect draggedRect(const Rect& start, int handle, int dx, int dy, Size frame, AspectLock lock = {});

class CanvasDrag {
public:
    enum Kind { Pointer, Bubble, TailTip, Hotspot, Zoom };

    // The pointer of `f` (for a mouse-path point, the point's frame), pressed at `press`.
    static CanvasDrag pointer(project::FrameNode& f, Point press, Size frame);
    // The bubble, laid out at `box`, moved by its body.
    static CanvasDrag bubble(project::FrameNode& f, const BubbleBox& box, Point press, Size frame);
    // The tail tip of the bubble laid out at `box`; pressing the border of a bubble without a tail
    // starts a new one.
    static CanvasDrag tailTip(project::FrameNode& f, const BubbleBox& box, Point press, Size frame);
    // The hotspot rectangle by `handle`. The aspect lock applies to image hotspots only.
    static CanvasDrag hotspot(project::FrameNode& f, int handle, Point press, Size frame,
                              AspectLock lock = {});
    static CanvasDrag zoom(project::FrameNode& f, int handle, Point press, Size frame);

    Kind kind() const { return kind_; }
    int handle() const { return handle_; }
    project::FrameNode& frame() const { return *undo_.frame; }

    // Follows the cursor; true when the frame changed by this move.
    bool moveTo(Point cursor);
    // Ends the drag at the last cursor position (button release or loss of the mouse capture). A
    // tail tip let go on the bubble's border band or inside it removes the tail. Returns the frame
    // as it was before the drag (changed = false when the drag left it as it was).
    FrameEditUndo finish();

    // The canvas title while dragging: "x=%d  y=%d" for the pointer, the bubble's origin and the
    // tail tip, "x=%d  y=%d  w=%d  h=%d" for the rectangles.
    std::string title() const;

private:
    CanvasDrag(Kind kind, project::FrameNode& f, int handle, Point press, Size frame);
    Rect currentRect() const;
    void setRect(const Rect& r);

    Kind kind_;
    FrameEditUndo undo_;
    int handle_ = 0;
    Point press_;
    Size frameSize_;
    Point start_;       // the dragged point at the press (pointer, tail tip, bubble origin)
    Point bubbleStart_; // bubbleX, bubbleY at the press
    BubbleBox box_{};   // the bubble at the press
    Rect rect_;         // the rectangle at the press
    AspectLock lock_;
};

} // namespace tavlo::editor
