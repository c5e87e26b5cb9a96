// Hotspots, zoom and chapters from the edit window on the offscreen platform: Alt+H and the "热点"
// box add and remove the hotspot (a stopping hotspot shows "停止"), Alt+X twice switches the zoom
// off again, Alt+K asks for the target screen first, and "编辑章节标题" stores a heading with its tip.
#include "app/gui/editor/annotation_groups.h"
#include "app/gui/editor/bubble_style_dialog.h"
#include "app/gui/editor/chapter_dialog.h"
#include "app/gui/editor/chapter_style_dialog.h"
#include "app/gui/editor/zoom_dialogs.h"
#include "editor/bubble_styles.h"
#include "editor/chapter_commands.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "tests/app/gui/editor_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QSpinBox>

#include <cstring>
#include <set>

namespace tavlo::gui {
namespace {

using editor::Command;
using test::BoxWatcher;

// Runs `answer` on the next modal dialog of type D as soon as it shows.
template <class D>
void onNextDialog(std::function<void(D&)> answer) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* d = dynamic_cast<D*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*d);
        }
    });
    timer->start(5);
}

TEST_F(EditorWidgets, AltHAddsAStoppingHotspotAndTheBoxTakesItAway) {
    open();
    window->goTo(2);
    window->runCommand(Command::Hotspot);
    EXPECT_TRUE(frame(2).hotspotOn);
    EXPECT_EQ(frame(2).displayTime, 0) << "a hotspot that waits for its click stops the frame";
    EXPECT_EQ(text("displayTime"), "停止");
    EXPECT_TRUE(child<QCheckBox>("hotspotBox")->isChecked());
    EXPECT_EQ(session().undoStack().undoName(), "添加热点");
    child<QCheckBox>("hotspotBox")->click();
    EXPECT_FALSE(frame(2).hotspotOn);
    EXPECT_EQ(frame(2).displayTime, 100) << "the time comes back";
    EXPECT_EQ(session().undoStack().undoName(), "移除热点");
    window->runCommand(Command::Undo);
    EXPECT_TRUE(frame(2).hotspotOn);
}

// A hotspot sized by hand on the canvas is the one the next new hotspot takes.
TEST_F(EditorWidgets, ANewHotspotTakesTheRectangleLastSizedByHand) {
    open();
    drag({190, 35}, {{210, 35}}); // frame 1's hotspot: its right edge out to 210
    ASSERT_EQ(frame(1).hotspotRect[2], 210);
    window->goTo(2);
    window->runCommand(Command::Hotspot);
    ASSERT_TRUE(frame(2).hotspotOn);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame(2).hotspotRect[i], frame(1).hotspotRect[i]) << "side " << i;
}

TEST_F(EditorWidgets, ZoomCommandsSwitchAndAskForTheTargetScreen) {
    open();
    window->goTo(2);
    window->runCommand(Command::ZoomToArea);
    EXPECT_EQ(frame(2).frameEffect, project::kZoomToAreaEffect);
    EXPECT_EQ(session().undoStack().undoName(), "缩放为区域");
    window->runCommand(Command::ZoomToArea);
    EXPECT_NE(frame(2).frameEffect, project::kZoomToAreaEffect) << "a second Alt+X switches the zoom off";

    // Alt+K on a project whose export size is still the movie's asks for the screen first.
    ASSERT_TRUE(editor::needsTargetScreenSize(session().project()));
    onNextDialog<TargetSizeDialog>([](TargetSizeDialog& d) {
        d.horizontal()->setValue(120);
        d.vertical()->setValue(90);
        d.accept();
    });
    window->runCommand(Command::TrackMouse);
    EXPECT_EQ(editor::exportSizeOf(session().project()), (editor::ExportSize{120, 90}));
    EXPECT_EQ(frame(2).frameEffect, project::kZoomToAreaEffect);
    EXPECT_EQ(frame(2).zoomRect[2] - frame(2).zoomRect[0], 120) << "the zoom takes the screen's size";
}

TEST_F(EditorWidgets, AChapterHeadingIsStoredWithItsTipAndFound) {
    open();
    window->goTo(3);
    BoxWatcher tips; // the one-time tip about the chapter index
    onNextDialog<ChapterDialog>([](ChapterDialog& d) {
        d.title()->setText("Intro");
        d.accept();
    });
    window->runCommand(Command::Chapter);
    EXPECT_EQ(editor::chapterTitleOf(*session().project().frameAt(3)), u"Intro");
    EXPECT_EQ(session().undoStack().undoName(), "添加章节");
    if (!editor::chapterIndexOn(session().project())) {
        EXPECT_NE(tips.seen().find("chapter index"), std::string::npos) << "seen: " << tips.seen();
    }
    window->goTo(1);
    window->runCommand(Command::NextChapter);
    EXPECT_EQ(currentNumber(), 3);

    // An empty heading removes the chapter.
    onNextDialog<ChapterDialog>([](ChapterDialog& d) {
        d.title()->clear();
        d.accept();
    });
    window->runCommand(Command::Chapter);
    EXPECT_EQ(editor::chapterTitleOf(*session().project().frameAt(3)), u"");
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// "专业风格"'s hotspot and frame groups change the frame as the user chooses: the kind, a go-to
// frame, a link (a script link refused with the policy's message, a web page taken) and the frame
// effect; cancel puts the frame back with its texts.
TEST_F(EditorWidgets, TheProfessionalStyleGroupsEditHotspotAndEffectAndCancelRestores) {
    open();
    project::Project& p = session().project();
    project::FrameNode& f = *p.frameAt(1); // has a hotspot
    const project::Frame before = f.frame;
    const editor::FrameTexts textsBefore = editor::textsOf(f);
    auto colours = editor::initialCustomColours();
    BubbleStyleDialog::Hooks hooks;
    hooks.prompts = &prompts;
    BubbleStyleDialog dialog(p, f, editor::ReadingSettings{}, colours, hooks, BubbleStyleDialog::Form::Professional);
    HotspotGroup* group = nullptr;
    FrameEffectGroup* effects = nullptr;
    for (QGroupBox* g : dialog.findChildren<QGroupBox*>()) {
        if (!group) group = dynamic_cast<HotspotGroup*>(g);
        if (!effects) effects = dynamic_cast<FrameEffectGroup*>(g);
    }
    ASSERT_TRUE(group && effects);

    group->kinds()->setCurrentRow(project::kRectangleHotspot);
    EXPECT_EQ(f.frame.hotspotStyle, project::kRectangleHotspot);
    group->goToFrame()->setValue(5);
    group->goTo()->setChecked(true);
    EXPECT_TRUE(f.frame.hotspotGoTo);
    EXPECT_EQ(f.frame.hotspotGoToFrame, 5);

    group->link()->setChecked(true);
    group->url()->setText("javascript:alert(1)");
    emit group->url()->editingFinished();
    ASSERT_FALSE(prompts.script.messages().empty());
    EXPECT_NE(prompts.script.messages().back().find("is refused"), std::string::npos);
    EXPECT_FALSE(f.data.hotspotUrl.has_value() && *f.data.hotspotUrl == "javascript:alert(1)");
    EXPECT_EQ(group->url()->text(), "javascript:alert(1)") << "what was typed stays to be mended";
    group->url()->setText("https://example.org/");
    emit group->url()->editingFinished();
    ASSERT_TRUE(f.data.hotspotUrl.has_value());
    EXPECT_EQ(*f.data.hotspotUrl, "https://example.org/");

    effects->effects()->setCurrentIndex(project::kFadeInEffect);
    EXPECT_EQ(f.frame.frameEffect, project::kFadeInEffect);
    EXPECT_TRUE(dialog.changedSomething());

    dialog.reject();
    EXPECT_EQ(std::memcmp(&f.frame, &before, sizeof before), 0) << "cancel puts the record back";
    EXPECT_EQ(editor::textsOf(f), textsBefore) << "and the link";
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// Preview plays a frame's "淡入": the frame emerges from the project's effect colour over its
// effect time.
TEST_F(EditorWidgets, PreviewPlaysTheFadeInOfAFrame) {
    open();
    window->goTo(2);
    frame(2).frameEffect = project::kFadeInEffect;
    frame(2).frameEffectTime = 50; // half a second
    session().project().defaults.effectColour = project::rgb(255, 0, 0);
    canvas().showFrame();
    const QPoint probe(kWidth / 2, kHeight - 10);
    const int atRest = qGray(canvas().composed().pixel(probe));
    ASSERT_GT(atRest, 100) << "the probe needs a light picture";
    QElapsedTimer clock;
    window->runCommand(Command::Preview);
    clock.start();
    const QRgb first = canvas().composed().pixel(probe);
    while (clock.elapsed() < 800) QApplication::processEvents(QEventLoop::AllEvents, 5);
    const int last = qGray(canvas().composed().pixel(probe));
    window->runCommand(Command::StopPreview);
    EXPECT_GT(qRed(first), 200) << "the fade starts from the effect colour";
    EXPECT_LT(qGreen(first), atRest / 4);
    EXPECT_NEAR(last, atRest, 3) << "and ends on the frame";
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// "章节设置" edits the project's heading style as the user chooses; "开始时最小化" waits while the
// list shows outside; cancel puts the style back.
TEST_F(EditorWidgets, TheChapterStyleDialogEditsTheHeadingStyleAndCancelRestores) {
    open();
    project::Project& p = session().project();
    const project::ChapterHeadingStyle before = project::chapterHeadingStyle(p);
    auto colours = editor::initialCustomColours();
    int redraws = 0;
    ChapterStyleDialog dialog(p, colours, [&] { ++redraws; });
    dialog.bold()->setChecked(true);
    ASSERT_TRUE(project::chapterHeadingStyle(p).font.has_value());
    EXPECT_EQ(project::chapterHeadingStyle(p).font->weight, 700);
    dialog.showOutside()->setChecked(true);
    EXPECT_TRUE(project::chapterHeadingStyle(p).showOutside);
    EXPECT_FALSE(dialog.startMinimised()->isEnabled());
    EXPECT_GE(redraws, 2);
    dialog.reject();
    EXPECT_EQ(project::chapterHeadingStyle(p), before);
}

} // namespace
} // namespace tavlo::gui

namespace tavlo::gui {
namespace {

// Tab reaches every button of "风格" ("确定", "专业...", "取消", ...).
TEST_F(EditorWidgets, TabReachesEveryButtonOfTheStyleDialog) {
    open();
    auto colours = editor::initialCustomColours();
    BubbleStyleDialog::Hooks hooks;
    hooks.prompts = &prompts;
    BubbleStyleDialog dialog(session().project(), *session().project().frameAt(1), editor::ReadingSettings{}, colours,
                             hooks, BubbleStyleDialog::Form::Short);
    dialog.show();
    dialog.activateWindow();
    QApplication::processEvents();
    // Tab pressed round the dialog, as a keyboard user goes.
    std::set<QString> reached;
    for (int i = 0; i < 40; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (auto* b = qobject_cast<QPushButton*>(focus)) reached.insert(b->text());
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(focus, &tab);
    }
    for (const char* text : {"确定", "取消", "专业...", "恢复(&R)", "隐藏(&H)"})
        EXPECT_TRUE(reached.count(QString::fromUtf8(text))) << text;
}

} // namespace
} // namespace tavlo::gui
