// The undo stack: groups, skipped records, the redo tail, menu texts, and frame edits and frame-list
// changes undone and redone until the project section is the same byte for byte.
#include "editor/frame_commands.h"
#include "editor/undo_stack.h"
#include "project/project_section.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::UndoRecord;
using editor::UndoStack;

namespace {

// A record that writes "u:name" / "r:name" / "d:name" into the log.
UndoRecord logged(const std::string& name, std::vector<std::string>& log) {
    // The closures hold the log by reference, so it must outlive the stack that keeps them; the
    // name is copied in.
    UndoRecord r;
    r.name = name;
    r.undo = [&log, name] { log.push_back("u:" + name); };
    r.redo = [&log, name] { log.push_back("r:" + name); };
    r.discard = [&log, name] { log.push_back("d:" + name); };
    return r;
}

using Log = std::vector<std::string>;

// With no record, each menu text has only the action word and, after a tab, the shortcut.
TEST(UndoStack, EmptyStackHasNothingToReplay) {
    UndoStack s;
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.canRedo());
    EXPECT_FALSE(s.undo());
    EXPECT_FALSE(s.redo());
    EXPECT_EQ(s.undoText(), "撤销\tCtrl+Z(");
    EXPECT_EQ(s.redoText(), "恢复\tCtrl+Y(");
}

TEST(UndoStack, SingleRecordsUndoAndRedoOneAtATime) {
    Log log;
    UndoStack s;
    s.push(logged("移动剪辑", log));
    s.push(logged("剪辑大小", log));
    EXPECT_EQ(s.undoText(), "撤销 剪辑大小\tCtrl+Z(");
    EXPECT_FALSE(s.canRedo());

    // Undo takes the newest record first and redo replays in push order. At either end the call
    // returns false and runs nothing, which is why six calls leave four log entries.
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(s.undoText(), "撤销 移动剪辑\tCtrl+Z(");
    EXPECT_EQ(s.redoText(), "恢复 剪辑大小\tCtrl+Y(");
    EXPECT_TRUE(s.undo());
    EXPECT_FALSE(s.undo()) << "at the start of the history";
    EXPECT_EQ(s.undoText(), "撤销\tCtrl+Z(");
    EXPECT_TRUE(s.redo());
    EXPECT_TRUE(s.redo());
    EXPECT_FALSE(s.redo());
    EXPECT_EQ(log, (Log{"u:剪辑大小", "u:移动剪辑", "r:移动剪辑", "r:剪辑大小"}));
}

TEST(UndoStack, NewActionAfterUndosDiscardsTheUndoneRecords) {
    Log log;
    UndoStack s;
    for (const char* n : {"a", "b", "c"}) s.push(logged(n, log));
    s.undo();
    s.undo();
    log.clear();
    // Pushing after undos discards the undone records, newest first, and removes them. Two records
    // remain, so undo goes from d straight to a.
    s.push(logged("d", log));
    EXPECT_EQ(log, (Log{"d:c", "d:b"})) << "newest first";
    EXPECT_FALSE(s.canRedo());
    EXPECT_EQ(s.redoText(), "恢复\tCtrl+Y(");
    EXPECT_EQ(s.records().size(), 2u);
    log.clear();
    s.undo();
    s.undo();
    EXPECT_EQ(log, (Log{"u:d", "u:a"}));
}

TEST(UndoStack, AGroupUndoesAndRedoesAsOneStep) {
    Log log;
    UndoStack s;
    s.push(logged("before", log));
    s.beginGroup("加入剪辑");
    s.push(logged("j1", log));
    s.beginGroup("inner"); // nested: the outer group counts
    s.push(logged("j2", log));
    s.endGroup();
    s.push(logged("j3", log));
    s.endGroup();
    EXPECT_EQ(s.undoText(), "撤销 加入剪辑\tCtrl+Z(");

    // One undo runs the group's records in reverse order, and one redo runs them in push order.
    EXPECT_TRUE(s.undo());
    EXPECT_EQ(log, (Log{"u:j3", "u:j2", "u:j1"}));
    EXPECT_EQ(s.undoText(), "撤销 before\tCtrl+Z(");
    EXPECT_EQ(s.redoText(), "恢复 加入剪辑\tCtrl+Y(");
    log.clear();
    EXPECT_TRUE(s.redo());
    EXPECT_EQ(log, (Log{"r:j1", "r:j2", "r:j3"}));
    EXPECT_FALSE(s.canRedo());
}

TEST(UndoStack, RecordsWithTheirOwnBoundariesFormAGroup) {
    // The way a multi-step action pushes without beginGroup: first with the undo stop, last with
    // the redo stop.
    Log log;
    UndoStack s;
    UndoRecord first = logged("粘贴剪辑", log), middle = logged("粘贴剪辑", log),
               last = logged("粘贴剪辑", log);
    // Undo from last runs back until a record keeping its undo stop (first), and redo from first
    // runs forward until one keeping its redo stop (last). So one undo and one redo each run all
    // three records, giving six entries.
    first.redoStop = false;
    middle.undoStop = middle.redoStop = false;
    last.undoStop = false;
    s.push(std::move(first));
    s.push(std::move(middle));
    s.push(std::move(last));
    s.undo();
    EXPECT_FALSE(s.canUndo());
    s.redo();
    EXPECT_FALSE(s.canRedo());
    EXPECT_EQ(log.size(), 6u);
}

TEST(UndoStack, SkippedRecordsArePassedOver) {
    Log log;
    UndoStack s;
    s.push(logged("a", log));
    UndoRecord skipped = logged("选择剪辑", log);
    skipped.skip = true;
    // A skipped record is neither named in the menu text nor undone. The single undo reaches "a"
    // past it, and redo stops after "a" even though the skipped record remains.
    s.push(std::move(skipped));
    EXPECT_EQ(s.undoText(), "撤销 a\tCtrl+Z(");
    EXPECT_TRUE(s.undo());
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(s.redoText(), "恢复 a\tCtrl+Y(");
    EXPECT_TRUE(s.redo());
    EXPECT_FALSE(s.canRedo()) << "only a skipped record is left";
    EXPECT_EQ(log, (Log{"u:a", "r:a"}));

    // A skipped record at a group's end cannot hold the group's boundary.
    log.clear();
    s.beginGroup("g");
    s.push(logged("g1", log));
    UndoRecord tail = logged("g2", log);
    tail.skip = true;
    s.push(std::move(tail));
    s.endGroup();
    s.push(logged("after", log));
    // The two undos take "after" and then the group. The one redo runs only g1 and leaves "after"
    // next, passing over the skipped g2.
    s.undo();
    s.undo();
    log.clear();
    s.redo();
    EXPECT_EQ(log, (Log{"r:g1"}));
    EXPECT_EQ(s.redoText(), "恢复 after\tCtrl+Y(");
}

TEST(UndoStack, ClearDiscardsEverythingAndTheViewComesBack) {
    Log log;
    UndoStack s;
    std::vector<editor::StudioView> views;
    // The handler gets a record's view whenever that record is undone or redone. "b" has none, so
    // undo b, undo a, redo a make two calls.
    s.setViewHandler([&](const editor::StudioView& v) { views.push_back(v); });
    UndoRecord r = logged("a", log);
    r.view = editor::StudioView{120, 35, 60};
    s.push(std::move(r));
    s.push(logged("b", log)); // no view kept
    s.undo();
    s.undo();
    s.redo();
    EXPECT_EQ(views, (std::vector<editor::StudioView>{{120, 35, 60}, {120, 35, 60}}));
    log.clear();
    s.clear();
    EXPECT_EQ(log, (Log{"d:b", "d:a"}));
    EXPECT_FALSE(s.canUndo());
    EXPECT_FALSE(s.canRedo());
}

// Six frames of 1 s; frame 6 jumps to frame 4, so references move with the list changes.
project::Project sixFrames() {
    project::Project p;
    p.frameWidth = 40;
    p.frameHeight = 30;
    for (int i = 0; i < 6; ++i) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(40, 30));
        f.frame.displayTime = f.frame.recordedTime = 100;
    }
    // The go-to target, the current frame (3) and bookmark 2 (frame 5) all refer to frames. List
    // changes must move these references and restore them; frameAt counts from one.
    p.frameAt(6)->frame.actionGoTo = 1;
    p.frameAt(6)->frame.actionGoToFrame = 4;
    p.currentFrame = p.frameAt(3);
    p.setBookmark(2, p.frameAt(5));
    return p;
}

TEST(UndoStack, FrameEditsAndListChangesComeBackByteForByte) {
    project::Project p = sixFrames();
    UndoStack s;
    // One section snapshot per state; each undo must give back the previous snapshot exactly.
    std::vector<std::string> sections{project::writeProjectSection(p)};

    editor::InsertedDuplicate copy = editor::insertDuplicate(p, *p.frameAt(2), false);
    s.push(editor::frameListRecord("重复", p, std::move(copy.undo)));
    sections.push_back(project::writeProjectSection(p));

    s.beginGroup("删除帧");
    // Marking frame 4 and removing it are two records in one group, so one undo brings the frame
    // back and clears its mark. The duplicate made seven frames, hence six after removal.
    s.push(editor::frameEditRecord("删除帧", editor::setDeleted(*p.frameAt(4), true)));
    std::optional<project::FrameListUndo> removed = editor::removeDeletedFrames(p);
    ASSERT_TRUE(removed);
    s.push(editor::frameListRecord("删除帧", p, std::move(*removed)));
    s.endGroup();
    ASSERT_EQ(p.frameCount(), 6);
    sections.push_back(project::writeProjectSection(p));

    s.push(editor::frameEditRecord("显示时间", editor::setDisplayTime(*p.frameAt(1), 0, true)));
    sections.push_back(project::writeProjectSection(p));
    // Every step must change the section, or a restoration that did nothing could still match.
    for (std::size_t k = 1; k < sections.size(); ++k) ASSERT_NE(sections[k], sections[k - 1]) << k;

    // Four snapshots take three undo steps, because the deletion group counts as one.
    for (std::size_t k = sections.size() - 1; k > 0; --k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(s.undo());
        EXPECT_EQ(project::writeProjectSection(p), sections[k - 1]);
    }
    EXPECT_FALSE(s.canUndo());
    EXPECT_EQ(p.frameNumber(p.currentFrame), 3);
    for (std::size_t k = 1; k < sections.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(s.redo());
        EXPECT_EQ(project::writeProjectSection(p), sections[k]);
    }
    // Back and forth once more: each restoration keeps handing over the way back.
    while (s.undo()) {
    }
    EXPECT_EQ(project::writeProjectSection(p), sections.front());
    while (s.redo()) {
    }
    EXPECT_EQ(project::writeProjectSection(p), sections.back());
}

// After the insertion is undone, a new edit drops its redo. Undoing that edit gives back the
// starting section with six frames and no copy.
TEST(UndoStack, ANewEditAfterUndoingAnInsertionDropsTheCopy) {
    project::Project p = sixFrames();
    UndoStack s;
    const std::string start = project::writeProjectSection(p);
    editor::InsertedDuplicate copy = editor::insertDuplicate(p, *p.frameAt(1), false);
    s.push(editor::frameListRecord("重复", p, std::move(copy.undo)));
    s.undo();
    s.push(editor::frameEditRecord("删除", editor::setDeleted(*p.frameAt(2), true)));
    EXPECT_FALSE(s.canRedo());
    s.undo();
    EXPECT_EQ(project::writeProjectSection(p), start);
    EXPECT_EQ(p.frameCount(), 6);
}

} // namespace
