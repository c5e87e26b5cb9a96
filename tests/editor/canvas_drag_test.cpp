#include "editor/canvas_drag.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace tavlo;
using editor::AspectLock;
using editor::CanvasDrag;
using editor::Point;
using editor::Size;

namespace {

const Size kFrame{640, 480};

std::string text(const Rect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

Rect rectOf(const std::int32_t r[4]) {
    return {r[0], r[1], r[2], r[3]};
}

bool sameRecord(const project::Frame& a, const project::Frame& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// A frame with its pointer at (100, 100), a round bubble centred at (360, 230) laid out as
// (300, 200) 120×60 without a tail, and a hotspot (100, 100)-(200, 160).
project::FrameNode frameNode() {
    project::FrameNode n;
    n.frame.pointerX = n.frame.pointerY = 100;
    n.frame.bubbleX = 360;
    n.frame.bubbleY = 230;
    n.frame.bubbleStyle = 0;
    n.frame.bubblePointX = -1;
    n.frame.hotspotOn = 1;
    n.frame.hotspotRect[0] = n.frame.hotspotRect[1] = 100;
    n.frame.hotspotRect[2] = 200;
    n.frame.hotspotRect[3] = 160;
    return n;
}

editor::BubbleBox box(const project::FrameNode& n) {
    return editor::bubbleBox(n.frame, 300, 200, 120, 60);
}

} // namespace

TEST(CanvasDrag, HandlesKeepNinePixelsAndTheFrame) {
    struct Case {
        int handle, dx, dy;
        std::string want;
    };
    const Rect start{100, 100, 200, 160};
    for (const Case& c : std::vector<Case>{
             {1, 500, 0, "191,100,200,160"},
             {2, -500, 0, "100,100,109,160"},
             {3, 0, 500, "100,151,200,160"},
             {6, 0, -500, "100,100,200,109"},
             {4, 500, 500, "191,151,200,160"},
             {5, -500, 500, "100,151,109,160"},
             {7, 500, -500, "191,100,200,109"},
             {8, -500, -500, "100,100,109,109"},
             {1, -500, 0, "0,100,200,160"},      // a moved edge stays in the frame
             {8, 1000, 1000, "100,100,640,480"}, // … on the right and bottom too
             {0, -30, -30, "70,70,170,130"},     // a move
             {0, 1000, -1000, "540,0,640,60"},   // a move stops at the frame's edges
             {2, 20, 70, "100,100,220,160"},     // a side handle ignores the other direction
         })
        EXPECT_EQ(text(editor::draggedRect(start, c.handle, c.dx, c.dy, kFrame)), c.want)
            << "handle " << c.handle << " by " << c.dx << "," << c.dy;
}

TEST(CanvasDrag, ImageHotspotAspectLock) {
    struct Case {
        int handle, dx, dy;
        AspectLock lock;
        std::string want;
    };
    const AspectLock twoToOne{true, 200, 100};
    const Rect start{100, 100, 200, 150};
    for (const Case& c : std::vector<Case>{
             {2, 100, 0, twoToOne, "100,100,300,200"}, // width-driven: the bottom follows
             {1, -100, 0, twoToOne, "0,100,200,200"},
             {4, 50, 0, twoToOne, "150,125,200,150"},   // the top-left corner moves the top
             {8, -500, 0, twoToOne, "100,100,118,109"}, // height held at 9, width from it
             {3, 0, -50, twoToOne, "100,50,300,150"},   // height-driven: the right follows
             {5, 0, 100, twoToOne, "100,141,118,150"},
             {6, 0, 50, twoToOne, "100,100,200,200"}, // handles 6 and 7 are not locked
             {7, -50, 0, twoToOne, "50,100,200,150"},
             {2, 100, 0, AspectLock{true, 0, 0}, "100,100,300,200"}, // the rectangle's own ratio
             {2, 100, 0, AspectLock{}, "100,100,300,150"},
         })
        EXPECT_EQ(text(editor::draggedRect(start, c.handle, c.dx, c.dy, kFrame, c.lock)), c.want)
            << "handle " << c.handle;
}

TEST(CanvasDrag, RectangleDragsChangeTheirOwnFieldsAndTitle) {
    project::FrameNode n = frameNode();
    n.frame.hotspotStyle = editor::kImageHotspotStyle;
    CanvasDrag d = CanvasDrag::hotspot(n, editor::kRight, {200, 130}, kFrame, AspectLock{true, 2, 1});
    d.moveTo({300, 130});
    EXPECT_EQ(text(rectOf(n.frame.hotspotRect)), "100,100,300,200");
    EXPECT_EQ(d.title(), "x=100  y=100  w=200  h=100");
    EXPECT_TRUE(d.finish().changed);

    project::FrameNode plain = frameNode();
    plain.frame.hotspotStyle = 5; // "矩形": no lock whatever is asked
    CanvasDrag p = CanvasDrag::hotspot(plain, editor::kRight, {200, 130}, kFrame, AspectLock{true, 2, 1});
    p.moveTo({300, 130});
    EXPECT_EQ(text(rectOf(plain.frame.hotspotRect)), "100,100,300,160");

    project::FrameNode z = frameNode();
    z.frame.zoomRect[0] = 400;
    z.frame.zoomRect[1] = 20;
    z.frame.zoomRect[2] = 600;
    z.frame.zoomRect[3] = 120;
    CanvasDrag zoom = CanvasDrag::zoom(z, editor::kMove, {500, 70}, kFrame);
    zoom.moveTo({515, 90});
    EXPECT_EQ(text(rectOf(z.frame.zoomRect)), "415,40,615,140");
    EXPECT_EQ(text(rectOf(z.frame.hotspotRect)), "100,100,200,160");
    EXPECT_EQ(zoom.title(), "x=415  y=40  w=200  h=100");
}

TEST(CanvasDrag, PointerIsClampedIntoTheFrame) {
    struct Case {
        Point to;
        Point want;
    };
    // Pressed 5 right and 3 below the pointer at (100, 100).
    for (const Case& c : std::vector<Case>{
             {{2000, -50}, {639, 0}},
             {{-50, 2000}, {0, 479}},
             {{644, 482}, {639, 479}},
             {{25, 33}, {20, 30}},
         }) {
        project::FrameNode n = frameNode();
        CanvasDrag d = CanvasDrag::pointer(n, {105, 103}, kFrame);
        d.moveTo(c.to);
        EXPECT_EQ((Point{n.frame.pointerX, n.frame.pointerY}), c.want) << c.to.x << "," << c.to.y;
        EXPECT_EQ(d.title(), editor::dragTitle(c.want));
    }
}

TEST(CanvasDrag, UndoPutsTheWholeDragBack) {
    project::FrameNode n = frameNode();
    const project::Frame before = n.frame;
    CanvasDrag d = CanvasDrag::pointer(n, {100, 100}, kFrame);
    d.moveTo({300, 300});
    d.moveTo({310, 320});
    editor::FrameEditUndo u = d.finish();
    ASSERT_TRUE(u.changed);
    EXPECT_EQ(n.frame.pointerX, 310);
    editor::FrameEditUndo redo = editor::restore(u);
    EXPECT_TRUE(sameRecord(n.frame, before));
    editor::restore(redo);
    EXPECT_EQ(n.frame.pointerY, 320);

    // Dragged away and back: nothing to undo.
    CanvasDrag back = CanvasDrag::pointer(n, {310, 320}, kFrame);
    EXPECT_TRUE(back.moveTo({400, 400}));
    EXPECT_TRUE(back.moveTo({310, 320}));
    EXPECT_FALSE(back.moveTo({310, 320}));
    EXPECT_FALSE(back.finish().changed);
}

TEST(CanvasDrag, BubbleStaysInsideTheFrame) {
    struct Case {
        Point to;
        Point want;        // bubbleX, bubbleY
        std::string title; // the bubble's origin
    };
    // Pressed at (310, 210), 10 pixels into the bubble's top-left corner.
    for (const Case& c : std::vector<Case>{
             {{-100, -100}, {60, 30}, "x=0  y=0"},
             {{5000, 5000}, {580, 450}, "x=520  y=420"},
             {{320, 215}, {370, 235}, "x=310  y=205"},
         }) {
        project::FrameNode n = frameNode();
        CanvasDrag d = CanvasDrag::bubble(n, box(n), {310, 210}, kFrame);
        d.moveTo(c.to);
        EXPECT_EQ((Point{n.frame.bubbleX, n.frame.bubbleY}), c.want) << c.to.x << "," << c.to.y;
        EXPECT_EQ(d.title(), c.title);
    }
}

TEST(CanvasDrag, TailTipStopsAtTheEdgeAndIsDroppedOnTheBubble) {
    struct Case {
        Point releaseAt;
        Point want; // the tail tip after the release; x = -1: no tail
    };
    for (const Case& c : std::vector<Case>{
             {{900, 300}, {639, 300}}, // beyond the right edge: stops at width − 1
             {{100, -20}, {100, 0}},
             {{427, 230}, {427, 230}}, // 7 pixels right of the bubble: kept
             {{426, 230}, {-1, 230}},  // 6 pixels right: on the border band, dropped
             {{360, 230}, {-1, 230}},  // inside the bubble: dropped
             {{300, 195}, {-1, 195}},  // on the top border band
         }) {
        project::FrameNode n = frameNode();
        CanvasDrag d = CanvasDrag::tailTip(n, box(n), {300, 230}, kFrame); // pressed on the border
        d.moveTo({500, 400});
        d.moveTo(c.releaseAt);
        d.finish();
        EXPECT_EQ((Point{n.frame.bubblePointX, n.frame.bubblePointY}), c.want)
            << c.releaseAt.x << "," << c.releaseAt.y;
    }
    // A tail tip next to the right edge of a bubble that touches it is dropped as well.
    project::FrameNode n = frameNode();
    CanvasDrag d = CanvasDrag::tailTip(n, editor::bubbleBox(n.frame, 520, 200, 120, 60), {520, 230}, kFrame);
    d.moveTo({700, 230});
    EXPECT_EQ(n.frame.bubblePointX, 639);
    d.finish();
    EXPECT_EQ(n.frame.bubblePointX, -1);
}
