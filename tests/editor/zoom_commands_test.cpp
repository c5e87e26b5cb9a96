/*
 * Drives the zoom commands on small projects built by movie(). zoomToArea and zoomToExportSize fit
 * an area to the export size's ratio inside the movie, write it to a frame with the zoom-to-area
 * effect, and switch the effect off on a second press. trackMouse does the same around the pointer
 * but stays on when pressed again. Further tests cover the export-size limits, the settings
 * dialog, and zoomViewAt, which pans from the previous view over the pan time.
 */
#include "editor/annotation_area.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

namespace ed = tavlo::editor;
namespace pj = tavlo::project;
using tavlo::Rect;

namespace {

// A 640 x 480 movie of `frames` frames, each shown for 400 hundredths.
pj::Project movie(int frames) {
    pj::Project p;
    p.frameWidth = 640;
    p.frameHeight = 480;
    p.defaults.setFrameSize(640, 480);
    for (int i = 0; i < frames; ++i) {
        pj::FrameNode& f = p.appendCapturedFrame(tavlo::test::captureContext(640, 480));
        f.frame.displayTime = 400;
    }
    return p;
}

Rect zoomOf(const pj::FrameNode& f) {
    return ed::rectOf(f.frame.zoomRect);
}

// Pan time, in the same units as display times: views pan over it, and the first shown frame's
// time is raised to it.
constexpr int kPanRate = 200;

} // namespace

TEST(ZoomCommands, AltXTwiceSwitchesTheZoomOff) {
    pj::Project p = movie(2);
    pj::FrameNode& f = *p.frames()[0];
    ed::setExportSize(p, {1280, 720});
    p.defaults.zoomRect = Rect{100, 100, 300, 260};
    // 1280 x 720 is 16:9, so the 200-wide area keeps its width and gets 200 x 720 / 1280 = 112.5
    // rows, truncated to 112; the bottom is 212.
    ed::ZoomResult first = ed::zoomToArea(p, f);
    EXPECT_TRUE(first.resetView);
    EXPECT_EQ(f.frame.frameEffect, pj::kZoomToAreaEffect);
    EXPECT_EQ(zoomOf(f), (Rect{100, 100, 300, 212}));
    ed::zoomToArea(p, f);
    EXPECT_EQ(f.frame.frameEffect, pj::kNoEffect);
}

TEST(ZoomCommands, AltXTwiceSwitchesOffAlsoWhenCutToTheMovieHeight) {
    pj::Project p = movie(1);
    p.frameWidth = 1920;
    p.frameHeight = 600;
    pj::FrameNode& f = *p.frames()[0];
    ed::setExportSize(p, {1280, 720});
    p.defaults.zoomRect = Rect{0, 0, 1900, 590};
    ed::zoomToArea(p, f);
    // At 16:9 the 1900-wide area would need 1068 rows, more than the movie's 600. So the height
    // becomes 600 and the width 600 x 1280 / 720 = 1066, and the second press must still see this
    // cut area as on.
    EXPECT_EQ(zoomOf(f), (Rect{0, 0, 1066, 600}));
    ed::zoomToArea(p, f);
    EXPECT_EQ(f.frame.frameEffect, pj::kNoEffect);
}

TEST(ZoomCommands, ExportAspectRatioBothWaysAndLargerThanTheMovie) {
    struct Case {
        const char* name;
        ed::ExportSize exportSize;
        Rect current, expected;
    };
    // Traces: 480 x 640 turns 160 rows into 120 columns. At 320 x 480 the 300-row area is 200 wide
    // and 600 + 200 passes 640, so it shifts left. At 4:3 the 200-wide area is 150 high and 400 +
    // 150 passes 480, so it moves up. 1920 x 1080 on this movie gives 640 x 360.
    for (const Case& c : {
             Case{"wide: the height follows the width", {1280, 720}, {100, 100, 300, 260}, {100, 100, 300, 212}},
             Case{"tall: the width follows the height", {480, 640}, {100, 100, 300, 260}, {100, 100, 220, 260}},
             Case{"passing the right edge is moved left", {320, 480}, {600, 100, 620, 400}, {440, 100, 640, 400}},
             Case{"passing the bottom is moved up", {640, 480}, {100, 400, 300, 470}, {100, 330, 300, 480}},
             Case{"larger than the movie: the largest of its ratio", {1920, 1080}, {0, 0, 640, 480}, {0, 0, 640, 360}},
             Case{"a point becomes a small area", {1280, 720}, {5, 5, 5, 5}, {5, 5, 14, 14}},
             Case{"reversed edges are put in order", {1280, 720}, {300, 260, 100, 100}, {100, 100, 300, 212}},
         }) {
        pj::Project p = movie(1);
        ed::setExportSize(p, c.exportSize);
        p.defaults.zoomRect = c.current;
        ed::zoomToArea(p, *p.frames()[0]);
        EXPECT_EQ(zoomOf(*p.frames()[0]), c.expected) << c.name;
        EXPECT_EQ(p.defaults.zoomRect, c.expected) << c.name;
    }
}

TEST(ZoomCommands, AltYEndsAtTheMovieEdgeAndFitsLargeExportSizes) {
    struct Case {
        const char* name;
        ed::ExportSize exportSize;
        Rect current, expected;
    };
    // The area keeps its top-left corner and takes the export size: 10, 20 plus 320 x 240 ends at
    // 330, 260. Past the edges it is shifted back inside. An export larger than the movie gets the
    // full 640 width at 16:9, 360 rows, moved up from 200 to 120.
    for (const Case& c : {
             Case{"inside", {320, 240}, {10, 20, 50, 50}, {10, 20, 330, 260}},
             Case{"near the right and bottom edges", {320, 240}, {500, 400, 600, 470}, {320, 240, 640, 480}},
             Case{"larger than the movie", {1920, 1080}, {100, 200, 300, 300}, {0, 120, 640, 480}},
         }) {
        pj::Project p = movie(2);
        ed::setExportSize(p, c.exportSize);
        p.defaults.zoomRect = c.current;
        pj::FrameNode& f = *p.frames()[1];
        ed::zoomToExportSize(p, f, kPanRate);
        EXPECT_EQ(f.frame.frameEffect, pj::kZoomToAreaEffect) << c.name;
        EXPECT_EQ(zoomOf(f), c.expected) << c.name;
        ed::zoomToExportSize(p, f, kPanRate);
        EXPECT_EQ(f.frame.frameEffect, pj::kNoEffect) << c.name;
    }
}

TEST(ZoomCommands, AltYRaisesTheFirstFrameTimeUnlessTyped) {
    struct Case {
        int frame, time;
        bool typed;
        int expected;
    };
    // Only the first shown frame's time is raised to the pan rate, and only when lower and not
    // typed in. So 50 becomes 200, while a typed 50, a 300 and the second frame's 50 stay.
    for (const Case& c : {Case{0, 50, false, kPanRate}, Case{0, 50, true, 50}, Case{0, 300, false, 300},
                          Case{1, 50, false, 50}}) {
        pj::Project p = movie(2);
        ed::setExportSize(p, {320, 240});
        pj::FrameNode& f = *p.frames()[std::size_t(c.frame)];
        f.frame.displayTime = c.time;
        f.frame.displayTimeSet = c.typed;
        ed::zoomToExportSize(p, f, kPanRate);
        EXPECT_EQ(f.frame.displayTime, c.expected) << c.frame << " " << c.time << " " << c.typed;
    }
    // A deleted first frame is not shown: the movie starts with the next one.
    pj::Project p = movie(2);
    ed::setExportSize(p, {320, 240});
    p.frames()[0]->frame.deleted = 1;
    p.frames()[1]->frame.displayTime = 50;
    ed::zoomToExportSize(p, *p.frames()[1], kPanRate);
    EXPECT_EQ(p.frames()[1]->frame.displayTime, kPanRate);
}

TEST(ZoomCommands, AltKCentresOnTheMouseWhenTheFrameHasOne) {
    pj::Project p = movie(1);
    pj::FrameNode& f = *p.frames()[0];
    EXPECT_TRUE(ed::needsTargetScreenSize(p)); // a new project exports at the movie size
    ed::setExportSize(p, *ed::targetScreenSize(320, 240));
    EXPECT_FALSE(ed::needsTargetScreenSize(p));
    pj::setZoomClipsToArea(f.frame, true);
    p.defaults.zoomRect = Rect{30, 40, 100, 100};

    f.frame.pointerX = 400;
    f.frame.pointerY = 300;
    // Tracking the mouse clears the clip-to-area flag set above and switches the zoom on.
    ed::trackMouse(p, f, kPanRate);
    EXPECT_EQ(zoomOf(f), (Rect{294, 220, 614, 460}));
    EXPECT_EQ(f.frame.frameEffect, pj::kZoomToAreaEffect);
    EXPECT_FALSE(pj::zoomClipsToArea(f.frame));

    f.frame.pointerX = 700; // outside the movie: taken at its edge
    f.frame.pointerY = 20;
    ed::trackMouse(p, f, kPanRate);
    // The pointer is clamped to the movie, and the 320 x 240 area is then kept within it, ending
    // at the right edge and starting at the top.
    EXPECT_EQ(zoomOf(f), (Rect{320, 0, 640, 240}));

    f.frame.pointerX = f.frame.pointerY = pj::kNoPointer;
    p.defaults.zoomRect = Rect{30, 40, 100, 100};
    // Without a pointer, the area starts at the default rectangle's top-left corner and takes the
    // export size: 30 + 320, 40 + 240.
    ed::trackMouse(p, f, kPanRate);
    EXPECT_EQ(zoomOf(f), (Rect{30, 40, 350, 280}));
    EXPECT_EQ(f.frame.frameEffect, pj::kZoomToAreaEffect); // pressed again: still on
}

TEST(ZoomCommands, TargetScreenSize) {
    // targetScreenSize raises a dimension under 32 to 32, accepts 8000 and gives nothing for a
    // width of 8001. exportSizeOf applies the same minimum to a stored 5 x 5.
    EXPECT_EQ(ed::targetScreenSize(10, 100), (ed::ExportSize{32, 100}));
    EXPECT_EQ(ed::targetScreenSize(8000, 8000), (ed::ExportSize{8000, 8000}));
    EXPECT_FALSE(ed::targetScreenSize(8001, 600).has_value());
    pj::Project p = movie(1);
    ed::setExportSize(p, {5, 5});
    EXPECT_EQ(ed::exportSizeOf(p), (ed::ExportSize{32, 32}));
    p.settings.videoExport = {2, 0, 0}; // an entry of the size list
    EXPECT_EQ(ed::exportSizeOf(p), (ed::ExportSize{1366, 768}));
}

TEST(ZoomCommands, SettingsDialogChecksAndSizes) {
    pj::Project p = movie(1);
    pj::FrameNode& f = *p.frames()[0];
    ed::setExportSize(p, {320, 240});
    ed::putRect(f.frame.zoomRect, Rect{600, 10, 630, 40});
    f.frame.frameEffect = pj::kZoomToAreaEffect;
    EXPECT_EQ(ed::zoomSettingsOf(p, f).sizing, ed::ZoomSizing::Free);

    // This sizing yields a 160 x 120 area. From 600 it would end at 760, so it is moved to end at
    // 640.
    ed::applyZoomSettings(p, f, {true, true, ed::ZoomSizing::Double});
    EXPECT_EQ(zoomOf(f), (Rect{480, 10, 640, 130})); // moved in so that it ends at the right edge
    EXPECT_EQ(p.defaults.zoomRect, zoomOf(f));
    ed::ZoomSettings opened = ed::zoomSettingsOf(p, f);
    EXPECT_EQ(opened, (ed::ZoomSettings{true, true, ed::ZoomSizing::Double}));

    // Export sizing gives the full 320 x 240, again pulled in to end at the right edge.
    ed::applyZoomSettings(p, f, {false, true, ed::ZoomSizing::ExportSize});
    EXPECT_EQ(zoomOf(f), (Rect{320, 10, 640, 250}));
    EXPECT_EQ(ed::zoomSettingsOf(p, f).sizing, ed::ZoomSizing::ExportSize);
    EXPECT_FALSE(pj::zoomFollowsMouse(f.frame));

    ed::applyZoomSettings(p, f, {false, false, ed::ZoomSizing::Free});
    EXPECT_EQ(zoomOf(f), (Rect{320, 10, 640, 250}));
}

TEST(ZoomCommands, RectanglesEndingBeforeTheEdgeStayAsTheyAre) {
    pj::Project p = movie(1);
    ed::setExportSize(p, {320, 240});
    p.defaults.zoomRect = Rect{319, 239, 639, 479}; // as older files end them
    // The area already has the export size and lies inside the movie, so fitting it leaves it one
    // short of the edge rather than pushing it out.
    ed::zoomToExportSize(p, *p.frames()[0], kPanRate);
    EXPECT_EQ(zoomOf(*p.frames()[0]), (Rect{319, 239, 639, 479}));
}

TEST(ZoomCommands, ViewMovesFromThePreviousViewOverThePanTime) {
    pj::Project p = movie(4);
    const Rect whole{0, 0, 640, 480};
    const Rect area{100, 100, 420, 340};
    ed::putRect(p.frames()[1]->frame.zoomRect, area);
    p.frames()[1]->frame.frameEffect = pj::kZoomToAreaEffect;
    p.frames()[3]->frame.frameEffect = pj::kZoomOutEffect;
    p.frames()[3]->frame.displayTime = 100; // shorter than the pan rate: the pan takes its time
    struct Case {
        int frame, time;
        Rect view;
    };
    // Frame 1 pans from the whole movie to the area over 200. At 100 each edge is halfway, 0 to
    // 100 giving 50 and 640 to 420 giving 530. Frame 3's zoom-out finishes within its 100, halfway
    // at 50, and an index past the end gives the whole movie.
    for (const Case& c : {
             Case{0, 0, whole},
             Case{1, 0, whole},
             Case{1, 100, Rect{50, 50, 530, 410}},
             Case{1, 200, area},
             Case{1, 399, area},
             Case{2, 0, area}, // a frame without zoom keeps the view
             Case{3, 50, Rect{50, 50, 530, 410}},
             Case{3, 100, whole},
             Case{9, 0, whole},
         })
        EXPECT_EQ(ed::zoomViewAt(p, c.frame, c.time, kPanRate), c.view) << c.frame << " at " << c.time;

    // Following the mouse centres the area on the pointer, inside the movie.
    pj::setZoomFollowsMouse(p.frames()[1]->frame, true);
    p.frames()[1]->frame.pointerX = 620;
    p.frames()[1]->frame.pointerY = 240;
    // A 320 x 240 area centred on 620, 240 would span 460 to 780, so it is moved to end at 640;
    // vertically, 240 ± 120 already fits.
    EXPECT_EQ(ed::zoomViewAt(p, 1, 300, kPanRate), (Rect{320, 120, 640, 360}));
}
