// The edit window and the frame canvas on the offscreen platform, on a project opened from its
// file: commands step the frame and the controls follow; mouse drags on the canvas move the
// pointer, the hotspot and the bubble within their limits, one undo puts a drag back, and a press
// on a half-size canvas lands on the right frame pixel.
#include "project/project_file.h"
#include "tests/app/gui/editor_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tavlo::gui {
namespace {

using editor::Command;
using test::BoxWatcher;

TEST_F(EditorWidgets, CommandsStepTheFrameAndTheControlsFollow) {
    open("....E...");
    EXPECT_EQ(text("frameLabel"), "帧 # 1   0.00 秒");
    EXPECT_EQ(text("displayTime"), "100");

    window->runCommand(Command::NextFrame);
    EXPECT_EQ(currentNumber(), 2);
    EXPECT_EQ(text("frameLabel"), "帧 # 2   1.00 秒");
    EXPECT_EQ(text("bubbleText").rfind("此处输入气泡文本...", 0), 0u) << "a frame without text shows the placeholder";

    window->runCommand(Command::NextEdit);
    EXPECT_EQ(currentNumber(), 5) << "Ctrl+→ stops at the next edited frame";
    EXPECT_EQ(text("frameLabel"), "帧 # 5   4.00 秒");
    EXPECT_EQ(text("bubbleText"), "text");
    EXPECT_FALSE(deleteBoxChecked());

    window->runCommand(Command::MarkDeleted);
    EXPECT_TRUE(frame(5).deleted);
    EXPECT_TRUE(deleteBoxChecked());
    EXPECT_TRUE(session().changed());
    window->runCommand(Command::NextFrame);
    EXPECT_EQ(text("frameLabel"), "帧 # 6   4.00 秒") << "a deleted frame takes no time";
    EXPECT_FALSE(deleteBoxChecked());

    // The range from the deleted frame 5 to frame 7 is marked deleted.
    window->runCommand(Command::PreviousFrame);
    window->runCommand(Command::RangeMark);
    EXPECT_TRUE(session().rangeMarking());
    window->runCommand(Command::NextFrame);
    window->runCommand(Command::NextFrame);
    window->runCommand(Command::RangeMark);
    EXPECT_FALSE(session().rangeMarking());
    EXPECT_TRUE(frame(6).deleted && frame(7).deleted);
    EXPECT_FALSE(frame(8).deleted);
    EXPECT_TRUE(deleteBoxChecked()) << "the box shows the current frame 7, now deleted";

    window->runCommand(Command::Undo);
    EXPECT_FALSE(frame(6).deleted || frame(7).deleted) << "one undo takes the range back";
    EXPECT_TRUE(frame(5).deleted);
    EXPECT_FALSE(deleteBoxChecked());
}

TEST_F(EditorWidgets, ATypedDisplayTimeIsKeptAndMovesLaterFrames) {
    open();
    window->runCommand(Command::NextFrame);
    auto* field = child<QLineEdit>("displayTime");
    field->setText("250");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(frame(2).displayTime, 250);
    EXPECT_EQ(frame(3).movieTime, 350);
    window->runCommand(Command::NextFrame);
    EXPECT_EQ(text("frameLabel"), "帧 # 3   3.50 秒");

    // Not a time: the field shows the frame's time again and nothing changes.
    window->runCommand(Command::PreviousFrame);
    field->setText("2,5");
    QApplication::sendEvent(field, &enter);
    EXPECT_EQ(frame(2).displayTime, 250);
    EXPECT_EQ(text("displayTime"), "250");
}

TEST_F(EditorWidgets, ARangeOverASoundFileWarnsWithThatFilesName) {
    open(".D..S...");
    window->runCommand(Command::NextFrame);
    window->runCommand(Command::RangeMark);
    window->goTo(6);
    BoxWatcher boxes;
    window->runCommand(Command::RangeMark);
    EXPECT_TRUE(frame(5).deleted);
    EXPECT_NE(boxes.seen().find("'voice.wav'"), std::string::npos) << "seen: " << boxes.seen();
}

// Low memory: the project as it stands, unsaved edits included, goes beside its file as
// "…_autosave.tavlo"; the file the user opened is left as it was.
TEST_F(EditorWidgets, TheEmergencySaveKeepsTheEditsBesideTheUntouchedFile) {
    open();
    const std::string original = session().project().filePath;
    window->goTo(3);
    window->runCommand(Command::MarkDeleted);
    ASSERT_TRUE(frame(3).deleted);
    ASSERT_TRUE(window->emergencySave());
    const std::string autosave = original.substr(0, original.rfind('.')) + "_autosave.tavlo";
    for (const auto& [file, deleted] : {std::pair{autosave, true}, std::pair{original, false}}) {
        project::Project reread;
        project::LoadOptions o;
        o.readOnly = true;
        ASSERT_TRUE(project::load(prompts.script, file, reread, o)) << file;
        ASSERT_EQ(reread.frameCount(), 8) << file;
        EXPECT_EQ(bool(reread.frameAt(3)->frame.deleted), deleted) << file;
    }
}

// A canvas made narrower than 150 pixels gives up its caption and frame, and gets them back when
// widened again.
TEST_F(EditorWidgets, ANarrowCanvasDropsItsCaption) {
    open();
    auto framelessAt = [&](int width) {
        canvas().resize(width, 100);
        QApplication::processEvents();
        EXPECT_TRUE(canvas().isVisible()) << "at " << width;
        return canvas().windowFlags().testFlag(Qt::FramelessWindowHint);
    };
    EXPECT_TRUE(framelessAt(120));
    EXPECT_FALSE(framelessAt(200));
}

struct DragCase {
    const char* name;
    QPoint press;
    std::vector<QPoint> path;
    const char* title; // while dragging
    // The fields after the drag: pointer x, y; hotspot left, top, right, bottom; bubble x, y.
    std::array<int, 8> after;
};

std::array<int, 8> dragFields(const project::Frame& f) {
    return {f.pointerX, f.pointerY, f.hotspotRect[0], f.hotspotRect[1], f.hotspotRect[2], f.hotspotRect[3],
            f.bubbleX, f.bubbleY};
}

TEST_F(EditorWidgets, CanvasDragsMoveWithinLimitsAndUndoAsOne) {
    const std::array<int, 8> start{20, 15, 150, 20, 190, 50, 80, 120};
    const DragCase cases[] = {
        {"the pointer follows the mouse", {22, 17}, {{30, 20}, {42, 27}}, "x=40  y=25",
         {40, 25, 150, 20, 190, 50, 80, 120}},
        {"the pointer stops at the frame's edge", {22, 17}, {{400, -50}}, "x=239  y=0",
         {239, 0, 150, 20, 190, 50, 80, 120}},
        {"the hotspot's right edge moves", {190, 35}, {{200, 35}}, "x=150  y=20  w=50  h=30",
         {20, 15, 150, 20, 200, 50, 80, 120}},
        {"the hotspot never gets narrower than 9 pixels", {190, 35}, {{100, 35}}, "x=150  y=20  w=9  h=30",
         {20, 15, 150, 20, 159, 50, 80, 120}},
        {"the hotspot's top-left corner stops at the frame", {150, 20}, {{-20, -30}}, "x=0  y=0  w=190  h=50",
         {20, 15, 0, 0, 190, 50, 80, 120}},
        {"the whole hotspot moves and stays inside", {170, 35}, {{270, 35}}, "x=200  y=20  w=40  h=30",
         {20, 15, 200, 20, 240, 50, 80, 120}},
        {"the bubble moves by its body", {80, 120}, {{90, 115}}, nullptr, {20, 15, 150, 20, 190, 50, 90, 115}},
    };
    open();
    ASSERT_EQ(canvas().size(), QSize(kWidth, kHeight)) << "100 %";
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(dragFields(frame(1)), start);
        const std::string title = drag(c.press, c.path);
        if (c.title) EXPECT_EQ(title, c.title);
        else EXPECT_EQ(title.rfind("x=", 0), 0u) << title;
        EXPECT_EQ(dragFields(frame(1)), c.after);
        EXPECT_TRUE(session().changed());
        EXPECT_EQ(canvas().windowTitle().toStdString().find("x="), std::string::npos) << "the frame title is back";
        ASSERT_TRUE(session().undo());
        EXPECT_EQ(dragFields(frame(1)), start) << "one undo puts the whole drag back";
        EXPECT_FALSE(session().undoStack().canUndo());
    }
}

TEST_F(EditorWidgets, ADragWhoseReleaseWasLostStillUndoes) {
    open();
    mouse(QEvent::MouseButtonPress, {22, 17});
    mouse(QEvent::MouseMove, {32, 27}); // pointer at (30, 25); the release never comes
    mouse(QEvent::MouseButtonPress, {32, 27});
    mouse(QEvent::MouseMove, {42, 27});
    mouse(QEvent::MouseButtonRelease, {42, 27});
    EXPECT_EQ(frame(1).pointerX, 40);
    ASSERT_TRUE(session().undo());
    EXPECT_EQ(frame(1).pointerX, 30);
    ASSERT_TRUE(session().undo());
    EXPECT_EQ(dragFields(frame(1))[0], 20) << "the first drag has an undo of its own";
    EXPECT_EQ(frame(1).pointerY, 15);
}

TEST_F(EditorWidgets, APressThatMovesNothingLeavesNoUndo) {
    open();
    drag({22, 17}, {{22, 17}});
    drag({5, 110}, {{30, 100}}); // nothing there
    EXPECT_FALSE(session().undoStack().canUndo());
    EXPECT_FALSE(session().changed());
}

TEST_F(EditorWidgets, AHalfSizeCanvasMapsPressesToFramePixels) {
    open();
    canvas().setPercent(50);
    ASSERT_EQ(canvas().size(), QSize(kWidth / 2, kHeight / 2));
    // The pointer's box is (20, 15)–(27, 22) in the frame, (10, 7)–(13, 11) on the canvas.
    const std::string title = drag({11, 8}, {{21, 13}});
    EXPECT_EQ(title, "x=40  y=25") << "ten canvas pixels are twenty frame pixels";
    EXPECT_EQ(frame(1).pointerX, 40);
    EXPECT_EQ(frame(1).pointerY, 25);
    // Just outside the pointer's box on the canvas is outside it in the frame too.
    session().undo();
    drag({9, 8}, {{21, 13}});
    EXPECT_EQ(frame(1).pointerX, 20);
}

} // namespace
} // namespace tavlo::gui
