#include "editor/canvas_hit.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::BubbleBox;
using editor::CursorShape;
using editor::Hit;
using editor::HitScene;
using editor::PathPoint;
using editor::Point;

namespace {

void setRect(std::int32_t r[4], int l, int t, int rr, int b) {
    r[0] = l;
    r[1] = t;
    r[2] = rr;
    r[3] = b;
}

// A 640×480 frame with every pickable object apart from the others: a mouse-path point at
// (20, 400), the pointer at (50, 50) with a 31×31 cursor, a hotspot (100, 100)-(200, 160), a round
// bubble (300, 200) 120×60 with its tail tip at (500, 400), and a zoom (400, 20)-(600, 120).
struct Scene {
    project::Frame frame = project::zeroFrame();
    std::vector<PathPoint> path{{20, 400, 7}};
    BubbleBox bubble{};
    bool bubbleText = true;
    bool zoomEditor = false;

    Scene() {
        frame.pointerX = 50;
        frame.pointerY = 50;
        frame.hotspotOn = 1;
        setRect(frame.hotspotRect, 100, 100, 200, 160);
        frame.bubbleStyle = 0;
        frame.bubblePointX = 500;
        frame.bubblePointY = 400;
        bubble = editor::bubbleBox(frame, 300, 200, 120, 60);
        frame.frameEffect = 7;
        setRect(frame.zoomRect, 400, 20, 600, 120);
    }
    Hit at(Point p) const {
        HitScene s{frame,  {640, 480}, path,      editor::pointerBox(frame, 31, 31),
                   bubble, bubbleText, zoomEditor};
        return editor::hitTest(s, p);
    }
};

std::string describe(const Hit& h) {
    return std::to_string(int(h.kind)) + "/" + std::to_string(h.handle) + "/" + std::to_string(h.pathFrame) +
           "/" + std::to_string(int(h.cursor));
}

} // namespace

TEST(CanvasHit, EachObjectAndHandle) {
    struct Case {
        Point p;
        Hit want;
    };
    using K = Hit::Kind;
    const std::vector<Case> cases = {
        {{22, 397}, {K::PathPoint, 0, 7, CursorShape::SizeAll}},
        {{26, 400}, {}}, // 6 pixels off the point
        {{60, 60}, {K::Pointer, 0, -1, CursorShape::SizeAll}},
        {{81, 81}, {K::Pointer, 0, -1, CursorShape::SizeAll}}, // inside only with the width made even
        {{82, 60}, {}},
        {{100, 100}, {K::HotspotHandle, 4, -1, CursorShape::SizeFDiag}},
        {{203, 97}, {K::HotspotHandle, 5, -1, CursorShape::SizeBDiag}},
        {{97, 163}, {K::HotspotHandle, 7, -1, CursorShape::SizeBDiag}},
        {{200, 160}, {K::HotspotHandle, 8, -1, CursorShape::SizeFDiag}},
        {{150, 98}, {K::HotspotHandle, 3, -1, CursorShape::SizeVer}},
        {{150, 162}, {K::HotspotHandle, 6, -1, CursorShape::SizeVer}},
        {{102, 130}, {K::HotspotHandle, 1, -1, CursorShape::SizeHor}},
        {{198, 130}, {K::HotspotHandle, 2, -1, CursorShape::SizeHor}},
        {{150, 130}, {K::HotspotHandle, 0, -1, CursorShape::SizeAll}},
        {{150, 96}, {}},                                         // 4 pixels above the top edge
        {{300, 230}, {K::TailTip, 0, -1, CursorShape::SizeAll}}, // on the border
        {{294, 230}, {K::TailTip, 0, -1, CursorShape::SizeAll}}, // 6 outside
        {{293, 230}, {}},
        {{306, 230}, {K::TailTip, 0, -1, CursorShape::SizeAll}}, // 6 inside
        {{307, 230}, {K::BubbleBody, 0, -1, CursorShape::SizeAll}},
        {{508, 392}, {K::TailTip, 0, -1, CursorShape::SizeAll}}, // near the tip
        {{430, 315}, {K::TailTip, 0, -1, CursorShape::SizeAll}}, // inside the tail triangle
        {{470, 315}, {}},                                        // beside it
        {{400, 20}, {K::ZoomHandle, 4, -1, CursorShape::SizeFDiag}},
        {{500, 70}, {K::ZoomHandle, 0, -1, CursorShape::SizeAll}},
    };
    const Scene s;
    for (const Case& c : cases) EXPECT_EQ(describe(s.at(c.p)), describe(c.want)) << c.p.x << "," << c.p.y;
}

TEST(CanvasHit, OrderAndConditions) {
    using K = Hit::Kind;
    {
        // The bubble lies over the hotspot unless the hotspot is set above it.
        Scene s;
        setRect(s.frame.hotspotRect, 280, 180, 440, 280);
        EXPECT_EQ(s.at({360, 230}).kind, K::BubbleBody);
        s.frame.hotspotOverText = 1;
        EXPECT_EQ(s.at({360, 230}).kind, K::HotspotHandle);
    }
    {
        // The path comes before the pointer, the pointer before the hotspot.
        Scene s;
        s.path = {{60, 60, 3}};
        EXPECT_EQ(s.at({60, 60}).kind, K::PathPoint);
        s.path.clear();
        s.frame.pointerX = s.frame.pointerY = 140;
        EXPECT_EQ(s.at({150, 150}).kind, K::Pointer);
    }
    {
        // A bubble without text cannot be moved by its body; a bubble style without a tail gives
        // the body on the border; no hotspot, no handles.
        Scene s;
        s.bubbleText = false;
        EXPECT_EQ(s.at({360, 230}).kind, K::None);
        EXPECT_EQ(s.at({300, 230}).kind, K::TailTip);
        s.bubbleText = true;
        s.frame.bubbleStyle = 2;
        EXPECT_EQ(s.at({300, 230}).kind, K::BubbleBody);
        EXPECT_EQ(s.at({508, 392}).kind, K::None);
        s.frame.hotspotOn = 0;
        EXPECT_EQ(s.at({150, 130}).kind, K::None);
    }
    {
        // A bubble without a tail: the border still starts one, the old tip's place does not.
        Scene s;
        s.frame.bubblePointX = -1;
        s.bubble = editor::bubbleBox(s.frame, 300, 200, 120, 60);
        EXPECT_EQ(s.at({300, 230}).kind, K::TailTip);
        EXPECT_EQ(s.at({500, 400}).kind, K::None);
    }
    {
        // The zoom rectangle only while the frame zooms or the zoom editor is open.
        Scene s;
        s.frame.frameEffect = 0;
        EXPECT_EQ(s.at({500, 70}).kind, K::None);
        s.zoomEditor = true;
        EXPECT_EQ(s.at({500, 70}).kind, K::ZoomHandle);
        s.zoomEditor = false;
        s.frame.frameEffect = 8;
        EXPECT_EQ(s.at({600, 120}).handle, 8);
    }
    {
        // A hidden pointer or one without a position is not drawn, so not picked.
        project::Frame f = project::zeroFrame();
        f.pointerX = 10;
        f.pointerY = 10;
        EXPECT_TRUE(editor::pointerShown(f));
        f.pointerHidden = 1;
        EXPECT_FALSE(editor::pointerShown(f));
        f.pointerHidden = 0;
        f.pointerX = project::kNoPointer;
        EXPECT_FALSE(editor::pointerShown(f));
    }
}
