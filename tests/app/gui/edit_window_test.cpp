// The edit window and the frame canvas on the offscreen platform, on a project opened from its
// file: commands step the frame and the controls follow; mouse drags on the canvas move the
// pointer, the hotspot and the bubble within their limits, one undo puts a drag back, and a press
// on a half-size canvas lands on the right frame pixel.
#include "app/application.h"
#include "app/gui/editor/edit_window.h"
#include "app/gui/editor/frame_canvas.h"
#include "project/open_project.h"
#include "project/project_file.h"
#include "tests/app/gui/test_application.h"
#include "tests/editor/frame_row.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>

namespace tavlo::gui {
namespace {

using editor::Command;

// The window's prompts answered from a script instead of dialogs.
class ScriptedPrompts : public QtPrompts {
public:
    test::RecordingPrompts script;
    void message(const std::string& t, const std::string& title, Icon i) override { script.message(t, title, i); }
    Answer question(const std::string& t, const std::string& title, Buttons b, Icon i, Answer fallback) override {
        return script.question(t, title, b, i, fallback);
    }
    std::unique_ptr<Progress> progress(const std::string& title) override { return script.progress(title); }
    std::optional<std::string> chooseFile(const FileChoice& c) override { return script.chooseFile(c); }
    std::optional<std::pair<int, int>> askSize(const std::string& t, int w, int h) override {
        return script.askSize(t, w, h);
    }
};

constexpr int kWidth = 240, kHeight = 180;
constexpr int kPointerSize = 8; // the pointer table's shapes are 8 × 8

// Eight frames of 1 s from `pattern` (frame_row.h letters); frame 1 carries a pointer at (20, 15),
// a hotspot (150, 20)–(190, 50) and a bubble centred on (80, 120).
class EditorWidgets : public ::testing::Test {
protected:
    void SetUp() override { test::testApplication(); }
    void TearDown() override {
        window.reset();
        opened.close();
    }

    void open(const std::string& pattern = "........") {
        mkdir(home.path("work").c_str(), 0755);
        project::Project recorded;
        const std::string path =
            test::savedRecording(home.path("work"), recorded, int(pattern.size()), false, kWidth, kHeight);
        ASSERT_FALSE(path.empty());
        ASSERT_TRUE(opened.open(prompts.script, path));
        project::Project& p = opened.project();
        opened.decoder().pause();
        for (std::size_t i = 0; i < pattern.size(); ++i) {
            project::FrameNode& f = *p.frames()[i];
            test::giveFrame(f, pattern[i]);
            f.frame.displayTime = f.frame.recordedTime = 100;
        }
        p.pointerShapes.present = true;
        p.pointerShapes.width = p.pointerShapes.height = kPointerSize;
        p.pointerShapes.shapes = {project::PointerShape{7, 0, 0, std::vector<std::uint32_t>(64, 0x00000000u), false, 0}};
        project::Frame& first = p.frames()[0]->frame;
        first.pointerHandle = 7;
        first.pointerShapeGroup = 0;
        first.pointerX = 20;
        first.pointerY = 15;
        first.hotspotOn = 1;
        const std::int32_t hotspot[4] = {150, 20, 190, 50};
        std::copy(hotspot, hotspot + 4, first.hotspotRect);
        p.frames()[0]->data.bubbleText = u"Hello bubble";
        p.frames()[0]->data.bubblePlainText = u"Hello bubble";
        first.bubbleX = 80;
        first.bubbleY = 120;
        first.bubblePointX = -1;
        opened.decoder().resume();

        app = std::make_unique<Application>(Paths(home.environment()), prompts.script);
        app->config().hiddenTips = "canvas"; // the first press's tip would be a modal box
        window = std::make_unique<EditWindow>(*app, prompts, opened, EditWindow::Hooks{});
        window->show();
    }

    editor::EditSession& session() { return window->session(); }
    FrameCanvas& canvas() { return window->canvas(); }
    project::Frame& frame(int number) { return session().project().frameAt(number)->frame; }
    int currentNumber() { return session().currentIndex() + 1; }
    template <class W>
    W* child(const char* name) {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string text(const char* name) {
        if (auto* l = window->findChild<QLabel*>(name)) return l->text().toStdString();
        if (auto* e = window->findChild<QLineEdit*>(name)) return e->text().toStdString();
        if (auto* t = window->findChild<QTextEdit*>(name)) return t->toPlainText().toStdString();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    bool deleteBoxChecked() { return child<QPushButton>("deleteBox")->isChecked(); }

    // Mouse events as the window system sends them, at widget pixels of the canvas.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, QPointF(at), QPointF(canvas().mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QApplication::sendEvent(&canvas(), &e);
    }
    // Press, move through `path` (the title is read after the last move), release.
    std::string drag(QPoint from, const std::vector<QPoint>& path) {
        mouse(QEvent::MouseButtonPress, from);
        for (QPoint at : path) mouse(QEvent::MouseMove, at);
        const std::string title = canvas().windowTitle().toStdString();
        mouse(QEvent::MouseButtonRelease, path.back());
        return title;
    }

    test::TempHome home;
    ScriptedPrompts prompts;
    project::OpenProject opened;
    std::unique_ptr<Application> app;
    std::unique_ptr<EditWindow> window;
};

TEST_F(EditorWidgets, CommandsStepTheFrameAndTheControlsFollow) {
    open("....E...");
    EXPECT_EQ(text("frameLabel"), "帧 # 1   0.00 秒");
    EXPECT_EQ(text("displayTime"), "100");

    window->runCommand(Command::NextFrame);
    EXPECT_EQ(currentNumber(), 2);
    EXPECT_EQ(text("frameLabel"), "帧 # 2   1.00 秒");
    EXPECT_EQ(text("bubbleText"), "");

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

// Answers the next message box with OK and keeps its text.
class BoxWatcher {
public:
    BoxWatcher() {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen_ = box->text().toStdString();
                box->done(QMessageBox::Ok);
            }
        });
        timer_.start(10);
    }
    const std::string& seen() const { return seen_; }

private:
    QTimer timer_;
    std::string seen_;
};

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
