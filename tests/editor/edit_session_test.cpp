// The edit session on a project opened from its file, as the editor opens it: go-to with skipping,
// frame edits with undo and redo (the project section byte for byte as before), range marking,
// start times, and recent edits, bookmarks and edits kept through a save and a new opening.
#include "core/file_util.h"
#include "editor/edit_session.h"
#include "project/open_project.h"
#include "project/project_section.h"
#include "tests/editor/frame_row.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

using namespace tavlo;
using editor::EditSession;

namespace {

// "" when the two sections are the same, else where they part (the sections are long and binary).
std::string difference(const std::string& got, const std::string& want) {
    if (got == want) return "";
    std::size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    return "sections differ from byte " + std::to_string(at) + " (sizes " + std::to_string(got.size()) + ", " +
           std::to_string(want.size()) + ")";
}

// Frames of `pattern` (frame_row.h letters), each shown 1 s, saved as a recording and opened for
// editing; the session is built as the edit window builds it.
class EditSessionTest : public ::testing::Test {
protected:
    void openRow(const std::string& pattern) {
        session.reset();
        opened.reset();
        // Each project in a folder of its own: the one before may still be open elsewhere.
        const std::string folder = home.path("p" + std::to_string(++projects));
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        project::Project recorded;
        path = test::savedRecording(folder, recorded, int(pattern.size()), false);
        ASSERT_FALSE(path.empty());
        reopen();
        ASSERT_EQ(session->frameCount(), int(pattern.size()));
        // The frames' marks are set in memory before the session looks at them; the decoder
        // must not read frames meanwhile.
        opened->decoder().pause();
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            project::FrameNode& f = *project().frames()[i];
            test::giveFrame(f, pattern[i]);
            f.frame.displayTime = f.frame.recordedTime = 100;
        }
        opened->decoder().resume();
        session = std::make_unique<EditSession>(*opened, editor::SessionSettings{});
    }
    // Closes what is open and opens the file again, as a new editing session would.
    void reopen() {
        session.reset();
        opened = std::make_unique<project::OpenProject>();
        ASSERT_TRUE(opened->open(ui, path)) << path;
        session = std::make_unique<EditSession>(*opened, editor::SessionSettings{});
    }
    project::Project& project() { return opened->project(); }
    project::FrameNode& frame(int number) { return *project().frameAt(number); }
    int currentNumber() { return session->currentIndex() + 1; }
    std::string section() { return project::writeProjectSection(project()); }
    std::string deletedMarks() {
        std::string out;
        for (const project::FrameNode* f : project().frames()) out += f->frame.deleted ? 'D' : '.';
        return out;
    }
    void startAt(int number) {
        ASSERT_TRUE(session->goToFrame(&frame(number)) || currentNumber() == number);
        ASSERT_EQ(currentNumber(), number);
    }

    test::TempHome home;
    test::RecordingPrompts ui;
    std::string path;
    int projects = 0;
    std::unique_ptr<project::OpenProject> opened;
    std::unique_ptr<EditSession> session;
};

TEST_F(EditSessionTest, GoToEndsWhereSkippingAndSwitchesSay) {
    struct Case {
        const char* name;
        std::string row;
        bool skip;
        int from, target;
        bool edited; // the "edited" search switch
        int want;
        bool moved;
    };
    const Case cases[] = {
        {"the frame shown: nothing happens", ".....", false, 3, 3, false, 3, false},
        {"the frame shown, skipping on: nothing happens", ".....", true, 3, 3, false, 3, false},
        {"a deleted frame is shown when not skipping", "..DD.", false, 2, 3, false, 3, true},
        {"skipping passes the deleted run", "..DD..", true, 2, 3, false, 5, true},
        {"skipping backwards passes it too", "..DD..", true, 5, 4, false, 2, true},
        {"a trailing deleted run keeps the frame", "...DD", true, 3, 4, false, 3, false},
        {"a deleted frame shown is left when skipping", "..D..", true, 3, 3, false, 4, true},
        {"numbers beyond the row are clamped", "....", false, 2, 99, false, 4, true},
        {"the edited search passes deleted edits when skipping", "..X..E", true, 1, 6, true, 6, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRow(c.row);
        // Place the start by hand: the go-to under test is the only one.
        project().currentFrame = &frame(c.from);
        session->setSkipDeleted(c.skip);
        editor::SeekSwitches s;
        s.edited = c.edited;
        EXPECT_EQ(session->goTo(c.target, s), c.moved);
        EXPECT_EQ(currentNumber(), c.want);
        EXPECT_FALSE(session->changed()) << "going to a frame is no edit";
        EXPECT_FALSE(session->undoStack().canUndo());
    }
}

TEST_F(EditSessionTest, DeleteMarkUndoesAndRedoesByteForByte) {
    openRow("......");
    startAt(3);
    // Edited once already: it is among the recent edits, which an undo does not take back.
    ASSERT_TRUE(session->setTypedDisplayTime(100 + 50));
    const std::string before = section();
    ASSERT_TRUE(session->setDeleted(true));
    EXPECT_EQ(deletedMarks(), "..D...");
    EXPECT_TRUE(session->changed());
    EXPECT_FALSE(session->setDeleted(true)) << "already marked: nothing to do";
    EXPECT_EQ(session->undoStack().undoText(), "撤销 删除帧\tCtrl+Z(");
    EXPECT_EQ(frame(4).frame.movieTime, 200) << "a deleted frame takes no time";
    const std::string after = section();

    ASSERT_TRUE(session->undo());
    EXPECT_EQ(deletedMarks(), "......");
    EXPECT_EQ(frame(4).frame.movieTime, 350);
    EXPECT_EQ(difference(section(), before), "");
    ASSERT_TRUE(session->redo());
    EXPECT_EQ(deletedMarks(), "..D...");
    EXPECT_EQ(difference(section(), after), "");
    EXPECT_FALSE(session->redo());
}

// Bookmarks and the recent edits are no part of the undo history: a frame put back keeps the
// marks it carries, so that each frame holds at most one bookmark and the file agrees with itself.
TEST_F(EditSessionTest, UndoLeavesBookmarksAndRecentEditsAsTheyAre) {
    openRow(".....");
    startAt(2);
    ASSERT_TRUE(session->setDeleted(true));
    ASSERT_TRUE(session->setBookmark(4));
    ASSERT_TRUE(session->undo());
    EXPECT_EQ(editor::bookmarkFrame(project(), 4), &frame(2));
    EXPECT_EQ(frame(2).frame.bookmark, 4);
    EXPECT_EQ(frame(2).frame.quickMark, 1) << "still the newest recent edit";
    EXPECT_EQ(project().quickMarks[0].frame, &frame(2));

    // Moving the frame's bookmark to another slot frees the old one.
    ASSERT_TRUE(session->setBookmark(6));
    EXPECT_EQ(editor::bookmarkFrame(project(), 4), nullptr);
    EXPECT_EQ(editor::bookmarkFrame(project(), 6), &frame(2));
    ASSERT_TRUE(session->redo());
    EXPECT_EQ(frame(2).frame.bookmark, 6);
    EXPECT_EQ(deletedMarks(), ".D...");
}

TEST_F(EditSessionTest, ADuplicateBecomesCurrentMovesLaterBookmarksAndUndoesByteForByte) {
    openRow(".....");
    startAt(4);
    ASSERT_TRUE(session->setBookmark(2));
    startAt(1);
    ASSERT_TRUE(session->setBookmark(1));
    startAt(2);
    session->markSaved();
    const std::string before = section();

    ASSERT_TRUE(session->insertDuplicate());
    EXPECT_EQ(session->frameCount(), 6);
    EXPECT_EQ(currentNumber(), 3) << "the copy is shown";
    EXPECT_NE(session->current(), &frame(2));
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 2)), 5) << "a bookmark after it moves";
    EXPECT_EQ(project().bookmarkNumber(project().bookmarks[1]), 5);
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 1)), 1) << "one before it stays";
    EXPECT_EQ(frame(6).frame.movieTime, 500) << "the copy takes its time";
    EXPECT_TRUE(session->changed());

    ASSERT_TRUE(session->undo());
    EXPECT_EQ(session->frameCount(), 5);
    EXPECT_EQ(currentNumber(), 2);
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 2)), 4);
    EXPECT_EQ(frame(5).frame.movieTime, 400);
    EXPECT_EQ(difference(section(), before), "");
    // The recent edits never name a frame that is gone.
    for (const editor::NavigationMenuItem& item : session->recentEdits().menu(project(), session->current()))
        EXPECT_TRUE(project().inRow(item.frame)) << item.text;

    ASSERT_TRUE(session->redo());
    EXPECT_EQ(session->frameCount(), 6);
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 2)), 5);
}

TEST_F(EditSessionTest, RangeMarkingMarksBothWaysAndUndoesAsOneStep) {
    struct Case {
        const char* name;
        std::string row;
        int first, last;
        std::string want;
    };
    const Case cases[] = {
        {"forward, from a deleted frame", "..D....", 3, 6, "..DDDD."},
        {"backward, from a deleted frame", ".....D.", 6, 2, ".DDDDD."},
        {"from a kept frame the mark is taken off", ".DD.DD.", 4, 6, ".DD...."},
        {"one frame: start and end on it", "...D...", 4, 4, "...D..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openRow(c.row);
        startAt(c.first);
        EXPECT_FALSE(session->toggleRangeMarking());
        EXPECT_TRUE(session->rangeMarking());
        EXPECT_EQ(deletedMarks(), c.row) << "starting marks nothing";
        if (c.last != c.first) session->goTo(c.last);
        ASSERT_EQ(currentNumber(), c.last);
        EXPECT_FALSE(session->toggleRangeMarking()) << "no sound file passed";
        EXPECT_FALSE(session->rangeMarking());
        EXPECT_EQ(deletedMarks(), c.want);
        if (c.want == c.row) continue;
        ASSERT_TRUE(session->undo());
        EXPECT_EQ(deletedMarks(), c.row) << "one undo takes the whole range back";
        EXPECT_FALSE(session->undoStack().canUndo());
        ASSERT_TRUE(session->redo());
        EXPECT_EQ(deletedMarks(), c.want);
    }
}

TEST_F(EditSessionTest, RangeMarkingOverASoundFileAsksForTheWarning) {
    openRow("..D.S..");
    startAt(3);
    session->toggleRangeMarking();
    session->goTo(6);
    EXPECT_TRUE(session->toggleRangeMarking());
    EXPECT_EQ(deletedMarks(), "..DDDD.");
}

TEST_F(EditSessionTest, RemovingDeletedFramesUndoesByteForByte) {
    openRow(".D.DD.");
    startAt(4);
    const std::string before = section();
    ASSERT_TRUE(session->removeDeletedFrames());
    EXPECT_EQ(deletedMarks(), "...");
    EXPECT_EQ(currentNumber(), 3) << "the current frame, removed, gives way to the next one kept";
    EXPECT_EQ(frame(3).frame.movieTime, 200);
    EXPECT_FALSE(session->removeDeletedFrames()) << "nothing left to remove";

    ASSERT_TRUE(session->undo());
    EXPECT_EQ(deletedMarks(), ".D.DD.");
    EXPECT_EQ(difference(section(), before), "");
    ASSERT_TRUE(session->redo());
    EXPECT_EQ(deletedMarks(), "...");
}

TEST_F(EditSessionTest, ATypedDisplayTimeMovesTheStartOfLaterFrames) {
    openRow(".....");
    startAt(2);
    ASSERT_TRUE(session->setTypedDisplayTime(250));
    EXPECT_EQ(frame(2).frame.displayTime, 250);
    EXPECT_NE(frame(2).frame.displayTimeSet, 0) << "typed";
    std::vector<int> starts;
    for (const project::FrameNode* f : project().frames()) starts.push_back(f->frame.movieTime);
    EXPECT_EQ(starts, (std::vector<int>{0, 100, 350, 450, 550}));
    EXPECT_FALSE(session->setTypedDisplayTime(250)) << "the same time again changes nothing";

    ASSERT_TRUE(session->setTypedDisplayTime(120));
    EXPECT_EQ(frame(5).frame.movieTime, 420);
    ASSERT_TRUE(session->undo());
    EXPECT_EQ(frame(5).frame.movieTime, 550);
    ASSERT_TRUE(session->undo());
    EXPECT_EQ(frame(5).frame.movieTime, 400);
    EXPECT_EQ(frame(2).frame.displayTimeSet, 0);
}

TEST_F(EditSessionTest, EditsRecentEditsAndBookmarksSurviveSaveAndReopen) {
    openRow("......");
    startAt(2);
    ASSERT_TRUE(session->setDeleted(true));
    startAt(4);
    ASSERT_TRUE(session->setTypedDisplayTime(375));
    ASSERT_TRUE(session->setBookmark(3));
    startAt(5);
    ASSERT_TRUE(session->insertDuplicate()); // the copy is frame 6
    ASSERT_TRUE(session->setBookmark(7));
    const std::string edited = section();
    ASSERT_TRUE(session->save(ui)) << (ui.messages().empty() ? "" : ui.messages().back());
    EXPECT_FALSE(session->changed());
    EXPECT_EQ(difference(section(), edited), "") << "saving changes nothing in memory";

    reopen();
    EXPECT_EQ(difference(section(), edited), "");
    EXPECT_EQ(deletedMarks(), ".D.....");
    EXPECT_EQ(frame(4).frame.displayTime, 375);
    EXPECT_EQ(frame(7).frame.movieTime, 100 + 100 + 375 + 100 + 100) << "start times from the file";
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 3)), 4);
    EXPECT_EQ(project().frameNumber(editor::bookmarkFrame(project(), 7)), 6);
    // Newest first: the copy, frame 4, frame 2.
    std::vector<int> recent;
    for (const auto& e : session->recentEdits().entries())
        if (e.frame) recent.push_back(project().frameNumber(e.frame));
    EXPECT_EQ(recent, (std::vector<int>{6, 4, 2}));
    EXPECT_TRUE(session->stepRecentEdits(false));
    EXPECT_EQ(currentNumber(), 4) << "one place older than the newest, as before the save";

    // A second round: edits after a reopening are kept by a save in place too.
    startAt(1);
    ASSERT_TRUE(session->setDeleted(true));
    ASSERT_TRUE(session->save(ui));
    const std::string second = section();
    reopen();
    EXPECT_EQ(difference(section(), second), "");
    EXPECT_EQ(deletedMarks(), "DD.....");
}

TEST_F(EditSessionTest, SaveAsMovesTheProjectAndKeepsEverything) {
    openRow("....");
    startAt(3);
    ASSERT_TRUE(session->setDeleted(true));
    const std::string edited = section();
    const std::string target = home.path("elsewhere.tavlo");
    ASSERT_TRUE(session->saveAs(ui, target));
    EXPECT_EQ(project().filePath, target);
    path = target;
    reopen();
    EXPECT_EQ(deletedMarks(), "..D.");
    EXPECT_EQ(project().frameNumber(session->recentEdits().entries()[0].frame), 3);
}

} // namespace
