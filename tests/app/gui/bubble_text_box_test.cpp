// The bubble text editor of the edit window on the offscreen platform: what is typed reaches the
// frame with the lines as the box wrapped them and undoes as one edit; the placeholder gives way
// to the first key; Ctrl+J, Ctrl+W and the edge drag change the bubble as one edit each; the font
// dialog changes the bubble while it is open and puts it back on cancel.
#include "app/gui/editor/bubble_font_dialog.h"
#include "app/gui/editor/bubble_text_box.h"
#include "editor/bubble_styles.h"
#include "editor/bubble_text.h"
#include "tests/app/gui/editor_widgets.h"

#include "render/bubble_layout.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QKeyEvent>
#include <QSpinBox>
#include <cstring>

namespace tavlo::gui {
namespace {

using editor::Command;

class BubbleTextWidgets : public EditorWidgets {
protected:
    BubbleTextBox& box() { return window->textBox(); }
    QTextEdit& edit() { return box().box(); }
    void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier, const QString& text = {}) {
        QKeyEvent press(QEvent::KeyPress, k, mods, text);
        QApplication::sendEvent(&edit(), &press);
        QKeyEvent release(QEvent::KeyRelease, k, mods, text);
        QApplication::sendEvent(&edit(), &release);
    }
    void type(const QString& text) {
        for (QChar c : text) key(c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - 'A') : Qt::Key_Space, {}, c);
    }
    std::u16string plain(int number) {
        const auto& t = session().project().frameAt(number)->data.bubblePlainText;
        return t ? *t : u"(none)";
    }
    std::vector<std::u16string> storedLines(int number) {
        const auto& d = session().project().frameAt(number)->data;
        return editor::decodeBubbleLines(d.bubbleText.value_or(u""), d.bubblePlainText.value_or(u"")).lines;
    }
};

TEST_F(BubbleTextWidgets, TypingReachesTheFrameAndUndoesAsOneEdit) {
    open();
    window->goTo(2);
    EXPECT_TRUE(box().showsPlaceholder());
    EXPECT_NE(edit().toPlainText().indexOf(QString::fromUtf8("点击拖动边框调整宽度")), -1)
        << "the first placeholder shows how to set the width";
    type("Hi there");
    EXPECT_FALSE(box().showsPlaceholder());
    EXPECT_EQ(plain(2), u"Hi there") << "the first key replaced the placeholder";
    EXPECT_EQ(storedLines(2), std::vector<std::u16string>{u"Hi there"});
    EXPECT_EQ(session().project().frameAt(2)->data.bubbleText, editor::encodeBubbleLines({u"Hi there"}));
    EXPECT_EQ(frame(2).bubbleStyle, 0) << "a first text takes the current style";

    // Enter makes a second line; moving on puts the typing on the undo list as one edit.
    key(Qt::Key_Return, {}, "\r");
    type("you");
    EXPECT_EQ(plain(2), u"Hi there\r\nyou");
    EXPECT_EQ(storedLines(2), (std::vector<std::u16string>{u"Hi there", u"you"}));
    window->runCommand(Command::NextFrame);
    EXPECT_EQ(session().undoStack().undoName(), "文本");
    EXPECT_EQ(edit().toPlainText(), QString::fromUtf8("此处输入气泡文本...")) << "later placeholders are short";
    window->runCommand(Command::Undo);
    EXPECT_EQ(plain(2), u"(none)") << "one undo takes the whole typing back";
    window->runCommand(Command::Redo);
    EXPECT_EQ(plain(2), u"Hi there\r\nyou");

    // Emptying the box removes the bubble.
    window->goTo(2);
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_Delete);
    EXPECT_EQ(plain(2), u"(none)");
    EXPECT_FALSE(session().project().frameAt(2)->data.bubbleText.has_value());
}

TEST_F(BubbleTextWidgets, AlignmentWrapAndWidthAreOneEditEach) {
    open();
    window->goTo(1); // "Hello bubble"
    key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(frame(1).bubbleAlign, 1) << "centre → left";
    EXPECT_EQ(session().undoStack().undoName(), "左");
    key(Qt::Key_J, Qt::ControlModifier);
    key(Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(frame(1).bubbleAlign, 0) << "left → right → centre";
    EXPECT_EQ(edit().document()->defaultTextOption().alignment(), Qt::AlignHCenter);

    // A narrow box wraps the words onto lines of their own; without wrap they are one line again.
    const int full = box().box().width();
    QPoint edge(edit().width() - 3, 10);
    auto mouse = [&](QEvent::Type type, QPoint at) {
        QWidget* vp = edit().viewport();
        const QPoint local = vp->mapFrom(&edit(), at);
        QMouseEvent e(type, QPointF(local), QPointF(vp->mapToGlobal(local)), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &e);
    };
    mouse(QEvent::MouseButtonPress, edge);
    mouse(QEvent::MouseMove, edge - QPoint(full, 0)); // far past the narrowest width
    mouse(QEvent::MouseButtonRelease, edge - QPoint(full, 0));
    EXPECT_EQ(edit().width(), 40) << "never narrower than 40 pixels";
    EXPECT_GT(frame(1).bubbleWidth, 0);
    EXPECT_LT(frame(1).bubbleWidth, 10000);
    EXPECT_GT(storedLines(1).size(), 1u) << "the narrow box wrapped the text";
    key(Qt::Key_W, Qt::ControlModifier);
    EXPECT_TRUE(frame(1).bubbleWordWrap) << "word wrap is off";
    EXPECT_EQ(storedLines(1), std::vector<std::u16string>{u"Hello bubble"});
    window->runCommand(Command::Undo);
    EXPECT_FALSE(frame(1).bubbleWordWrap);
    EXPECT_GT(storedLines(1).size(), 1u);
    window->runCommand(Command::Undo);
    EXPECT_EQ(storedLines(1), std::vector<std::u16string>{u"Hello bubble"}) << "the width drag undone";
}

TEST_F(BubbleTextWidgets, TheFontDialogShowsChoicesAndCancelPutsAllBack) {
    open();
    project::Project& p = session().project();
    project::FrameNode& f = *p.frameAt(1);
    const project::Frame before = f.frame;
    const auto fontBefore = f.data.bubbleFont;
    auto colours = editor::initialCustomColours();
    int redraws = 0;
    BubbleFontDialog::Hooks hooks;
    hooks.changed = [&] { ++redraws; };
    {
        BubbleFontDialog dialog(p, f, colours, hooks);
        dialog.bold()->setChecked(true);
        dialog.shadow()->setChecked(true);
        dialog.pixels()->setValue(30);
        ASSERT_TRUE(f.data.bubbleFont.has_value());
        EXPECT_EQ(f.data.bubbleFont->weight, 700) << "the bubble shows the choice at once";
        EXPECT_EQ(f.data.bubbleFont->height, -30);
        EXPECT_EQ(f.frame.bubbleShadow, 1);
        EXPECT_GE(redraws, 3);
        dialog.reject();
    }
    EXPECT_EQ(std::memcmp(&f.frame, &before, sizeof before), 0) << "cancel puts the record back";
    EXPECT_EQ(f.data.bubbleFont, fontBefore);

    // "确定" with "将此作为默认字体": the style keeps the look; the project's font follows.
    BubbleFontDialog dialog(p, f, colours, hooks);
    dialog.bold()->setChecked(true);
    dialog.underline()->setChecked(true);
    dialog.makeDefault()->setChecked(true);
    dialog.accept();
    EXPECT_EQ(p.defaults.bubbleFont.weight, 700);
    EXPECT_EQ(p.defaults.bubbleUnderline, 1);
    // The fixture's bubble has no style of its own: it draws as the first one.
    const project::BubbleStyle& style = p.bubbleStyles[0];
    EXPECT_TRUE(style.customised);
    EXPECT_EQ(style.font, *f.data.bubbleFont);
    EXPECT_EQ(style.underline, 1);
    EXPECT_EQ(f.data.bubbleFont->underline, 0) << "the font's own underline stays off";
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// Preview plays a bubble's fade entrance on the canvas: drawn at first nearly transparent, then
// between the picture and the bubble colour, then solid once its half second is over.
TEST_F(EditorWidgets, PreviewFadesABubbleIn) {
    open();
    project::Project& p = session().project();
    project::FrameNode& f = *p.frameAt(1);
    project::BubbleAnimation fade;
    fade.slideHorizontalIn = 0;
    fade.fadeIn = 1;
    fade.entranceDuration = 50;
    f.data.bubbleAnimation = fade;
    f.frame.bubbleAnimated = 1;
    f.frame.bubbleBackColour = 0x0000FF; // red, as 0x00BBGGRR
    const QRect shape = render::layoutBubble(p, f, render::CanvasScale{}).shapeRect;
    const QPoint probe(shape.left() + 3, shape.center().y());
    auto redness = [&] {
        const QRgb c = canvas().composed().pixel(probe);
        return qRed(c) - (qGreen(c) + qBlue(c)) / 2;
    };
    canvas().showFrame();
    const int atRest = redness();
    ASSERT_GT(atRest, 200) << "the bubble at rest is red";

    QElapsedTimer clock;
    window->runCommand(Command::Preview);
    clock.start();
    auto runUntil = [&](int ms) {
        while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
    };
    const int first = redness();
    runUntil(250);
    const int middle = redness();
    runUntil(700);
    const int last = redness();
    EXPECT_LT(first, atRest / 3) << "the entrance starts nearly transparent";
    EXPECT_GT(middle, first);
    EXPECT_LT(middle, atRest);
    EXPECT_GT(last, atRest - 10) << "the entrance ends solid";
    window->runCommand(Command::StopPreview);
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// Preview: the bubble's back button goes to the last earlier frame with a bubble, the forward
// button to the next frame.
TEST_F(EditorWidgets, TheBubblesNavigationButtonsStepThePreview) {
    open();
    project::Project& p = session().project();
    project::FrameNode& f = *p.frameAt(3);
    f.data.bubblePlainText = u"Next step here";
    f.data.bubbleText = std::u16string{char16_t(8001), char16_t(0)};
    f.frame.bubbleX = 120;
    f.frame.bubbleY = 90;
    f.frame.bubblePointX = -1;
    f.frame.bubbleStyle = 0;
    f.frame.bubbleNavigation = 1;
    const render::BubbleLayout layout = render::layoutBubble(p, f, render::CanvasScale{});
    ASSERT_FALSE(layout.backButton.isEmpty()) << "frame 1 has a bubble: the back button shows";
    ASSERT_FALSE(layout.forwardButton.isEmpty());
    for (const auto& [button, number] : {std::pair{layout.backButton, 1}, std::pair{layout.forwardButton, 4}}) {
        window->goTo(3);
        window->runCommand(Command::Preview);
        mouse(QEvent::MouseButtonPress, button.center());
        mouse(QEvent::MouseButtonRelease, button.center());
        EXPECT_EQ(currentNumber(), number);
        window->runCommand(Command::StopPreview);
    }
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// "添加语言(&A)..." asks for the name in "输入新语言"; a name given twice is added once; Alt+L
// makes it current and the window title names it.
TEST_F(EditorWidgets, ALanguageAddedByNameBecomesCurrentWithAltL) {
    open();
    auto answer = [&](const QString& name) {
        QTimer::singleShot(0, [name] {
            if (auto* d = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                EXPECT_EQ(d->windowTitle(), QString::fromUtf8("输入新语言"));
                d->setTextValue(name);
                d->accept();
            }
        });
        window->runCommand(Command::AddLanguage);
    };
    answer("Deutsch");
    answer("Deutsch");
    EXPECT_EQ(session().project().languages().names, std::vector<std::string>{"Deutsch"});
    window->runCommand(Command::PreviousLanguage);
    EXPECT_EQ(session().project().languages().current, 1);
    EXPECT_EQ(window->windowTitle().toStdString().rfind("[Deutsch] ", 0), 0u) << window->windowTitle().toStdString();
    window->runCommand(Command::PreviousLanguage);
    EXPECT_EQ(session().project().languages().current, 0);
}

} // namespace
} // namespace tavlo::gui
