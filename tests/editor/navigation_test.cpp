/*
 * Covers the editor's frame navigation over rows built by test::frameRow. seek and goTo move from
 * one frame to another, and scrollRequest turns scroll-bar actions and modifier keys into a go-to
 * request. isEdited, soundSearch and chapterSearch decide which frames count as stops. Case tables
 * use 1-based frame numbers while the calls take and return 0-based indices, so each call
 * subtracts or adds one. NavigationOptions carries the skip-deleted setting and the creating flag,
 * and navigationOptionsOf adds the long-delay rule from AppConfig; QuickClickTip is tested
 * separately with explicit timestamps.
 */
#include "editor/navigation.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::GoToRequest;
using editor::NavigationOptions;
using editor::ScrollAction;
using editor::SeekSwitches;

namespace {

// Switches written as letters: E edited, S sound, C click, H chapter, M marker.
SeekSwitches switchesOf(const std::string& letters) {
    SeekSwitches s;
    // Letters other than the five set nothing.
    for (char c : letters) {
        s.edited |= c == 'E';
        s.sound |= c == 'S';
        s.click |= c == 'C';
        s.chapter |= c == 'H';
        s.marker |= c == 'M';
    }
    return s;
}

// The fixed order E S C H M lets a request's switches compare as one string, however they were
// set.
std::string lettersOf(SeekSwitches s) {
    std::string out;
    if (s.edited) out += 'E';
    if (s.sound) out += 'S';
    if (s.click) out += 'C';
    if (s.chapter) out += 'H';
    if (s.marker) out += 'M';
    return out;
}

NavigationOptions skipping(bool skip, bool creating = false) {
    NavigationOptions o;
    o.skipDeleted = skip;
    o.creating = creating;
    return o;
}

} // namespace

TEST(Seek, FollowsSwitchesAndDeletedMarks) {
    struct Case {
        const char* name;
        std::string row;
        int from, target; // 1-based numbers
        std::string switches;
        bool skip;
        int want; // 1-based
    };
    // As the case names show, D marks a deleted frame and X a deleted edited one. While skipping,
    // a deleted landing frame is passed over in the direction of travel, and a deleted run that
    // reaches either end of the row turns the move back to the nearest live frame: in "...D.DDD",
    // 2 to 8 ends at 5. With switches, the search stops at the first match after the start and no
    // farther than the target, and ends at the target when nothing matches.
    const Case cases[] = {
        {"plain step lands on the target", "........", 4, 5, "", false, 5},
        {"a deleted target is passed over forward", "....DD..", 4, 5, "", true, 7},
        {"deleted frames count when not skipping", "....DD..", 4, 5, "", false, 5},
        {"a trailing deleted run turns back", ".....DDD", 5, 6, "", true, 5},
        {"a jump into the trailing run turns back", "...D.DDD", 2, 8, "", true, 5},
        {"a leading deleted run turns back", "DD....", 4, 1, "", true, 3},
        {"a deleted target is passed over backward", "..DD..", 6, 4, "", true, 2},
        {"the current frame is a no-op", "..E...", 3, 3, "", true, 3},
        {"the current frame with switches is a no-op", "..E..E", 3, 3, "E", true, 3},
        {"a deleted current frame is left while skipping", "..D..", 3, 3, "", true, 4},
        {"a deleted current frame stays when not skipping", "..D..", 3, 3, "", false, 3},
        {"every frame deleted: the frame stays", "DDDD", 2, 4, "", true, 2},
        {"every frame deleted, no move asked", "DDDD", 2, 2, "", true, 2},
        {"every frame deleted with switches", "XXXX", 1, 4, "E", true, 1},
        {"first edited frame forward", "..E..E", 1, 6, "E", false, 3},
        {"the start frame itself is not a match", "E..E..", 1, 6, "E", false, 4},
        {"first edited frame backward", "E..E..", 6, 1, "E", false, 4},
        {"no match stops at the target", "......", 2, 6, "E", false, 6},
        {"a match beyond the target is not reached", "....E", 1, 3, "E", false, 3},
        {"a deleted match is passed over while skipping", "..X..E", 1, 6, "E", true, 6},
        {"a deleted match counts when not skipping", "..X..E", 1, 6, "E", false, 3},
        {"click switch", "ESCHM.", 1, 6, "C", false, 3},
        {"sound switch", "ECSHM.", 1, 6, "S", false, 3},
        {"chapter switch", "ECSHM.", 1, 6, "H", false, 4},
        {"marker switch", "ECSHM.", 1, 6, "M", false, 5},
        {"any of several switches", "E.HSC.", 1, 6, "CH", false, 3},
        {"no switch matches the start's own kind", "E.....", 1, 6, "E", false, 6},
        {"targets beyond the row are clamped", "...", 1, 99, "", false, 3},
    };
    // While skipping, a deleted start moves forward, 3 to 4 in "..D..". When every frame is
    // deleted the start is kept, and a target past the row clamps to its last frame, 99 to 3.
    for (const Case& c : cases) {
        project::Project p = test::frameRow(c.row);
        EXPECT_EQ(editor::seek(p, c.from - 1, c.target - 1, switchesOf(c.switches), skipping(c.skip)) + 1,
                  c.want)
            << c.name;
    }
}

TEST(Seek, CreatingDoesNotSkipDeletedFrames) {
    project::Project p = test::frameRow("....DD..");
    // With creating set, deletion is ignored even though skipDeleted is on: index 4 is deleted in
    // "....DD.." yet returned, while without creating the move passes indices 4 and 5 and lands on
    // 6.
    EXPECT_EQ(editor::seek(p, 3, 4, {}, skipping(true, true)), 4);
    EXPECT_EQ(editor::seek(p, 3, 4, {}, skipping(true, false)), 6);
}

TEST(Seek, EmptyRowHasNoFrame) {
    project::Project p;
    // With no frames there is no index to return, so the result is -1 whatever indices are passed.
    EXPECT_EQ(editor::seek(p, 0, 3, {}, skipping(true)), -1);
}

TEST(EditedFrames, EveryKindOfEditCounts) {
    struct Case {
        const char* name;
        void (*give)(project::FrameNode&);
        bool want;
    };
    const Case cases[] = {
        {"nothing", [](project::FrameNode&) {}, false},
        {"bubble text", [](project::FrameNode& f) { f.data.bubbleText = u"a"; }, true},
        {"empty bubble text", [](project::FrameNode& f) { f.data.bubbleText = u""; }, false},
        {"speech text", [](project::FrameNode& f) { f.data.speechText = u"say"; }, true},
        {"hotspot", [](project::FrameNode& f) { f.frame.hotspotOn = 1; }, true},
        {"frame go-to", [](project::FrameNode& f) { f.frame.actionGoTo = 1; }, true},
        {"frame URL", [](project::FrameNode& f) { f.frame.actionLink = 1; }, true},
        {"resync", [](project::FrameNode& f) { f.frame.actionResync = 1; }, true},
        {"frame effect", [](project::FrameNode& f) { f.frame.frameEffect = 2; }, true},
        {"image edit", [](project::FrameNode& f) { f.data.editedImage = "px"; }, true},
        {"image edit switched off",
         [](project::FrameNode& f) {
             f.data.editedImage = "px";
             f.frame.editedImageOff = 1;
         },
         false},
        {"a click is not an edit", [](project::FrameNode& f) { f.frame.clickDown = 1; }, false},
        {"a sound is not an edit", [](project::FrameNode& f) { f.data.soundFile = "a.wav"; }, false},
    };
    for (const Case& c : cases) {
        project::FrameNode f;
        // The display time is non-zero, but default options never count a long frame, as the next
        // test shows, so only each case's own field decides.
        f.frame.displayTime = 10;
        c.give(f);
        EXPECT_EQ(editor::isEdited(f, {}), c.want) << c.name;
    }
}

TEST(EditedFrames, LongFramesCountWhenConfigured) {
    AppConfig config;
    config.searchLongDelays = true;
    config.longDelayMinimum = 50;
    project::Project p = test::frameRow("...");
    const NavigationOptions o = editor::navigationOptionsOf(p, config, false);
    project::FrameNode f;
    // With the minimum at 50 the limit is inclusive: 49 is not edited, 50 is, and 0 is not;
    // default options never count any of them.
    for (auto [time, want] : {std::pair{49, false}, {50, true}, {0, false}}) {
        f.frame.displayTime = time;
        EXPECT_EQ(editor::isEdited(f, o), want) << time;
        EXPECT_FALSE(editor::isEdited(f, {})) << time;
    }
}

TEST(SkipDeleted, IsAProjectOptionThatReachesTheOptions) {
    project::Project p = test::frameRow("...");
    // The setting starts off, and navigationOptionsOf copies it into skipDeleted.
    EXPECT_FALSE(editor::skipDeletedOf(p));
    editor::setSkipDeleted(p, true);
    EXPECT_TRUE(editor::skipDeletedOf(p));
    EXPECT_TRUE(editor::navigationOptionsOf(p, AppConfig{}, false).skipDeleted);
    editor::setSkipDeleted(p, false);
    EXPECT_FALSE(editor::skipDeletedOf(p));
}

TEST(ScrollBar, TableOfActions) {
    struct Case {
        ScrollAction action;
        bool ctrl, shift;
        int current, thumb;
        int wantNumber;
        std::string wantSwitches;
    };
    const int count = 40;
    // A line step moves one frame with no switches and stops at 1 or 40, while Ctrl, Shift or both
    // make it a search to the row's end for edited, click or chapter frames. A page steps ten
    // frames, clamped to 1 and 40, and always searches for edited frames. Ctrl or Shift sends a
    // page to the end, with Shift also adding click frames. Home and End behave like a page sent
    // to the end. Thumb takes the thumb position clamped to 40 and ignores the keys.
    const Case cases[] = {
        {ScrollAction::LineLeft, false, false, 7, 0, 6, ""},
        {ScrollAction::LineLeft, false, false, 1, 0, 1, ""},
        {ScrollAction::LineLeft, true, false, 7, 0, 1, "E"},
        {ScrollAction::LineLeft, false, true, 7, 0, 1, "C"},
        {ScrollAction::LineLeft, true, true, 7, 0, 1, "H"},
        {ScrollAction::LineRight, false, false, 7, 0, 8, ""},
        {ScrollAction::LineRight, false, false, 40, 0, 40, ""},
        {ScrollAction::LineRight, true, false, 7, 0, 40, "E"},
        {ScrollAction::LineRight, false, true, 7, 0, 40, "C"},
        {ScrollAction::LineRight, true, true, 7, 0, 40, "H"},
        {ScrollAction::PageLeft, false, false, 30, 0, 20, "E"},
        {ScrollAction::PageLeft, false, false, 5, 0, 1, "E"},
        {ScrollAction::PageLeft, false, false, 11, 0, 1, "E"},
        {ScrollAction::PageLeft, true, false, 30, 0, 1, "E"},
        {ScrollAction::PageLeft, false, true, 30, 0, 1, "EC"},
        {ScrollAction::PageLeft, true, true, 30, 0, 1, "EC"},
        {ScrollAction::PageRight, false, false, 7, 0, 17, "E"},
        {ScrollAction::PageRight, false, false, 35, 0, 40, "E"},
        {ScrollAction::PageRight, true, false, 7, 0, 40, "E"},
        {ScrollAction::PageRight, false, true, 7, 0, 40, "EC"},
        {ScrollAction::Home, false, false, 7, 0, 1, "E"},
        {ScrollAction::Home, false, true, 7, 0, 1, "EC"},
        {ScrollAction::End, false, false, 7, 0, 40, "E"},
        {ScrollAction::End, false, true, 7, 0, 40, "EC"},
        {ScrollAction::Thumb, false, false, 7, 23, 23, ""},
        {ScrollAction::Thumb, true, true, 7, 99, 40, ""},
    };
    for (const Case& c : cases) {
        const GoToRequest r = editor::scrollRequest(c.action, c.ctrl, c.shift, c.current, count, c.thumb);
        EXPECT_EQ(r.number, c.wantNumber) << int(c.action) << c.ctrl << c.shift << " from " << c.current;
        EXPECT_EQ(lettersOf(r.switches), c.wantSwitches)
            << int(c.action) << c.ctrl << c.shift << " from " << c.current;
    }
}

TEST(ScrollBar, PageStopsAtTheNearestEditedFrameWithinTen) {
    struct Case {
        ScrollAction action;
        int current;
        int edited; // 0: none
        int want;
    };
    // goTo stops at an edited frame inside the page, 25 from 30 or 9 from 5. An edited frame
    // farther away, 19 from 30, leaves the page step at 20, and with no edited frame the step is
    // kept.
    const Case cases[] = {
        {ScrollAction::PageLeft, 5, 0, 1},    {ScrollAction::PageLeft, 30, 0, 20},
        {ScrollAction::PageLeft, 30, 25, 25}, {ScrollAction::PageLeft, 30, 19, 20},
        {ScrollAction::PageRight, 5, 9, 9},   {ScrollAction::PageRight, 35, 0, 40},
    };
    for (const Case& c : cases) {
        std::string row(40, '.');
        if (c.edited) row[std::size_t(c.edited) - 1] = 'E';
        project::Project p = test::frameRow(row);
        const GoToRequest r = editor::scrollRequest(c.action, false, false, c.current, p.frameCount());
        EXPECT_EQ(editor::goTo(p, c.current - 1, r, {}) + 1, c.want) << c.current << " edited " << c.edited;
    }
}

TEST(QuickClickTip, ShownOnceAtTheFifthQuickClick) {
    editor::QuickClickTip tip;
    std::int64_t now = 10'000;
    EXPECT_FALSE(tip.click(now)); // the first click has nothing to be quick after
    // Clicks 999 apart still count as quick, while the 1000 steps in the next test do not.
    for (int quick = 1; quick <= 4; ++quick) EXPECT_FALSE(tip.click(now += 999)) << quick;
    EXPECT_TRUE(tip.click(now += 500));
    // After the tip has shown once, further quick clicks never show it again.
    for (int more = 0; more < 10; ++more) EXPECT_FALSE(tip.click(now += 100)) << more;
}

TEST(QuickClickTip, SlowClicksAreNotCounted) {
    editor::QuickClickTip tip;
    std::int64_t now = 0;
    tip.click(now);
    // Ten slow clicks add nothing, so five quick ones afterwards still show the tip on the fifth.
    for (int i = 0; i < 10; ++i) EXPECT_FALSE(tip.click(now += 1000)) << i;
    for (int quick = 1; quick <= 4; ++quick) EXPECT_FALSE(tip.click(now += 10)) << quick;
    EXPECT_TRUE(tip.click(now += 10));
}

TEST(QuickClickTip, NeverShownOnceTurnedOff) {
    // Passing false to the constructor turns the tip off from the start.
    editor::QuickClickTip off(false);
    editor::QuickClickTip later;
    std::int64_t now = 0;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(off.click(now));
        EXPECT_FALSE(later.click(now));
        now += 50;
    }
    // Turning the tip off after two quick clicks stops it before a fifth quick click could show
    // it.
    later.setEnabled(false);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(off.click(now)) << i;
        EXPECT_FALSE(later.click(now)) << i;
        now += 50;
    }
}

TEST(FrameSearch, SoundAndChapterFramesEitherWay) {
    //                                  1234567
    project::Project p = test::frameRow("S.H.SH.");
    struct Case {
        int from; // 1-based
        bool forward;
        int sound, chapter; // 1-based, 0: none
    };
    // In "S.H.SH.", sounds are at 1 and 5 and chapters at 3 and 6. The start frame is never a
    // result, so searching forward from 5 finds no sound and backward from 3 finds no chapter; -1
    // for none becomes 0 after adding one.
    const Case cases[] = {
        {1, true, 5, 3},  {5, true, 0, 6},  {7, false, 5, 6},
        {5, false, 1, 3}, {1, false, 0, 0}, {3, false, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editor::soundSearch(p, c.from - 1, c.forward) + 1, c.sound) << c.from << c.forward;
        EXPECT_EQ(editor::chapterSearch(p, c.from - 1, c.forward) + 1, c.chapter) << c.from << c.forward;
    }
}
