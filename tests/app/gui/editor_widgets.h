#pragma once
// The edit window on the offscreen platform over a project opened from its file, with the window's
// prompts answered from a script: the fixture of the edit window's widget tests.
#include "app/application.h"
#include "app/gui/editor/edit_window.h"
#include "app/gui/editor/frame_canvas.h"
#include "project/open_project.h"
#include "tests/app/gui/test_application.h"
#include "tests/editor/frame_row.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace tavlo::gui {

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

namespace test {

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

} // namespace test
} // namespace tavlo::gui
