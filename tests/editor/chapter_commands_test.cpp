/*
 * Tests chapter headings stored on the frames of a project built by frameRow. Storing and removing
 * a title also sets or clears the frame's chapter mark, returns an undo record and reports whether
 * to show a tip or whether the title was cut. storeChapterAndStep stores first and then searches
 * from that frame for the next or previous chapter.
 */
#include "editor/chapter_commands.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

namespace ed = tavlo::editor;
namespace pj = tavlo::project;

TEST(ChapterCommands, StoringAndRemovingAHeading) {
    pj::Project p = tavlo::test::frameRow("....");
    pj::FrameNode& f = *p.frames()[1];
    ed::ChapterResult stored = ed::storeChapterTitle(p, f, u"Saving a file", true);
    EXPECT_TRUE(stored.undo.changed);
    EXPECT_TRUE(stored.indexTip);
    EXPECT_EQ(ed::chapterTitleOf(f), u"Saving a file");
    EXPECT_TRUE(ed::maximisesChapterList(f));
    EXPECT_EQ(f.frame.chapterMark, 1);

    // An empty title removes the heading entirely rather than storing an empty one. It also clears
    // the mark, and no tip is given.
    ed::ChapterResult removed = ed::storeChapterTitle(p, f, u"", true);
    EXPECT_TRUE(removed.undo.changed);
    EXPECT_FALSE(removed.indexTip);
    EXPECT_FALSE(f.data.chapterTitle.has_value());
    EXPECT_EQ(f.frame.chapterMark, 0);
    EXPECT_FALSE(ed::maximisesChapterList(f));
    EXPECT_EQ(ed::sampleChapterHeading(f), u"Chapter heading");

    // Undoing the removal brings back both the title and the mark.
    ed::restore(std::move(removed.undo));
    EXPECT_EQ(ed::chapterTitleOf(f), u"Saving a file");
    EXPECT_EQ(f.frame.chapterMark, 1);
}

// On the first and last frames the chapter mark stays 1 even after their heading is removed.
TEST(ChapterCommands, FirstAndLastFramesKeepTheirChapterMark) {
    pj::Project p = tavlo::test::frameRow("...");
    for (pj::FrameNode* f : {p.frames()[0], p.frames()[2]}) {
        f->frame.chapterMark = 1;
        ed::storeChapterTitle(p, *f, u"Ends", false);
        ed::storeChapterTitle(p, *f, u"", false);
        EXPECT_FALSE(f->data.chapterTitle.has_value());
        EXPECT_EQ(f->frame.chapterMark, 1);
    }
}

TEST(ChapterCommands, TipOnlyWithoutTheChapterIndexAndLongHeadingsAreCut) {
    pj::Project p = tavlo::test::frameRow("..");
    p.settings.block.flashEffects[5] = 1;
    pj::FrameNode& f = *p.frames()[0];
    // A 40000-unit title is cut to 32767 units, and cut reports it. With flashEffects[5] set, no
    // tip is given.
    ed::ChapterResult r = ed::storeChapterTitle(p, f, std::u16string(40000, u'x'), false);
    EXPECT_FALSE(r.indexTip);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(f.data.chapterTitle->size(), 32767u);
}

// The returned index is the frame position of the chapter found, or -1 when there is none. In the
// row "H..H.H", stepping forward from 3 gives 5 and stepping back gives 0.
TEST(ChapterCommands, ArrowsStoreThenNameTheNextChapter) {
    pj::Project p = tavlo::test::frameRow("H..H.H");
    pj::FrameNode& f = *p.frames()[3];
    ed::ChapterStep next = ed::storeChapterAndStep(p, f, u"Renamed", false, true);
    EXPECT_EQ(next.index, 5);
    EXPECT_EQ(ed::chapterTitleOf(f), u"Renamed");
    EXPECT_FALSE(next.stored.indexTip);
    EXPECT_EQ(ed::storeChapterAndStep(p, f, u"Renamed", false, false).index, 0);
    // An emptied heading is removed on the way, so the search starting there skips it.
    ed::ChapterStep emptied = ed::storeChapterAndStep(p, *p.frames()[5], u"", false, false);
    // Frame 5's heading is removed before the search, so stepping forward from it finds nothing.
    EXPECT_EQ(emptied.index, 3);
    EXPECT_EQ(ed::storeChapterAndStep(p, *p.frames()[5], u"", false, true).index, -1);
}
