/*
 * Tests the editor's lists of places in a project: recent edits kept in eight places newest first,
 * with their menu texts, ring navigation and storage in the project; the last four places a jump
 * left; and bookmark menu items. The lists hold frame pointers and turn them into numbers only
 * when asked, against the project as it is then. That is why the tests insert and remove frames
 * between recording and reading: to check that numbers follow their frames and that frames gone
 * from the row drop out. Recent edits pass into a saved file through storeTo and come back through
 * loadFrom on the reloaded project.
 */
#include "editor/frame_commands.h"
#include "editor/navigation.h"
#include "editor/recent_edits.h"
#include "project/project_file.h"
#include "tests/editor/frame_row.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::RecentEdits;

namespace {

// The entries as frame numbers, newest first; 0 for an empty place.
std::vector<int> numbersOf(const project::Project& p, const RecentEdits& r) {
    std::vector<int> out;
    // Numbers are looked up in the project at the moment of the call, so they show any insertions
    // made after recording.
    for (const RecentEdits::Entry& e : r.entries()) out.push_back(e.frame ? p.frameNumber(e.frame) : 0);
    return out;
}

std::vector<std::string> textsOf(const std::vector<editor::NavigationMenuItem>& items) {
    std::vector<std::string> out;
    for (const auto& i : items) out.push_back(i.text);
    return out;
}

} // namespace

TEST(RecentEdits, RecordMovesToTheFrontOrShiftsIn) {
    struct Case {
        const char* name;
        std::vector<int> edits; // frame numbers in the order edited
        std::vector<int> want;
    };
    // A frame recorded again leaves its old place and goes to the front, and everything newer than
    // it shifts back one place. Frames older than it stay where they were. Only when a new frame
    // arrives with all eight places full does the oldest fall off. In the move-from-the-end case,
    // frame 1 leaves the last place, so nothing is lost and the list stays full.
    const Case cases[] = {
        {"newest first", {1, 2, 3}, {3, 2, 1, 0, 0, 0, 0, 0}},
        {"an edited frame moves to the front", {1, 2, 3, 1}, {1, 3, 2, 0, 0, 0, 0, 0}},
        {"the same frame twice stays once", {1, 2, 2, 2}, {2, 1, 0, 0, 0, 0, 0, 0}},
        {"the oldest drops", {1, 2, 3, 4, 5, 6, 7, 8, 9}, {9, 8, 7, 6, 5, 4, 3, 2}},
        {"a move from the middle keeps the rest", {1, 2, 3, 4, 5, 6, 7, 8, 5}, {5, 8, 7, 6, 4, 3, 2, 1}},
        {"a move from the end keeps the list full", {1, 2, 3, 4, 5, 6, 7, 8, 1}, {1, 8, 7, 6, 5, 4, 3, 2}},
    };
    for (const Case& c : cases) {
        project::Project p = test::frameRow("..........");
        RecentEdits r;
        for (int n : c.edits) r.record(*p.frameAt(n));
        EXPECT_EQ(numbersOf(p, r), c.want) << c.name;
    }
}

TEST(RecentEdits, TextIsThirtyCharactersWithoutControls) {
    struct Case {
        std::u16string plain;
        std::string want;
    };
    // Tab and the two characters of a line break each become one space. The cut is at 30
    // characters, not UTF-16 units: 29 letters plus the emoji, which is two units, make exactly 30
    // characters, so the emoji is kept whole as four UTF-8 bytes and the trailing z is dropped.
    const Case cases[] = {
        {u"Click\there\r\nnow", "Click here  now"},
        {u"0123456789012345678901234567890123", "012345678901234567890123456789"},
        {u"\u4f60\u597d\u4e16\u754c", "你好世界"},
        {std::u16string(29, u'a') + u"\U0001F600z", std::string(29, 'a') + "\xF0\x9F\x98\x80"},
    };
    for (const Case& c : cases) {
        project::FrameNode f;
        f.data.bubblePlainText = c.plain;
        EXPECT_EQ(editor::editText(f), c.want);
    }
    EXPECT_EQ(editor::editText(project::FrameNode{}), "");
}

TEST(RecentEdits, MenuNumbersFollowTheFramesAndSkipTheCurrentOne) {
    project::Project p = test::frameRow("..E.E.");
    p.frameAt(3)->data.bubblePlainText = u"third";
    p.frameAt(5)->data.bubblePlainText = u"fifth";
    RecentEdits r;
    r.record(*p.frameAt(3));
    r.record(*p.frameAt(5));
    r.record(*p.frameAt(6));
    // Frame 6 is the current frame, so it is left out of the menu. Frames 5 then 3 follow, newest
    // first, each with its bubble text.
    EXPECT_EQ(textsOf(r.menu(p, p.frameAt(6))),
              (std::vector<std::string>{"行 1  帧 &5    fifth", "行 1  帧 &3    third"}));

    // A frame inserted before them moves their numbers up by one.
    editor::insertDuplicate(p, *p.frameAt(1), false);
    // Duplicating frame 1 puts a copy right after it, so recorded frames 3, 5 and 6 become 4, 6
    // and 7. The current frame is now frame 1, which was never recorded, so all three appear;
    // frame 7 has no text.
    EXPECT_EQ(textsOf(r.menu(p, p.frameAt(1))),
              (std::vector<std::string>{"行 1  帧 &7    ", "行 1  帧 &6    fifth", "行 1  帧 &4    third"}));

    // A frame taken out of the row is no longer offered.
    p.removeFrames({p.frameAt(6)});
    // Passing no current frame skips nothing, and the removed frame, which held the text "fifth",
    // is no longer listed.
    EXPECT_EQ(textsOf(r.menu(p, nullptr)),
              (std::vector<std::string>{"行 1  帧 &6    ", "行 1  帧 &4    third"}));
}

TEST(RecentEdits, RingSkipsTheCurrentAndGoneFramesAndWraps) {
    project::Project p = test::frameRow("......");
    RecentEdits r;
    // After frame 2 is removed, the frame recorded as 3 moves to position 2 and the one recorded
    // as 4 moves to position 3. That second one is the current frame here.
    for (int n : {1, 2, 3, 4}) r.record(*p.frameAt(n)); // entries 4, 3, 2, 1
    project::FrameNode* three = p.frameAt(3);
    p.removeFrames({p.frameAt(2)});
    project::FrameNode* current = p.frameAt(3); // the frame recorded as 4
    // Older and older: 3, then 1 (2 is gone), then around past the empty places and the current
    // frame back to 3.
    EXPECT_EQ(r.previous(p, current), three);
    EXPECT_EQ(r.previous(p, current), p.frameAt(1));
    EXPECT_EQ(r.previous(p, current), three);
    // And back towards newer ones.
    EXPECT_EQ(r.next(p, current), p.frameAt(1));
    EXPECT_EQ(r.next(p, current), three);

    RecentEdits only;
    only.record(*current);
    // When the only recorded frame is the current one, the ring has nothing to offer either way
    // and returns null.
    EXPECT_EQ(only.previous(p, current), nullptr);
    EXPECT_EQ(only.next(p, current), nullptr);
}

TEST(RecentEdits, SurviveSaveAndReopen) {
    test::TempHome home;
    project::Project recorded;
    const std::string path = test::savedRecording(home.root(), recorded, 6, false);
    ASSERT_FALSE(path.empty());
    test::RecordingPrompts ui;
    project::Project p;
    ASSERT_TRUE(project::load(ui, path, p));
    p.frameAt(2)->data.bubblePlainText =
        u"\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d\u6587\u4e2d";
    p.frameAt(5)->data.bubblePlainText = u"Fifth frame";

    RecentEdits r;
    for (int n : {2, 5, 3}) r.record(*p.frameAt(n));
    // The recorded frames 2, 5 and 3 become 3, 6 and 4. Storing after the insertion checks that
    // the saved marks sit on the moved frames, not on the old numbers.
    editor::insertDuplicate(p, *p.frameAt(1), false); // numbers move on: 3, 6, 4
    r.storeTo(p);
    editor::setSkipDeleted(p, true);
    const std::string copy = home.path("again.tavlo");
    ASSERT_TRUE(project::saveAsNewFile(ui, p, copy));
    p.openFile.reset();

    project::Project reopened;
    ASSERT_TRUE(project::load(ui, copy, reopened));
    RecentEdits back;
    back.loadFrom(reopened);
    // Order and numbers survive the round trip, as does the skip-deleted setting. The text comes
    // from each frame's bubble: the frame now at 4 had none, so its entry is empty.
    EXPECT_EQ(numbersOf(reopened, back), (std::vector<int>{4, 6, 3, 0, 0, 0, 0, 0}));
    EXPECT_EQ(back.entries()[0].text, "");
    EXPECT_EQ(back.entries()[1].text, "Fifth frame");
    // Eleven three-byte characters do not fit the stored name: whole characters, ten of them.
    EXPECT_EQ(back.entries()[2].text, "中文中文中文中文中文");
    EXPECT_TRUE(editor::skipDeletedOf(reopened));
}

TEST(RecentEdits, StoringReplacesEarlierQuickMarks) {
    project::Project p = test::frameRow("......");
    RecentEdits r;
    for (int n : {1, 2, 3}) r.record(*p.frameAt(n));
    r.storeTo(p);
    RecentEdits fewer;
    fewer.record(*p.frameAt(6));
    fewer.storeTo(p);
    RecentEdits back;
    back.loadFrom(p);
    EXPECT_EQ(numbersOf(p, back), (std::vector<int>{6, 0, 0, 0, 0, 0, 0, 0}));
    // Storing a shorter list clears the marks that an earlier store left on frames 1 to 3.
    // Otherwise, loading would bring back frames that are not in the new list.
    for (int n : {1, 2, 3}) EXPECT_EQ(p.frameAt(n)->frame.quickMark, 0) << n;
}

TEST(JumpHistory, RemembersWhereTheLastFourJumpsLeft) {
    project::Project p = test::frameRow("....................");
    editor::JumpHistory h;
    auto go = [&](int from, int to) { h.moved(p, p.frameAt(from), p.frameAt(to)); };
    // A move of one frame either way, or no move, is not recorded. A longer move records the frame
    // that was left, not the one reached.
    go(1, 2); // a step is no jump
    go(2, 1); // nor is one back
    go(3, 3); // nor staying
    go(3, 10);
    go(10, 15);
    go(15, 20);
    go(20, 5);
    go(5, 1);   // the oldest, 3, drops
    go(1, 15);  // 10 drops
    // Before this step the history reads 1, 5, 20, 15. Leaving 15 again moves it to the front
    // instead of adding a second copy, which gives 15, 1, 5, 20.
    go(15, 12); // 15 was left before: it moves to the front
    std::vector<int> numbers;
    for (project::FrameNode* f : h.positions()) numbers.push_back(p.frameNumber(f));
    EXPECT_EQ(numbers, (std::vector<int>{15, 1, 5, 20}));

    editor::insertDuplicate(p, *p.frameAt(1), false); // a copy after frame 1
    // The inserted copy sits after frame 1, so 15, 5 and 20 become 16, 6 and 21, while frame 1
    // keeps its number.
    EXPECT_EQ(textsOf(h.menu(p)),
              (std::vector<std::string>{"Frame &16   ", "Frame &1   ", "Frame &6   ", "Frame &21   "}));
}

TEST(Bookmarks, MenuTextsFollowTheirFrames) {
    EXPECT_EQ(editor::bookmarkSetText(1, 12, 3), "(设置为行 1  帧 12 )\tAlt+&3");
    // The row number is padded so that a row of 1 and a row of 12 take the same width. The slot
    // number comes last, after a tab and the key name.
    EXPECT_EQ(editor::bookmarkGoText(12, 7, "Hello", 9), "行 12 帧 7    Hello   \tCtrl+&9");
    EXPECT_EQ(editor::bookmarkGoText(1, 12345, "", 1), "行 1  帧 12345    \tCtrl+&1");
    EXPECT_EQ(editor::bookmarkUnsetText(4), "&4: 未分配");

    project::Project p = test::frameRow(".....");
    p.frameAt(3)->data.bubblePlainText = u"Hello";
    p.setBookmark(2, p.frameAt(3));
    EXPECT_EQ(editor::bookmarkFrame(p, 2), p.frameAt(3));
    EXPECT_EQ(editor::bookmarkSetItem(p, 2), "(设置为行 1  帧 3 )\tAlt+&2");
    EXPECT_EQ(editor::bookmarkGoItem(p, 2), "行 1  帧 3    Hello   \tCtrl+&2");
    EXPECT_EQ(editor::bookmarkGoItem(p, 1), "&1: 未分配");

    editor::insertDuplicate(p, *p.frameAt(1), false);
    EXPECT_EQ(editor::bookmarkGoItem(p, 2), "行 1  帧 4    Hello   \tCtrl+&2");

    p.removeFrames({p.frameAt(4)});
    // Once the bookmarked frame is removed, the slot reads as unassigned in both the set item and
    // the go item. Slots 0 and 10 also give no frame.
    EXPECT_EQ(editor::bookmarkFrame(p, 2), nullptr);
    EXPECT_EQ(editor::bookmarkSetItem(p, 2), "&2: 未分配");
    for (int slot : {0, 10}) EXPECT_EQ(editor::bookmarkFrame(p, slot), nullptr) << slot;
}
