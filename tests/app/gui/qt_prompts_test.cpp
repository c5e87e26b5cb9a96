/*
 * Drives QtPrompts from worker threads while the test thread runs Qt events, and answers the
 * dialogs through timers that poll the active modal widget. Each test checks that a question, a
 * size request or a progress window shows up, what it displays, and what the worker gets back. The
 * last test checks ProgressModel's percent and step list without widgets. Every test first calls
 * app() so that the one shared QApplication exists before any prompts or timers are made.
 */
#include "app/gui/progress_model.h"
#include "app/gui/qt_prompts.h"
#include "tests/app/gui/test_application.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace tavlo::gui {
namespace {

QApplication& app() {
    return test::testApplication();
}

// Presses `button` on whatever message box comes up next.
void answerNextBox(QMessageBox::StandardButton button, std::string* seenText = nullptr) {
    // The timer fires every 10 ms and does nothing until a QMessageBox is the active modal widget.
    // It then records the text, closes the box with `button` and deletes itself, so it answers
    // exactly one box.
    auto* timer = new QTimer(&app());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, seenText] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            if (seenText) *seenText = box->text().toStdString();
            box->done(button);
            timer->deleteLater();
        }
    });
    timer->start(10);
}

TEST(QtPrompts, AWorkersQuestionIsAskedOnTheMainThread) {
    app();
    QtPrompts prompts;
    std::string seen;
    answerNextBox(QMessageBox::No, &seen);
    // Starts as Cancel, so the expected No can only have come from the box.
    Answer got = Answer::Cancel;
    // The worker blocks inside question() until the main thread has shown and answered the box.
    std::thread worker([&] {
        got = prompts.question("保存当前 Tavlo 设置为默认值 ?    ", "保存自定义默认值...",
                               Buttons::YesNoCancel, Icon::Question, Answer::Yes);
        // Queued, so the quit runs in the main thread's loop and exec() returns only after the
        // answer.
        QMetaObject::invokeMethod(
            &app(), [] { QApplication::quit(); }, Qt::QueuedConnection);
    });
    app().exec();
    worker.join();
    EXPECT_EQ(got, Answer::No);
    EXPECT_EQ(seen, "保存当前 Tavlo 设置为默认值 ?    ");
}

// Hands whatever dialog comes up next to `act`.
void actOnNextDialog(std::function<void(QDialog*)> act) {
    // Same polling as answerNextBox, but for any QDialog. The timer is scheduled for deletion
    // before `act` runs, so it hands over only the first dialog.
    auto* timer = new QTimer(&app());
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

// A typed width of 0 means Cancel. 70000 and -5 show the spin boxes clamping to 65535 and 1.
TEST(QtPrompts, ASizeIsAskedOnTheMainThreadInTwoBoundedSpinBoxes) {
    app();
    QtPrompts prompts;
    struct Case {
        const char* what;
        int width, height; // typed; 0 = Cancel
        std::optional<std::pair<int, int>> answer;
    } cases[] = {
        {"confirmed", 64, 48, std::make_pair(64, 48)},
        {"changed", 800, 600, std::make_pair(800, 600)},
        {"beyond the range", 70000, -5, std::make_pair(65535, 1)},
        {"cancelled", 0, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString title;
        int proposedWidth = 0, proposedHeight = 0;
        actOnNextDialog([&](QDialog* dialog) {
            title = dialog->windowTitle();
            // The spin boxes are found by their object names. If one is missing the dialog is
            // rejected, so the worker returns and the test fails instead of hanging.
            auto* width = dialog->findChild<QSpinBox*>("width");
            auto* height = dialog->findChild<QSpinBox*>("height");
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            if (!width || !height || !buttons) return dialog->reject();
            proposedWidth = width->value();
            proposedHeight = height->value();
            if (c.width == 0) return buttons->button(QDialogButtonBox::Cancel)->click();
            width->setValue(c.width);
            height->setValue(c.height);
            buttons->button(QDialogButtonBox::Ok)->click();
        });
        // Starts at (-1, -1), so a nullopt result can only come from Cancel.
        std::optional<std::pair<int, int>> got{std::make_pair(-1, -1)};
        // Atomic, because the worker writes it while the main thread polls it.
        std::atomic<bool> done{false};
        std::thread worker([&] {
            got = prompts.askSize("输入目标屏幕大小...", 64, 48);
            done = true;
        });
        // Not exec(): a dialog closing as the last window would end it before the next case.
        while (!done) QApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(2);
        worker.join();
        EXPECT_EQ(title.toStdString(), "输入目标屏幕大小...");
        // The dialog must open with the proposed size passed to askSize.
        EXPECT_EQ(proposedWidth, 64);
        EXPECT_EQ(proposedHeight, 48);
        EXPECT_EQ(got, c.answer);
    }
}

TEST(QtPrompts, ProgressWindowShowsStepsAndItsCancelReachesTheWorker) {
    app();
    QtPrompts prompts;
    // Made on the main thread. The worker's step and setPercent calls reach the window only
    // through events, hence the polling loop below, up to 50 times.
    auto progress = prompts.progress("Finishing video compression");
    std::thread worker([&] {
        progress->step("Compressing frames");
        progress->setPercent(40);
    });
    worker.join();
    QPushButton* cancel = nullptr;
    QLabel* lines = nullptr;
    for (int i = 0; i < 50 && !cancel; ++i) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Finishing video compression") {
                // The window's first push button is taken as Cancel, and its first label as the
                // step lines.
                cancel = w->findChild<QPushButton*>();
                lines = w->findChild<QLabel*>();
            }
    }
    ASSERT_NE(cancel, nullptr) << "the progress window did not appear";
    EXPECT_EQ(lines->text().toStdString(), "Compressing frames");
    EXPECT_FALSE(progress->cancelled());
    cancel->click();
    // cancelled() turns true right after the click, with no further event processing.
    EXPECT_TRUE(progress->cancelled());
    progress.reset(); // the worker is done: the window goes
    for (int i = 0; i < 30; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20), QThread::msleep(5);
    // Flushes pending deleteLater deletions so that the closed window is really gone from the
    // top-level list.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_NE(w->windowTitle(), "Finishing video compression");
}

TEST(ProgressModel, PercentIsBoundedAndStepsAccumulate) {
    ProgressModel m("t");
    m.step("a");
    // Out-of-range values are bounded: -3 reads back as 0 and 99 is kept. The steps "a" and "b"
    // are kept in order.
    m.setPercent(150);
    m.step("b");
    m.setPercent(-3);
    EXPECT_EQ(m.view().percent, 0);
    m.setPercent(99);
    EXPECT_EQ(m.view().percent, 99);
    EXPECT_EQ(m.view().lines, (std::vector<std::string>{"a", "b"}));
}

} // namespace
} // namespace tavlo::gui
