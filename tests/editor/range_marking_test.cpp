/*
 * Tests marking a range of frames as deleted or not deleted. A marking starts on one frame with a
 * value and finishes on another, and every frame between the two, both ends included, gets that
 * value. The finish returns undo records only for the frames whose mark changed. The tests also
 * check which sound frame the marking reports for a warning, and that a start frame removed before
 * the finish marks nothing. Rows are built from strings by test::frameRow, and marksOf reads the
 * flags back in the same form.
 */
#include "editor/range_marking.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

using namespace tavlo;

namespace {

// The row's deleted marks as 'D' and '.'.
std::string marksOf(const project::Project& p) {
    std::string out;
    for (const project::FrameNode* f : p.frames()) out += f->frame.deleted ? 'D' : '.';
    return out;
}

} // namespace

TEST(RangeMarking, MarksBothEndsInEitherDirection) {
    struct Case {
        const char* name;
        std::string row;
        int start; // 1-based
        bool value;
        int end;
        std::string want;
        int changed;
    };
    // The ends may come in either order: 10 then 4 marks the same seven frames as 4 then 10. The
    // count of undo records counts changes, not frames covered. For example, marking frames 1 to 5
    // of "..DD...." covers five frames but yields three records, because frames 3 and 4 were
    // already marked.
    const Case cases[] = {
        {"forward", "..........", 4, true, 10, "...DDDDDDD", 7},
        {"backward from 10 to 4", "..........", 10, true, 4, "...DDDDDDD", 7},
        {"unmarking", "DDDDDDDD", 6, false, 3, "DD....DD", 4},
        {"one frame", "......", 3, true, 3, "..D...", 1},
        {"frames already marked are left alone", "..DD....", 1, true, 5, "DDDDD...", 3},
        {"first to last", "....", 1, true, 4, "DDDD", 4},
    };
    for (const Case& c : cases) {
        project::Project p = test::frameRow(c.row);
        editor::RangeMarking r;
        EXPECT_FALSE(r.active());
        r.start(*p.frameAt(c.start), c.value);
        EXPECT_TRUE(r.active());
        const std::vector<editor::FrameEditUndo> undo = r.finish(p, *p.frameAt(c.end));
        EXPECT_FALSE(r.active()) << c.name;
        EXPECT_EQ(marksOf(p), c.want) << c.name;
        EXPECT_EQ(int(undo.size()), c.changed) << c.name;
        // Restoring the records newest first must give back the exact starting row, including
        // frames the range covered but did not change.
        for (auto u = undo.rbegin(); u != undo.rend(); ++u) editor::restore(*u);
        EXPECT_EQ(marksOf(p), c.row) << c.name << ": undone";
    }
}

TEST(RangeMarking, NamesTheFirstSoundFrameMarkedDeleted) {
    project::Project p = test::frameRow("..S.S.");
    p.frameAt(5)->data.soundFile = "/sounds/second.wav";
    editor::RangeMarking r;
    // Marking runs from frame 6 back to frame 2 and covers the sound frames 3 and 5. The
    // lowest-numbered one, frame 3, is named, not the one nearer the start. The warning quotes
    // frame 3's own sound file, not the second.wav given to frame 5.
    r.start(*p.frameAt(6), true);
    r.finish(p, *p.frameAt(2));
    ASSERT_NE(r.soundFrame(), nullptr);
    EXPECT_EQ(r.soundFrame(), p.frameAt(3));
    EXPECT_EQ(editor::soundWarningText(*r.soundFrame()->data.soundFile),
              "\nThe sound file:\n'voice.wav'\nwill also be removed from your demo.");

    // Unmarking removes nothing from the movie: no warning.
    r.start(*p.frameAt(6), false);
    r.finish(p, *p.frameAt(1));
    EXPECT_EQ(r.soundFrame(), nullptr);

    // A sound file that does not play from its frame is not removed with it.
    p.frameAt(3)->frame.soundPlay = 0;
    p.frameAt(5)->frame.soundPlay = 0;
    r.start(*p.frameAt(1), true);
    r.finish(p, *p.frameAt(6));
    EXPECT_EQ(r.soundFrame(), nullptr);
}

TEST(RangeMarking, ARemovedStartMarksNothing) {
    project::Project p = test::frameRow("......");
    editor::RangeMarking r;
    r.start(*p.frameAt(2), true);
    p.removeFrames({p.frameAt(2)});
    // Once the start frame has been taken out of the row, the finish returns no undo records and
    // touches no flags on the five frames left. It still ends the marking.
    EXPECT_TRUE(r.finish(p, *p.frameAt(5)).empty());
    EXPECT_EQ(marksOf(p), ".....");
    EXPECT_FALSE(r.active());
}
