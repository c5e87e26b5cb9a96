/*
 * Tests the canvas's pure geometry helpers. Odd client widths are widened to even. The
 * preview-size list maps each entry to a canvas size. Window and drag titles are formatted. A
 * CanvasView maps points between client pixels and frame coordinates in both directions.
 */
#include "editor/canvas_geometry.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::CanvasView;
using editor::Point;
using editor::Size;

// Odd widths round up by one, and the caption is shown only from a width of 150.
TEST(CanvasGeometry, OddClientWidthsAreWidenedToEven) {
    for (auto [in, want] :
         std::vector<std::pair<int, int>>{{0, 0}, {1, 2}, {149, 150}, {150, 150}, {801, 802}})
        EXPECT_EQ(editor::evenWidth(in), want) << in;
    EXPECT_FALSE(editor::showsCaption(149));
    EXPECT_TRUE(editor::showsCaption(150));
}

// The list has ten percentage entries, 10% to 100%, plus an eleventh "WxH" entry when a custom
// size is given. A fourth argument replaces the label of the last percentage entry with that size.
TEST(CanvasGeometry, PreviewSizeListAndTheCanvasSizeOfEachEntry) {
    const std::vector<std::string> plain = editor::previewSizeEntries(std::nullopt);
    ASSERT_EQ(plain.size(), 10u);
    EXPECT_EQ(plain.front(), "10%");
    EXPECT_EQ(plain.back(), "100%");

    const std::vector<std::string> custom = editor::previewSizeEntries(Size{333, 200});
    ASSERT_EQ(custom.size(), 11u);
    EXPECT_EQ(custom[10], "333x200");
    EXPECT_EQ(editor::previewSizeEntries(std::nullopt, Size{640, 480})[9], "640x480");

    struct Case {
        int entry;
        std::optional<Size> want;
    };
    const Size movie{1023, 767};
    // Entry i scales the movie by (i+1)×10%, drops the fraction and widens an odd width. For
    // example, entry 4 gives 1023×0.5 = 511.5 → 511 → 512, and 767×0.5 = 383.5 → 383. Entries
    // outside the list give no size.
    for (const Case& c : std::vector<Case>{
             {0, Size{102, 76}},   // 102.3 → 102, already even
             {2, Size{306, 230}},  // 306.9 → 306
             {4, Size{512, 383}},  // 511.5 → 511, widened to 512
             {9, Size{1024, 767}}, // the odd movie width is widened too
             {10, Size{334, 200}}, // the custom entry, its odd width widened
             {11, std::nullopt},
             {-1, std::nullopt},
         }) {
        EXPECT_EQ(editor::canvasSizeForEntry(c.entry, movie, Size{333, 200}), c.want) << c.entry;
    }
    EXPECT_EQ(editor::canvasSizeForEntry(10, movie, std::nullopt), std::nullopt);
    // The fourth argument also replaces the size of entry 9.
    EXPECT_EQ(editor::canvasSizeForEntry(9, movie, std::nullopt, Size{640, 480}), (Size{640, 480}));
}

TEST(CanvasGeometry, Titles) {
    EXPECT_EQ(editor::frameTitle("演示", 12), "演示 Tavlo 帧 # 12");
    EXPECT_EQ(editor::outsideEditBaseName("demo", 3), "demo_帧3");
    EXPECT_EQ(editor::resizeTitle("demo", Size{640, 480}), "demo     640 x 480");
    EXPECT_EQ(editor::dragTitle(Point{5, -2}), "x=5  y=-2");
    // Width is right − left and height is bottom − top, so 40 − 10 = 30 and 29 − 20 = 9.
    EXPECT_EQ(editor::dragTitle(Rect{10, 20, 40, 29}), "x=10  y=20  w=30  h=9");
    const std::string longName(2000, 'n');
    // Long names are not shortened.
    EXPECT_EQ(editor::resizeTitle(longName, Size{2, 1}), longName + "     2 x 1");
}

TEST(CanvasGeometry, ClientAndFramePointsMapBothWays) {
    struct Case {
        CanvasView view;
        Point client, frame;
    };
    // CanvasView::whole takes the frame size and then the client size. Client points are scaled to
    // the frame and rounded down, so 35 at double size gives 17. A client point left of the canvas
    // maps further left. The zoom view shows 160×120 frame pixels in 640×480, a scale of 4, so
    // client 40 maps to 100 + 10 = 110.
    for (const Case& c : std::vector<Case>{
             {CanvasView::whole({640, 480}, {640, 480}), {17, 33}, {17, 33}},
             {CanvasView::whole({640, 480}, {320, 240}), {17, 33}, {34, 66}},    // half size
             {CanvasView::whole({640, 480}, {1280, 960}), {35, 67}, {17, 33}},   // double size
             {CanvasView{{100, 50, 260, 170}, {640, 480}}, {40, 40}, {110, 60}}, // zoom view, 4×
             {CanvasView::whole({640, 480}, {320, 240}), {-1, -1}, {-2, -2}},    // left of the canvas
         }) {
        EXPECT_EQ(c.view.toFrame(c.client), c.frame) << c.client.x << "," << c.client.y;
    }
    const CanvasView zoomed{{100, 50, 260, 170}, {640, 480}};
    EXPECT_DOUBLE_EQ(zoomed.scaleX(), 4.0);
    EXPECT_DOUBLE_EQ(zoomed.scaleY(), 4.0);
    // Going to the client and back returns the same frame point, including the view's last pixel
    // at (259, 169).
    for (Point f : {Point{100, 50}, Point{259, 169}, Point{180, 90}})
        EXPECT_EQ(zoomed.toFrame(zoomed.toClient(f)), f);
    EXPECT_TRUE(CanvasView::whole({640, 480}, {640, 480}).oneToOne());
    EXPECT_FALSE(zoomed.oneToOne());
}
