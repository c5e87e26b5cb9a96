/*
 * Exercises the editor commands for hotspots (on and off, kind, links, images, go-to frames) and
 * for frame effects, on small rows built by frameRow. Each command edits a FrameNode in place and
 * returns a FrameEditUndo, either alone or inside a LinkResult or EffectChoice. restore applies
 * one and hands back its opposite, so undo and redo are the same call. HotspotMemory is passed
 * between calls to carry a removed hotspot's rectangle. The project's defaults supply the colour,
 * rectangle, zoom rectangle and duration that new hotspots and effects start from.
 */
#include "editor/annotation_area.h"
#include "editor/frame_action_commands.h"
#include "editor/hotspot_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "project/text_fields.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

namespace ed = tavlo::editor;
namespace pj = tavlo::project;
using tavlo::Rect;

namespace {

// Reads a frame's stored hotspot rectangle back as a Rect, so it can be compared.
Rect hotspotRect(const pj::FrameNode& f) {
    return ed::rectOf(f.frame.hotspotRect);
}

} // namespace

TEST(HotspotCommands, ReAddingKeepsTheRemovedRectangleAnotherFrameGetsTheLastOne) {
    pj::Project p = tavlo::test::frameRow("....");
    pj::FrameNode& a = *p.frames()[0];
    pj::FrameNode& b = *p.frames()[1];
    pj::FrameNode& c = *p.frames()[2];
    ed::HotspotMemory memory;
    const ed::ReadingSettings reading;

    ASSERT_TRUE(ed::setHotspot(p, a, true, memory, reading).changed);
    // putRect writes the frame's stored rectangle directly, as a drag on the canvas would, so the
    // removal below has a moved rectangle to keep.
    ed::putRect(a.frame.hotspotRect, Rect{10, 10, 30, 30}); // moved on the canvas
    ed::FrameEditUndo removal = ed::toggleHotspot(p, a, memory, reading);
    EXPECT_FALSE(a.frame.hotspotOn);

    // Meanwhile another frame's hotspot is placed elsewhere and becomes the last one.
    ed::setHotspot(p, b, true, memory, reading);
    ed::putRect(b.frame.hotspotRect, Rect{40, 5, 60, 20});
    // Only after this call does b's rectangle become the last one, which a new hotspot on another
    // frame starts from.
    ed::rememberHotspotRect(p, b);

    ed::setHotspot(p, c, true, memory, reading);
    EXPECT_EQ(hotspotRect(c), (Rect{40, 5, 60, 20}));
    // Re-adding on a uses the rectangle a had when it was removed, not b's later one.
    ed::FrameEditUndo readd = ed::toggleHotspot(p, a, memory, reading);
    EXPECT_TRUE(a.frame.hotspotOn);
    EXPECT_EQ(hotspotRect(a), (Rect{10, 10, 30, 30}));

    // Undo and redo of the two toggles.
    ed::restore(std::move(readd));
    EXPECT_FALSE(a.frame.hotspotOn);
    ed::restore(std::move(removal));
    EXPECT_TRUE(a.frame.hotspotOn);
}

TEST(HotspotCommands, NewHotspotTakesTheProjectDefaultsAndIsClampedIntoTheMovie) {
    pj::Project p = tavlo::test::frameRow("..");
    pj::FrameNode& f = *p.frames()[0];
    ed::HotspotMemory memory;
    p.defaults.hotspotColour = pj::rgb(1, 2, 3);
    p.defaults.hotspotThickness = 7;
    p.defaults.hotspotTransparency = 40;
    p.defaults.hotspotRect = Rect{-5, 40, 80, 60}; // the movie is 64 x 48
    // Choosing a kind on another frame makes it the project's kind, which the new hotspot on frame
    // 0 then takes.
    ed::chooseHotspotKind(p, *p.frames()[1], pj::kShadeHotspot);

    ed::setHotspot(p, f, true, memory, {});
    EXPECT_EQ(f.frame.hotspotStyle, pj::kShadeHotspot);
    EXPECT_EQ(f.frame.hotspotColour, pj::rgb(1, 2, 3));
    EXPECT_EQ(f.frame.hotspotThickness, 7);
    EXPECT_EQ(f.frame.hotspotTransparency, 40);
    // {-5, 40, 80, 60} cut to the 64 x 48 movie is {0, 40, 64, 48}, only 8 high, so the top moves
    // up to 39.
    EXPECT_EQ(hotspotRect(f), (Rect{0, 39, 64, 48})); // reaches the right edge; at least 9 high
}

TEST(HotspotCommands, ChoosingAKindMakesItTheDefaultAndClampsAllButImages) {
    pj::Project p = tavlo::test::frameRow(".");
    pj::FrameNode& f = *p.frames()[0];
    ed::putRect(f.frame.hotspotRect, Rect{50, 40, 90, 70});
    ed::chooseHotspotKind(p, f, pj::kImageHotspot);
    EXPECT_EQ(hotspotRect(f), (Rect{50, 40, 90, 70})); // an image may stand out of the movie
    ed::chooseHotspotKind(p, f, pj::kEllipseHotspot);
    EXPECT_EQ(ed::defaultHotspotKind(p), pj::kEllipseHotspot);
    // The ellipse is cut the same way: its right edge stops at 64, and the 8 rows down to the
    // bottom grow to 9 by moving the top to 39.
    EXPECT_EQ(hotspotRect(f), (Rect{50, 39, 64, 48}));
    // Kind 13 is refused: nothing changes and the style stays the ellipse.
    EXPECT_FALSE(ed::chooseHotspotKind(p, f, 13).changed);
    EXPECT_EQ(f.frame.hotspotStyle, pj::kEllipseHotspot);
}

TEST(HotspotCommands, DisplayTimeFollowsWhetherTheHotspotHoldsTheMovie) {
    struct Case {
        const char* name;
        bool ignoreClick, showUntil, typed;
        int time;
        int withHotspot;
        int afterRemoval; // -1: the computed time
    };
    // A hotspot that waits for a click stops the movie (display time 0) unless it ignores clicks
    // or shows until a frame. On removal a typed time comes back, even a typed 0. Otherwise the
    // frame falls back to its recorded 120, so the untyped 250 of the first case is not restored.
    for (const Case& c : {
             Case{"a stop", false, false, false, 250, 0, -1},
             Case{"ignores clicks", true, false, false, 250, 250, 250},
             Case{"shown until a frame", false, true, false, 250, 250, 250},
             Case{"typed time comes back", false, false, true, 300, 0, 300},
             Case{"typed stop stays", false, false, true, 0, 0, 0},
         }) {
        pj::Project p = tavlo::test::frameRow("...");
        pj::FrameNode& f = *p.frames()[1];
        // The recorded time differs from every case's display time, so the fallback can be seen.
        f.frame.recordedTime = 120;
        f.frame.displayTime = c.time;
        f.frame.displayTimeSet = c.typed;
        f.frame.typedDisplayTime = c.typed ? c.time : 0;
        f.frame.hotspotIgnoreClick = c.ignoreClick;
        f.frame.hotspotShowUntil = c.showUntil;
        ed::HotspotMemory memory;
        ed::setHotspot(p, f, true, memory, {});
        EXPECT_EQ(f.frame.displayTime, c.withHotspot) << c.name;
        ed::setHotspot(p, f, false, memory, {});
        const int expected = c.afterRemoval >= 0 ? c.afterRemoval : 120;
        EXPECT_EQ(f.frame.displayTime, expected) << c.name;
    }
}

TEST(HotspotCommands, IgnoringClicksReleasesAStoppedFrame) {
    pj::Project p = tavlo::test::frameRow("..");
    pj::FrameNode& f = *p.frames()[0];
    f.frame.recordedTime = 90;
    ed::HotspotMemory memory;
    ed::setHotspot(p, f, true, memory, {});
    ASSERT_EQ(f.frame.displayTime, 0);
    // Ignoring clicks means the hotspot no longer holds the frame, so the frame gets its recorded
    // 90.
    ed::setHotspotIgnoreClick(p, f, true, {});
    EXPECT_EQ(f.frame.displayTime, 90);
    // 99 is cut to the two frames of the row.
    ed::setHotspotShowUntil(p, f, true, 99, {});
    EXPECT_EQ(f.frame.hotspotShowUntilFrame, 2);
    ed::setHotspotIgnoreClick(p, f, false, {});
    EXPECT_EQ(f.frame.displayTime, 90); // still shown on: it does not stop the movie
    // With both releases off, the hotspot stops the frame again.
    ed::setHotspotShowUntil(p, f, false, 2, {});
    EXPECT_EQ(f.frame.displayTime, 0);
}

TEST(HotspotCommands, GoToFramesAreCutToTheFrameCount) {
    pj::Project p = tavlo::test::frameRow("....");
    pj::FrameNode& f = *p.frames()[1];
    struct Case {
        int asked, stored;
    };
    // In a four-frame row, numbers below 0 become 0 and numbers above 4 become 4; frame actions
    // use the same limits.
    for (const Case& c : {Case{-3, 0}, Case{0, 0}, Case{2, 2}, Case{4, 4}, Case{99, 4}}) {
        ed::setHotspotGoTo(p, f, true, c.asked);
        EXPECT_EQ(f.frame.hotspotGoToFrame, c.stored) << c.asked;
        ed::setFrameGoTo(p, f, true, c.asked);
        EXPECT_EQ(f.frame.actionGoToFrame, c.stored) << c.asked;
    }
    // 0 means stop and is shown as the stop text rather than as a number.
    EXPECT_EQ(ed::goToFrameText(0), "停止");
    EXPECT_EQ(ed::goToFrameText(3), "3");
}

TEST(HotspotCommands, GoToNumberFollowsItsFrameWhenFramesAreInserted) {
    pj::Project p = tavlo::test::frameRow("....");
    pj::FrameNode& f = *p.frames()[0];
    pj::FrameNode& target = *p.frames()[2];
    ed::setHotspotGoTo(p, f, true, 3);
    // A copy of frame 2 goes in after it, pushing the target from number 3 to 4; the stored go-to
    // number follows the frame, not the position.
    p.insertAfter(p.frames()[1], p.duplicateFrame(*p.frames()[1], false));
    EXPECT_EQ(f.frame.hotspotGoToFrame, p.frameNumber(&target));
    EXPECT_EQ(f.frame.hotspotGoToFrame, 4);
}

TEST(HotspotCommands, LinksPassThePolicyAndUndoBringsTheOldOneBack) {
    pj::Project p = tavlo::test::frameRow(".");
    pj::FrameNode& f = *p.frames()[0];
    // An accepted link sets the flag, the address and the target together.
    ed::LinkResult ok = ed::setHotspotLink(f, true, "https://example.org/", "_blank");
    ASSERT_FALSE(ok.refused());
    EXPECT_TRUE(f.frame.hotspotLink);
    EXPECT_EQ(f.data.hotspotUrl, "https://example.org/");
    EXPECT_EQ(f.data.hotspotTarget, "_blank");

    struct Case {
        std::string url, target;
        std::string refusal; // the start of the message
    };
    // Plain links refuse javascript: and file: addresses, unknown targets and addresses over
    // kMaxLinkBytes; the last case is five bytes over because of "help/".
    for (const Case& c : {
             Case{"javascript:alert(1)", "", "Links can open only"},
             Case{"file:///etc/passwd", "_self", "Links can open only"},
             Case{"help/a.html", "_new", "\"_new\" is not a link target."},
             Case{"help/" + std::string(pj::kMaxLinkBytes, 'a'), "", "The address is longer than 65535 bytes."},
         }) {
        ed::LinkResult r = ed::setHotspotLink(f, false, c.url, c.target);
        // rfind from position 0 returns 0 only when the refusal starts with the expected text.
        EXPECT_EQ(r.refusal.rfind(c.refusal, 0), 0u) << c.url.substr(0, 30) << ": " << r.refusal;
        // A refused link gives an undo that changed nothing and leaves the earlier link as it was.
        EXPECT_FALSE(r.undo.changed);
        EXPECT_EQ(f.data.hotspotUrl, "https://example.org/");
        EXPECT_TRUE(f.frame.hotspotLink);
        // The frame's own link goes through the same policy, so its address stays unset.
        ed::LinkResult frame = ed::setFrameLink(f, true, c.url, c.target);
        EXPECT_TRUE(frame.refused());
        EXPECT_FALSE(f.data.actionUrl.has_value());
    }

    // An empty target clears the stored target to no value, not to an empty string.
    ed::LinkResult second = ed::setHotspotLink(f, true, "help/page2.html", "");
    ASSERT_TRUE(second.undo.changed);
    EXPECT_FALSE(f.data.hotspotTarget.has_value());
    // Restoring the undo brings back both the address and the target, and hands back the redo.
    ed::FrameEditUndo redo = ed::restore(std::move(second.undo));
    EXPECT_EQ(f.data.hotspotUrl, "https://example.org/");
    EXPECT_EQ(f.data.hotspotTarget, "_blank");
    ed::restore(std::move(redo));
    EXPECT_EQ(f.data.hotspotUrl, "help/page2.html");
}

TEST(HotspotCommands, ImageAndMovieAddresses) {
    pj::Project p = tavlo::test::frameRow("..");
    pj::FrameNode& f = *p.frames()[0];
    ASSERT_FALSE(ed::setHotspotImage(p, f, "/pictures/arrow.png").refused());
    // One byte over kMaxMediaBytes is refused, and the earlier path stays.
    EXPECT_TRUE(ed::setHotspotImage(p, f, std::string(pj::kMaxMediaBytes + 1, 'p')).refused());
    EXPECT_EQ(f.data.hotspotMedia, "/pictures/arrow.png");
    // A movie address may use file:, which plain links refuse; javascript: is still refused.
    EXPECT_FALSE(ed::setHotspotMovie(f, "file:///movies/intro.swf").refused());
    EXPECT_TRUE(ed::setHotspotMovie(f, "javascript:x").refused());
    EXPECT_EQ(f.data.hotspotMedia, "file:///movies/intro.swf");

    // A new image hotspot takes the last image path when the file is there.
    pj::FrameNode& g = *p.frames()[1];
    ed::chooseHotspotKind(p, g, pj::kImageHotspot);
    ed::HotspotMemory memory;
    // The last argument answers whether a file exists; when it says no, the new image hotspot gets
    // no path.
    ed::setHotspot(p, g, true, memory, {}, [](const std::string&) { return false; });
    EXPECT_FALSE(g.data.hotspotMedia.has_value());
    // Turning the hotspot off first makes the next call a fresh add.
    ed::setHotspot(p, g, false, memory, {});
    // Now the file is found, so the path set on frame 0 is taken.
    ed::setHotspot(p, g, true, memory, {}, [](const std::string& path) { return path == "/pictures/arrow.png"; });
    EXPECT_EQ(g.data.hotspotMedia, "/pictures/arrow.png");
}

TEST(FrameEffects, ChoiceRules) {
    pj::Project p = tavlo::test::frameRow("...");
    pj::FrameNode& f = *p.frames()[0];
    p.defaults.zoomRect = Rect{4, 4, 40, 30};

    // A fade in at the start fades the tip and takes the default duration.
    ed::EffectChoice fades = ed::chooseFrameEffect(p, f, pj::kFadeInStartEffect);
    EXPECT_TRUE(fades.fadesTip);
    EXPECT_EQ(f.frame.frameEffectTime, ed::kDefaultEffectDuration);

    // Zoom to area takes the project's zoom rectangle and asks for the view to be reset.
    ed::EffectChoice zoom = ed::chooseFrameEffect(p, f, pj::kZoomToAreaEffect);
    EXPECT_TRUE(zoom.resetView);
    EXPECT_FALSE(zoom.fadesTip);
    EXPECT_EQ(ed::rectOf(f.frame.zoomRect), (Rect{4, 4, 40, 30}));

    ed::putRect(f.frame.zoomRect, Rect{10, 12, 50, 40}); // dragged on the canvas
    ed::chooseFrameEffect(p, f, pj::kFadeInEffect);
    // Leaving zoom to area stores the frame's dragged rectangle as the project's.
    EXPECT_EQ(p.defaults.zoomRect, (Rect{10, 12, 50, 40})); // remembered as the current rectangle

    ed::chooseFrameEffect(p, f, pj::kZoomOutEffect);
    // Zoom out covers the whole movie here, {0, 0, 64, 48}.
    EXPECT_EQ(ed::rectOf(f.frame.zoomRect), (Rect{0, 0, 64, 48}));
    ed::chooseFrameEffect(p, f, pj::kNoEffect);
    EXPECT_EQ(p.defaults.zoomRect, (Rect{10, 12, 50, 40})); // a zoom out is not remembered

    // Effect numbers out of range change nothing.
    EXPECT_FALSE(ed::chooseFrameEffect(p, f, 9).undo.changed);
    EXPECT_FALSE(ed::chooseFrameEffect(p, f, -1).undo.changed);
}

TEST(FrameEffects, DurationBecomesTheLastUsedOneForNewFrames) {
    pj::Project p = tavlo::test::frameRow("..");
    pj::FrameNode& a = *p.frames()[0];
    pj::FrameNode& b = *p.frames()[1];
    ed::chooseFrameEffect(p, a, pj::kCrossFadeEffect);
    // The duration set on one frame becomes the one the next chosen effect starts with.
    ed::setEffectDuration(p, a, 250);
    EXPECT_EQ(ed::lastEffectDuration(p), 250);
    ed::chooseFrameEffect(p, b, pj::kFadeOutEffect);
    EXPECT_EQ(b.frame.frameEffectTime, 250);
    ed::setEffectDuration(p, b, 0);
    // A duration of 0 is raised to 1.
    EXPECT_EQ(b.frame.frameEffectTime, 1);
    // Only some effects have a further settings dialog; a fade out that stops has none.
    EXPECT_EQ(ed::moreDialogFor(pj::kFadeInStartEffect), ed::MoreDialog::EffectDuration);
    EXPECT_EQ(ed::moreDialogFor(pj::kZoomToAreaEffect), ed::MoreDialog::ZoomSettings);
    EXPECT_EQ(ed::moreDialogFor(pj::kFadeOutStopEffect), ed::MoreDialog::None);
}
