// Frame composition: the pointer, the mouse path, overlays of this and earlier frames and the zoom
// frame, in the modes that show them.
#include "platform/pointer_source.h"
#include "render/bubble_draw.h"
#include "render/bubble_layout.h"
#include "render/chapter_entry.h"
#include "render/composition.h"
#include "render/frame_picture.h"
#include "tests/render/render_fixture.h"

#include <gtest/gtest.h>

namespace tavlo::render {
namespace {

constexpr CompositionMode kModes[] = {CompositionMode::Editing, CompositionMode::Preview,
                                      CompositionMode::Creating, CompositionMode::Copy};
// The names are indexed by the mode's integer value, so their order must follow the enum's.
const char* nameOf(CompositionMode m) {
    static const char* names[] = {"editing", "preview", "creating", "copy"};
    return names[int(m)];
}

QRgb rgb(const QImage& image, int x, int y) {
    // Masks off alpha so pixels compare as plain 0xRRGGBB values.
    return image.pixel(x, y) & 0xFFFFFF;
}

// A failed composition is recorded as a test failure, but the image is still returned, so the
// calling test continues.
QImage compose(test::RecordedProject& r, int index, CompositionOptions o = {}) {
    QImage out;
    EXPECT_TRUE(composeFrame(r.project, *r.store, index, o, out));
    return out;
}

CompositionOptions in(CompositionMode mode) {
    CompositionOptions o;
    o.mode = mode;
    return o;
}

// The frame's picture with its edits, as an image of the composition's format.
QImage pictureOf(test::RecordedProject& r, int index) {
    // framePicture gives the frame's pixels after its edits. Each row is copied with alpha forced
    // opaque, so the QImage equality checks match the RGB32 composition exactly.
    project::PixelBuffer pic;
    EXPECT_TRUE(framePicture(r.project, *r.store, index, pic));
    QImage image(pic.width, pic.height, QImage::Format_RGB32);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x) image.setPixel(x, y, 0xFF000000u | pic.row(y)[x]);
    return image;
}

// An 8 × 8 shape: a 3 × 3 block of colour in its corner and one inverting pixel at (5, 5).
void givePointerTable(project::Project& p) {
    auto& t = p.pointerShapes;
    t.present = true;
    t.width = t.height = 8;
    project::PointerShape s;
    // Handle 7 is the one placePointer sets, so that frames find this shape. With hot spot (1, 2),
    // a pointer at (30, 20) has its hot spot at (31, 22).
    s.handle = 7;
    s.hotX = 1;
    s.hotY = 2;
    s.pixels.assign(64, platform::kPointerTransparent);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) s.pixels[std::size_t(y) * 8 + x] = 0x203040;
    // Index 5 × 8 + 5 is pixel (5, 5) of the shape. inverts tells the drawing that the shape holds
    // inverting pixels.
    s.pixels[5 * 8 + 5] = platform::kPointerInverts;
    s.inverts = true;
    t.shapes.push_back(s);
}

void placePointer(project::Frame& f, int x, int y) {
    f.pointerHandle = 7;
    f.pointerX = x;
    f.pointerY = y;
}

TEST(Composition, PointerDrawnAtItsPlaceWithItsInversion) {
    test::RecordedProject r(4);
    givePointerTable(r.project);
    placePointer(r.frame(2).frame, 20, 10);
    const QImage picture = pictureOf(r, 2);
    // The pointer position is the shape's top-left, not its hot spot. At (20, 10), the 3 × 3 block
    // covers x 20–22 and y 10–12, and the inverting pixel lands at (25, 15), where it flips every
    // colour bit of the picture.
    const QImage out = compose(r, 2, in(CompositionMode::Copy));
    for (int y = 10; y < 13; ++y)
        for (int x = 20; x < 23; ++x) EXPECT_EQ(rgb(out, x, y), 0x203040u) << x << "," << y;
    EXPECT_EQ(rgb(out, 25, 15), rgb(picture, 25, 15) ^ 0xFFFFFFu); // the inverting pixel
    EXPECT_EQ(rgb(out, 24, 14), rgb(picture, 24, 14));             // a transparent one
    // (23, 10) is just right of the block, where the shape is transparent.
    EXPECT_EQ(rgb(out, 23, 10), rgb(picture, 23, 10));
}

TEST(Composition, NoPointerWhenHiddenWithoutPositionOrShape) {
    struct Case {
        const char* name;
        void (*change)(project::Frame&);
    };
    // Each change alone removes the pointer, leaving the composition equal to the bare picture.
    const Case cases[] = {
        {"hidden", [](project::Frame& f) { f.pointerHidden = 1; }},
        {"no position", [](project::Frame& f) { f.pointerX = project::kNoPointer; }},
        {"no handle", [](project::Frame& f) { f.pointerHandle = 0; }},
        {"handle of another group", [](project::Frame& f) { f.pointerShapeGroup = 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordedProject r(3);
        givePointerTable(r.project);
        placePointer(r.frame(1).frame, 20, 10);
        c.change(r.frame(1).frame);
        EXPECT_EQ(compose(r, 1, in(CompositionMode::Copy)), pictureOf(r, 1));
    }
}

TEST(Composition, ClickRingInTheColourOfTheClick) {
    struct Case {
        int down, up;
        QRgb colour;
    };
    // When both down and up are set, the ring takes the down colour.
    for (const Case& c :
         {Case{1, 0, kDownClickColour}, Case{0, 1, kUpClickColour}, Case{1, 1, kDownClickColour}}) {
        test::RecordedProject r(2);
        givePointerTable(r.project);
        placePointer(r.frame(1).frame, 30, 20);
        r.frame(1).frame.clickDown = std::uint8_t(c.down);
        r.frame(1).frame.clickUp = std::uint8_t(c.up);
        const QImage out = compose(r, 1, in(CompositionMode::Copy));
        // The ring passes 8 pixels right of the hot spot (31, 22).
        EXPECT_EQ(rgb(out, 39, 22), c.colour & 0xFFFFFF) << c.down << c.up;
    }
    test::RecordedProject r(2);
    givePointerTable(r.project);
    placePointer(r.frame(1).frame, 30, 20);
    // With neither click flag set, no ring is drawn, and the pixel is the picture's.
    EXPECT_EQ(rgb(compose(r, 1, in(CompositionMode::Copy)), 39, 22), rgb(pictureOf(r, 1), 39, 22));
}

// Twelve frames with pointer positions spread over the frame; frame 4's lies outside it.
void givePath(test::RecordedProject& r) {
    for (int k = 0; k < 12; ++k) {
        project::Frame& f = r.frame(k).frame;
        // Points run x = 4 + 5k across the frame, with y alternating 10 and 36. Frame 4 is moved
        // outside, 5 is deleted, 8 and 9 carry a down and an up click, and 10 has no position.
        f.pointerX = 4 + k * 5;
        f.pointerY = k % 2 ? 36 : 10;
    }
    r.frame(4).frame.pointerX = -10;
    r.frame(4).frame.pointerY = 100;
    r.frame(5).frame.deleted = 1;
    r.frame(8).frame.clickDown = 1;
    r.frame(9).frame.clickUp = 1;
    r.frame(10).frame.pointerX = project::kNoPointer; // passed over
}

std::vector<int> framesOf(const std::vector<PathPoint>& points) {
    std::vector<int> out;
    for (const PathPoint& p : points) out.push_back(p.frame);
    return out;
}

TEST(MousePath, FivePositionsOnEachSidePassingOverDeletedAndPointerlessFrames) {
    test::RecordedProject r(13);
    givePath(r);
    r.frame(12).frame.pointerX = 30;
    r.frame(12).frame.pointerY = 20;
    CompositionOptions o;
    o.showMousePath = true;
    o.showDeletedFrames = false;
    // From frame 6, up to five frames with positions are taken on each side, nearest earlier first
    // and then later ones in order, never frame 6 itself. Hiding deleted frames skips 5, so the
    // earlier side reaches back to 0, and the later side passes over 10 to reach 12.
    EXPECT_EQ(framesOf(mousePath(r.project, 6, o)), (std::vector<int>{4, 3, 2, 1, 0, 7, 8, 9, 11, 12}));
    o.showDeletedFrames = true;
    EXPECT_EQ(framesOf(mousePath(r.project, 6, o)), (std::vector<int>{5, 4, 3, 2, 1, 7, 8, 9, 11, 12}));
    // From frame 1 only frame 0 lies before, and the later side still takes five.
    EXPECT_EQ(framesOf(mousePath(r.project, 1, o)), (std::vector<int>{0, 2, 3, 4, 5, 6}));
}

TEST(MousePath, NoneUnlessEditingWithThePathShownAndThePointerShowing) {
    test::RecordedProject r(12);
    givePath(r);
    CompositionOptions o;
    // Default options have the path off. The default mode gives a path once the option is on, as
    // the previous test shows.
    EXPECT_TRUE(mousePath(r.project, 6, o).empty()) << "path off";
    o.showMousePath = true;
    for (CompositionMode m : {CompositionMode::Preview, CompositionMode::Creating, CompositionMode::Copy}) {
        o.mode = m;
        EXPECT_TRUE(mousePath(r.project, 6, o).empty()) << nameOf(m);
    }
    o.mode = CompositionMode::Editing;
    r.frame(6).frame.pointerHidden = 1;
    // Hiding the current frame's pointer removes the whole path.
    EXPECT_TRUE(mousePath(r.project, 6, o).empty()) << "hidden pointer";
}

TEST(MousePath, PointsClampedIntoTheFrameAndMarkedByTheirClick) {
    test::RecordedProject r(12);
    givePath(r);
    CompositionOptions o;
    o.showMousePath = true;
    o.showDeletedFrames = false;
    const std::vector<PathPoint> points = mousePath(r.project, 6, o);
    ASSERT_FALSE(points.empty());
    // Out-of-frame positions are clamped two pixels inside each edge: (−10, 100) becomes (2, H −
    // 3).
    EXPECT_EQ(points.front().at, QPoint(2, test::kPictureHeight - 3)); // frame 4, from (-10, 100)
    const QImage out = compose(r, 6, o);
    for (const PathPoint& p : points) {
        SCOPED_TRACE(p.frame);
        EXPECT_GE(p.at.x(), 2);
        EXPECT_LE(p.at.x(), test::kPictureWidth - 3);
        EXPECT_GE(p.at.y(), 2);
        EXPECT_LE(p.at.y(), test::kPictureHeight - 3);
        // Each point's centre and the pixel up and right of it show the click: red for a down
        // click, green for an up click, white otherwise. Pixels two away are in the path colour.
        const QRgb inner = p.frame == 8 ? 0xFF0000 : p.frame == 9 ? 0x00FF00 : 0xFFFFFF;
        EXPECT_EQ(p.click, p.frame == 8 ? ClickMark::Down : p.frame == 9 ? ClickMark::Up : ClickMark::None);
        EXPECT_EQ(rgb(out, p.at.x(), p.at.y()), inner);
        EXPECT_EQ(rgb(out, p.at.x() + 1, p.at.y() - 1), inner);
        EXPECT_EQ(rgb(out, p.at.x() - 2, p.at.y() + 2), kMousePathColour & 0xFFFFFF);
        EXPECT_EQ(rgb(out, p.at.x() + 2, p.at.y()), kMousePathColour & 0xFFFFFF);
    }
    // A leg runs from frame 7's point (39, 36) to frame 8's (44, 10): a red pixel between them.
    bool red = false;
    // Frame 7 is at (4 + 35, 36) and frame 8 at (44, 10), so row 23 lies between them and some
    // pixel from x 39 to 44 must carry the leg.
    for (int x = 39; x <= 44; ++x) red = red || rgb(out, x, 23) == (kMousePathColour & 0xFFFFFF);
    EXPECT_TRUE(red);
}

// A hotspot (10, 10)–(30, 30) shading its rectangle in opaque blue.
void giveHotspot(project::Frame& f) {
    // The rectangle is stored as left, top, right, bottom: (10, 10) to (30, 30). Transparency 0
    // together with the shade style fills it opaque.
    f.hotspotOn = 1;
    f.hotspotRect[0] = f.hotspotRect[1] = 10;
    f.hotspotRect[2] = f.hotspotRect[3] = 30;
    f.hotspotColour = 0xFF0000; // 0x00BBGGRR
    f.hotspotStyle = kShadeHotspot;
    f.hotspotTransparency = 0;
}

bool hotspotOutlined(const QImage& out) {
    // Samples the left column and column 29, the last one before the right edge at 30, both at y =
    // 12. The stored blue reads as 0x0000FF in the image.
    return rgb(out, 10, 12) == 0x0000FF && rgb(out, 29, 12) == 0x0000FF;
}

TEST(Composition, OwnOverlaysOnlyWhileEditingOrPreviewing) {
    test::RecordedProject r(3);
    giveHotspot(r.frame(1).frame);
    r.frame(1).data.bubblePlainText = u"Hello\nworld";
    r.frame(1).frame.bubbleX = 40;
    r.frame(1).frame.bubbleY = 30;
    r.frame(1).frame.bubblePointX = 2;
    r.frame(1).frame.bubblePointY = 2;
    r.frame(1).frame.bubbleBackColour = 0x00FF00; // 0x00BBGGRR
    const QImage picture = pictureOf(r, 1);
    for (CompositionMode m : kModes) {
        SCOPED_TRACE(nameOf(m));
        const QImage out = compose(r, 1, in(m));
        // The frame's own hotspot and bubble are drawn only while editing or previewing. In the
        // other modes the output must equal the picture exactly.
        const bool marks = m == CompositionMode::Editing || m == CompositionMode::Preview;
        EXPECT_EQ(hotspotOutlined(out), marks);
        if (marks) {
            // The bubble's colour in its margin beside the text, below the hotspot (drawn over it).
            const BubbleLayout b = layoutBubble(r.project, r.frame(1), CanvasScale{});
            // Half an M width inside the shape's left edge and 2 below its centre row lies in the
            // bubble's margin, clear of the text. The bubble's green is the same in both colour
            // orders.
            EXPECT_EQ(rgb(out, b.shapeRect.left() + b.mExtent.width() / 2, b.centre.y() + 2), 0x00FF00u);
        } else {
            EXPECT_EQ(out, picture);
        }
    }
}

TEST(Composition, EarlierOverlaysStillShownFollowTheMode) {
    struct Case {
        const char* name;
        CompositionOptions options;
        int index;
        bool shown;
    };
    CompositionOptions hiding;
    hiding.hideOtherOverlays = true;
    CompositionOptions previewHiding = hiding;
    previewHiding.mode = CompositionMode::Preview;
    // Editing shows earlier overlays unless hideOtherOverlays is set, while preview ignores that
    // flag. Creating and copy never show them, and index 4 is past the last frame allowed.
    const Case cases[] = {
        {"editing", {}, 2, true},
        {"editing, other overlays hidden", hiding, 2, false},
        {"preview", in(CompositionMode::Preview), 2, true},
        {"preview ignores the hiding", previewHiding, 3, true},
        {"creating", in(CompositionMode::Creating), 2, false},
        {"copy", in(CompositionMode::Copy), 2, false},
        {"after its show-until frame", in(CompositionMode::Preview), 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordedProject r(6);
        giveHotspot(r.frame(1).frame);
        r.frame(1).frame.hotspotShowUntil = 1;
        // With show-until set, frame 1's hotspot also appears on later frames up to index 3.
        r.frame(1).frame.hotspotShowUntilFrame = 4; // numbers count from 1: up to index 3
        EXPECT_EQ(hotspotOutlined(compose(r, c.index, c.options)), c.shown);
    }
}

TEST(Composition, ZoomFrameWhileItsRectangleIsEdited) {
    test::RecordedProject r(2);
    std::int32_t* z = r.frame(1).frame.zoomRect;
    // The zoom rectangle is (8, 6) to (40, 30). Its frame is drawn only while zoomEditing is set,
    // with pixels on both sides of the left edge at x = 8.
    z[0] = 8, z[1] = 6, z[2] = 40, z[3] = 30;
    CompositionOptions o;
    EXPECT_EQ(compose(r, 1, o), pictureOf(r, 1));
    o.zoomEditing = true;
    const QImage grey = compose(r, 1, o);
    EXPECT_EQ(rgb(grey, 7, 18), kZoomFrameColour & 0xFFFFFF);
    EXPECT_EQ(rgb(grey, 9, 18), kZoomFrameColour & 0xFFFFFF);
    o.zoomDragging = true;
    // Dragging switches the frame to its own colour, and Copy mode drops it even with both flags
    // set.
    EXPECT_EQ(rgb(compose(r, 1, o), 7, 18), kZoomDraggedColour & 0xFFFFFF);
    o.mode = CompositionMode::Copy;
    EXPECT_EQ(compose(r, 1, o), pictureOf(r, 1));
}

TEST(Composition, TheImageIsReusedAtTheFrameSize) {
    test::RecordedProject r(2);
    // The 3 × 3 ARGB32 image is replaced by one of the frame's size in RGB32.
    QImage out(3, 3, QImage::Format_ARGB32);
    ASSERT_TRUE(composeFrame(r.project, *r.store, 1, {}, out));
    EXPECT_EQ(out.size(), QSize(test::kPictureWidth, test::kPictureHeight));
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    const uchar* bits = out.constBits();
    ASSERT_TRUE(composeFrame(r.project, *r.store, 0, {}, out));
    // A second composition at the same size writes into the same pixel buffer, so a caller can
    // keep one image across frames.
    EXPECT_EQ(out.constBits(), bits);
    EXPECT_EQ(out, pictureOf(r, 0));
    // Index 2 is past the two frames, so composition reports failure.
    EXPECT_FALSE(composeFrame(r.project, *r.store, 2, {}, out));
}

TEST(Composition, HotspotMomentSelectionAndRedrawRule) {
    test::RecordedProject r(4);
    project::Frame& f = r.frame(1).frame;
    giveHotspot(f);
    f.hotspotStyle = kGlowHotspot;
    f.hotspotColour = 0xFFFFFF;
    const QImage picture = pictureOf(r, 1);
    // At rest (no counter) a glow shows nothing and there is no selection frame: a viewer's still.
    EXPECT_EQ(compose(r, 1), picture);
    CompositionOptions o;
    o.hotspotCounter = 20;
    EXPECT_NE(rgb(compose(r, 1, o), 20, 20), rgb(picture, 20, 20)) << "tri(20) lights it";
    o.hotspotSelection = true;
    const QRgb selection = colourOfColorref(kSelectionColour).rgb() & 0xFFFFFF;
    // The selection frame is drawn one pixel outside the hotspot's left edge at x = 10, only while
    // editing with hotspotSelection on.
    EXPECT_EQ(rgb(compose(r, 1, o), 9, 20), selection);
    o.mode = CompositionMode::Preview;
    EXPECT_NE(rgb(compose(r, 1, o), 9, 20), selection) << "no selection frame while playing";

    struct Case {
        const char* name;
        int kind;
        CompositionMode mode;
        int index;
        bool animates;
    };
    // Glow animates while editing, highlight only in preview, and shade never. Frame 3 animates
    // through the hotspot carried from frame 1, frame 0 has none, and a copy never animates.
    const Case cases[] = {
        {"glow while editing", kGlowHotspot, CompositionMode::Editing, 1, true},
        {"shade never", kShadeHotspot, CompositionMode::Preview, 1, false},
        {"highlight not while editing", kHighlightHotspot, CompositionMode::Editing, 1, false},
        {"highlight in preview", kHighlightHotspot, CompositionMode::Preview, 1, true},
        {"glow carried to a later frame", kGlowHotspot, CompositionMode::Editing, 3, true},
        {"frame without a hotspot", kGlowHotspot, CompositionMode::Editing, 0, false},
        {"not in a copy", kGlowHotspot, CompositionMode::Copy, 1, false},
    };
    f.hotspotShowUntil = 1;
    f.hotspotShowUntilFrame = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.hotspotStyle = std::uint8_t(c.kind);
        EXPECT_EQ(hotspotsAnimate(r.project, c.index, in(c.mode)), c.animates);
    }
}

TEST(Composition, ChapterSampleOverTheFrame) {
    test::RecordedProject r(2);
    r.project.defaultFrame.frame.bubbleBackColour = 0x00FF00; // 0x00BBGGRR
    CompositionOptions o;
    // Setting chapterSample draws the heading over the frame in the default mode, in the default
    // frame's bubble colour, checked just inside the panel's top above the text.
    o.chapterSample = QStringLiteral("Chapter heading");
    const QImage out = compose(r, 1, o);
    const BubbleLayout b = layoutChapterSample(r.project, *o.chapterSample);
    EXPECT_EQ(rgb(out, b.centre.x(), b.shapeRect.top() + 1), 0x00FF00u) << "the panel above the text";
    o.mode = CompositionMode::Copy;
    // In Copy mode the sample is ignored, and the output is the picture alone.
    EXPECT_EQ(compose(r, 1, o), pictureOf(r, 1));
}

} // namespace
} // namespace tavlo::render
