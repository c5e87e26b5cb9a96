// "创建选项" on the offscreen platform over a project opened from its file: the dialog shows what
// the project stores, "确定" stores what was changed and "取消" nothing; "创建" (button and menu)
// asks for the options before creating, Ctrl+D does not.
#include "app/gui/editor/creation_options_dialog.h"
#include "movie/project_options.h"
#include "swf/read.h"
#include "tests/app/gui/editor_widgets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>

#include <fstream>
#include <functional>
#include <iterator>
#include <unistd.h>

namespace tavlo::gui {
namespace {

using editor::Command;

// Answers every options dialog that shows with `answer`, which must close it; counts them.
class OptionsWatcher {
public:
    // A modal dialog runs its own event loop, so this 5 ms timer keeps firing while the dialog is
    // open and hands the dialog to `answer_` from inside that loop. The dynamic_cast lets any
    // other modal widget pass untouched. If `answer_` leaves the dialog open, the next tick finds
    // it again, calls `answer_` again and counts it a second time.
    explicit OptionsWatcher(std::function<void(CreationOptionsDialog&)> answer) : answer_(std::move(answer)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* d = dynamic_cast<CreationOptionsDialog*>(QApplication::activeModalWidget())) {
                ++seen_;
                answer_(*d);
            }
        });
        timer_.start(5);
    }
    // Counts timer ticks that found an options dialog, which is one per dialog as long as each
    // answer closes its dialog.
    int seen() const { return seen_; }
    // The timer's lambda reads `answer_` on every tick, so the new answer holds for the next
    // dialog that opens.
    void answerWith(std::function<void(CreationOptionsDialog&)> answer) { answer_ = std::move(answer); }

private:
    QTimer timer_;
    std::function<void(CreationOptionsDialog&)> answer_;
    int seen_ = 0;
};

class CreationOptions : public EditorWidgets {
protected:
    project::Project& project() { return session().project(); }
    // Tests that click a colour button pass a chooser that returns a fixed colour in place of a
    // user's pick. It receives a parent widget and the colour offered first (0xFFFF00 in
    // OkStoresTheChangedOptions).
    std::unique_ptr<CreationOptionsDialog> dialog(CreationOptionsDialog::ColourChooser chooser = {}) {
        return std::make_unique<CreationOptionsDialog>(project(), std::move(chooser));
    }
    // Stores options and a quality choice as an earlier "确定" would have.
    void store(const movie::MovieOptions& o, const movie::QualityChoice& quality) {
        // The quality choice is {preset, colour count, JPEG quality}. In the tests below preset 0
        // is the custom entry, the only one that enables the colour list and the JPEG slider.
        movie::storeMovieOptions(o, project());
        movie::storeQualityChoice(quality, project());
    }
    // Events must be pumped so that the end of the worker's run reaches the window. The 5 ms
    // sleeps keep the loop from spinning, and the 60 s limit returns false so the caller's ASSERT
    // ends the test instead of hanging it.
    bool waitForCreation() {
        QElapsedTimer clock;
        clock.start();
        while (window->creating() && clock.elapsed() < 60000) {
            QApplication::processEvents();
            QThread::msleep(5);
        }
        return !window->creating();
    }
    QPushButton* createButton() {
        // Found by its visible text, so a changed caption makes this record a failure and return
        // null.
        for (QPushButton* b : window->findChildren<QPushButton*>())
            if (b->text() == QString::fromUtf8("创建")) return b;
        ADD_FAILURE() << "no 创建 button";
        return nullptr;
    }
    // The "创建" menu as it opens, and its item whose text begins with `text`.
    QAction* createMenuItem(const char* text) {
        for (QAction* top : window->findChild<QMenuBar*>()->actions()) {
            if (top->text() != QString::fromUtf8("创建") || !top->menu()) continue;
            // The signal is emitted by hand so that the items are as they would be when a user
            // opens the menu, without showing the menu.
            top->menu()->aboutToShow();
            for (QAction* a : top->menu()->actions())
                if (a->text().startsWith(QString::fromUtf8(text))) return a;
        }
        ADD_FAILURE() << "no menu item " << text;
        return nullptr;
    }
    // Whether the movie's main timeline places a bubble sprite ("tb…").
    static bool placesBubble(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        // A missing or unreadable file gives no bytes, and readSwf then fails, so the function
        // returns false.
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const swf::ReadResult r = swf::readSwf(bytes);
        if (!r.ok()) return false;
        for (const swf::Tag& t : r.file.tags)
            if (const auto* p = t.as<swf::PlaceObject2>(); p && p->name && p->name->rfind("tb", 0) == 0) return true;
        return false;
    }
    std::string moviePath() {
        const std::string& p = project().filePath;
        // For "/tmp/demo.tavlo" this gives "/tmp/demo.swf". A path with no '.' makes rfind return
        // npos, so substr keeps the whole path.
        return p.substr(0, p.rfind('.')) + ".swf";
    }
};

TEST_F(CreationOptions, TheDialogShowsWhatTheProjectStores) {
    open();
    {
        SCOPED_TRACE("a new project");
        auto d = dialog();
        EXPECT_TRUE(d->preset(2)->isChecked()) << "true colour at JPEG 90";
        EXPECT_EQ(d->colours()->currentText().toStdString(), "True Color");
        // Both controls stay disabled while a preset is chosen.
        EXPECT_FALSE(d->colours()->isEnabled() || d->jpegQuality()->isEnabled()) << "only with 自定义设置";
        EXPECT_EQ(d->frameRate()->value(), 20) << "the default rate";
        EXPECT_TRUE(d->compress()->isChecked());
        EXPECT_FALSE(d->fadeBubbles()->isChecked() || d->fadeIn()->isChecked() ||
                     d->startButton()->isChecked());
        EXPECT_TRUE(d->showPointer()->isChecked() && d->shadow()->isChecked() &&
                    d->clickFlash()->isChecked());
        EXPECT_FALSE(d->halo()->isChecked());
        EXPECT_FALSE(d->haloColour()->isEnabled() || d->hiddenActivity()->isEnabled())
            << "they need the halo";
    }
    movie::MovieOptions o = movie::movieOptionsOf(project());
    o.frameRate = 15;
    o.compress = false;
    o.zoomInAtStart = o.fadeOutAtEnd = o.fadeBubbles = o.startButton = o.transparentUpdates = true;
    o.pointerHalo = o.showHiddenActivity = true;
    o.pointerShadow = o.clickFlash = false;
    o.clickFlashSize = 20;
    // Custom preset with 256 colours and JPEG 70, so the colour list and the slider become
    // enabled.
    store(o, {0, 256, 70});
    {
        SCOPED_TRACE("stored custom options");
        auto d = dialog();
        EXPECT_TRUE(d->preset(0)->isChecked());
        EXPECT_EQ(d->colours()->currentText().toStdString(), "256");
        EXPECT_EQ(d->jpegQuality()->value(), 70);
        EXPECT_EQ(d->jpegText()->text().toStdString(), "JPEG Picture Quality:  70%");
        EXPECT_TRUE(d->colours()->isEnabled() && d->jpegQuality()->isEnabled());
        EXPECT_EQ(d->frameRate()->value(), 15);
        EXPECT_FALSE(d->compress()->isChecked());
        EXPECT_FALSE(d->fadeIn()->isChecked());
        EXPECT_TRUE(d->zoomIn()->isChecked() && d->fadeOut()->isChecked() && !d->zoomOut()->isChecked());
        EXPECT_TRUE(d->fadeBubbles()->isChecked() && d->startButton()->isChecked() &&
                    d->transparentUpdates()->isChecked());
        EXPECT_TRUE(d->halo()->isChecked() && d->hiddenActivity()->isChecked() &&
                    d->hiddenActivity()->isEnabled());
        EXPECT_FALSE(d->shadow()->isChecked() || d->clickFlash()->isChecked());
        EXPECT_EQ(d->clickFlashSize()->value(), 20);
        // Disabled because click flash is off in the stored options.
        EXPECT_FALSE(d->clickFlashSize()->isEnabled());
    }
    // A count the list does not offer, set by an older file, is shown in its place and kept.
    store(o, {0, 5000, 70});
    auto d = dialog();
    EXPECT_EQ(d->colours()->currentText().toStdString(), "5000");
    const int at = d->colours()->currentIndex();
    EXPECT_EQ(d->colours()->itemText(at - 1).toStdString(), "8192");
    EXPECT_EQ(d->colours()->itemText(at + 1).toStdString(), "4096");
    d->accept();
    EXPECT_EQ(movie::movieOptionsOf(project()).maximumColours, 5000);
}

TEST_F(CreationOptions, OkStoresTheChangedOptions) {
    open();
    const movie::MovieOptions before = movie::movieOptionsOf(project());
    std::uint32_t offered = 0;
    // Records the colour the dialog offers and answers 0x123456, as if the user had picked that
    // colour.
    auto d = dialog([&](QWidget*, std::uint32_t rgb) -> std::optional<std::uint32_t> {
        offered = rgb;
        return 0x123456;
    });
    // Preset 1 stores JPEG 50 and 8192 colours, as the checks below show.
    d->preset(1)->setChecked(true);
    d->frameRate()->setValue(12);
    d->fadeBubbles()->setChecked(true);
    d->transparentUpdates()->setChecked(true);
    d->halo()->setChecked(true);
    ASSERT_TRUE(d->haloColour()->isEnabled());
    d->haloColour()->click();
    EXPECT_EQ(offered, 0xFFFF00u) << "the stored yellow is offered first";
    d->shadow()->setChecked(false);
    d->accept();
    EXPECT_TRUE(d->changedProject());

    const movie::MovieOptions o = movie::movieOptionsOf(project());
    EXPECT_EQ(o.jpegQuality, 50);
    EXPECT_EQ(o.maximumColours, 8192);
    EXPECT_EQ(movie::qualityChoiceOf(project()).preset, 1);
    EXPECT_EQ(o.frameRate, 12);
    EXPECT_TRUE(o.fadeBubbles);
    EXPECT_TRUE(o.transparentUpdates);
    EXPECT_TRUE(o.pointerHalo);
    EXPECT_EQ(o.haloColour, 0x123456u);
    EXPECT_FALSE(o.pointerShadow);
    // What the dialog did not touch is as it was.
    EXPECT_EQ(o.compress, before.compress);
    EXPECT_EQ(o.showPointer, before.showPointer);
    EXPECT_EQ(o.clickFlash, before.clickFlash);
    EXPECT_EQ(o.clickFlashSize, before.clickFlashSize);
    EXPECT_EQ(o.background, before.background);
    EXPECT_EQ(o.buttonColour, before.buttonColour);
    EXPECT_EQ(o.effectColour, before.effectColour);
    EXPECT_EQ(o.chapterList, before.chapterList);
}

// The quality is kept as chosen: a preset leaves the custom values stored for later, and a custom
// choice whose values happen to be a preset's stays custom.
TEST_F(CreationOptions, TheQualityIsKeptAsChosen) {
    open();
    store(movie::movieOptionsOf(project()), {0, 256, 70});
    auto d = dialog();
    d->preset(2)->setChecked(true);
    d->accept();
    // The choice keeps the custom 256 and 70 for later, while the options take preset 2's values:
    // 0 colours (true colour) and JPEG 90.
    EXPECT_EQ(movie::qualityChoiceOf(project()), (movie::QualityChoice{2, 256, 70}));
    EXPECT_EQ(movie::movieOptionsOf(project()).maximumColours, 0);
    EXPECT_EQ(movie::movieOptionsOf(project()).jpegQuality, 90);

    d = dialog();
    EXPECT_EQ(d->colours()->currentText().toStdString(), "256") << "the custom values wait behind the preset";
    d->preset(0)->setChecked(true);
    // Index 0 gives 0 colours, which with JPEG 90 matches preset 2's values. The choice still
    // stays preset 0.
    d->colours()->setCurrentIndex(0);
    d->jpegQuality()->setValue(90);
    d->accept();
    EXPECT_EQ(movie::qualityChoiceOf(project()), (movie::QualityChoice{0, 0, 90}));
    EXPECT_TRUE(dialog()->preset(0)->isChecked());
}

TEST_F(CreationOptions, CancelAndAnUntouchedOkLeaveTheProjectAsItWas) {
    open();
    const project::PublishSettings settings = project().settings;
    const std::uint32_t effectColour = project().defaults.effectColour;
    // The chooser answers red, so the halo colour changes inside the dialog too, and reject must
    // drop that change along with the rest.
    auto d = dialog([](QWidget*, std::uint32_t) -> std::optional<std::uint32_t> { return 0x0000FF; });
    d->preset(0)->setChecked(true);
    d->colours()->setCurrentIndex(3);
    d->frameRate()->setValue(30);
    d->compress()->setChecked(false);
    d->fadeBubbles()->setChecked(true);
    d->zoomOut()->setChecked(true);
    d->showPointer()->setChecked(false);
    d->halo()->setChecked(true);
    d->haloColour()->click();
    d->reject();
    EXPECT_TRUE(project().settings == settings);
    EXPECT_EQ(project().defaults.effectColour, effectColour);

    // "确定" on what the project holds changes nothing: the default rate stays the default.
    d = dialog();
    d->accept();
    EXPECT_FALSE(d->changedProject());
    EXPECT_TRUE(project().settings == settings);
    EXPECT_EQ(project().settings.flashEffects1, 0);
    EXPECT_FALSE(session().changed());
}

TEST_F(CreationOptions, ACustomPageSizeKeepsTheShapeWhenLockedAndIsTheMoviesOutputSize) {
    open();
    const int w = project().frameWidth, h = project().frameHeight;
    auto d = dialog();
    EXPECT_FALSE(d->pageWidth()->isEnabled()) << "only the custom entry takes a size";
    EXPECT_EQ(d->pageWidth()->value(), w) << "the movie's own size is offered";
    // Index 4 is the custom entry; it is read back as pageSize 4 and is the only entry that
    // enables the size fields.
    d->pageSize()->setCurrentIndex(4);
    ASSERT_TRUE(d->pageWidth()->isEnabled() && d->lockAspect()->isEnabled());
    d->lockAspect()->setChecked(true);
    // With the aspect locked, the height follows as lround(h * newWidth / w). For example, a
    // 240×180 frame at width 121 gives lround(90.75) = 91.
    d->pageWidth()->setValue(w / 2 + 1); // odd: made even when the dialog closes
    EXPECT_EQ(d->pageHeight()->value(), int(std::lround(double(h) * (w / 2 + 1) / w)));
    // Setting the height drives the width the other way, by lround(w * newHeight / h).
    d->pageHeight()->setValue(h / 4);
    EXPECT_EQ(d->pageWidth()->value(), int(std::lround(double(w) * (h / 4) / h)));
    d->lockAspect()->setChecked(false);
    // Odd again; on accept it is stored as 300, one lower, as the output width check shows.
    d->pageWidth()->setValue(301);
    EXPECT_EQ(d->pageHeight()->value(), h / 4) << "unlocked, the other stays";
    d->accept();
    const movie::MovieOptions o = movie::movieOptionsOf(project());
    EXPECT_EQ(o.pageSize, 4);
    EXPECT_EQ(o.outputWidth, 300);
    EXPECT_EQ(o.outputHeight, h / 4);
    EXPECT_FALSE(o.lockAspect);

    // Another entry keeps the custom numbers for later but no longer resizes the movie.
    d = dialog();
    EXPECT_EQ(d->pageWidth()->value(), 300);
    // A preset entry: pageWidth keeps the custom 300, and outputWidth 0 means the movie is not
    // resized.
    d->pageSize()->setCurrentIndex(1);
    d->accept();
    const movie::MovieOptions back = movie::movieOptionsOf(project());
    EXPECT_EQ(back.pageSize, 1);
    EXPECT_EQ(back.pageWidth, 300);
    EXPECT_EQ(back.outputWidth, 0);
}

TEST_F(CreationOptions, CreateAsksForTheOptionsFirstAndCtrlDDoesNot) {
    open();
    // Only options dialogs are answered by the watcher, so any other modal box would block the
    // test.
    app->config().hiddenTips += ",viewing"; // the tip after a creation would be a modal box
    // A bubble is laid out with fonts on the creation's worker thread.
    project::FrameNode& first = *project().frameAt(1);
    // A bubble with text and style 0 placed mid-frame, so that placesBubble can confirm the worker
    // laid it out into the movie.
    first.data.bubblePlainText = u"Laid out on the worker";
    first.frame.bubbleStyle = 0;
    first.frame.bubbleX = project().frameWidth / 2;
    first.frame.bubbleY = project().frameHeight / 2;
    first.frame.bubblePointX = -1;
    const std::string movie = moviePath();
    // Created before the clicks, because each click runs the dialog modally and returns only after
    // the watcher has closed it.
    OptionsWatcher watcher([](CreationOptionsDialog& d) { d.reject(); });

    createButton()->click();
    EXPECT_EQ(watcher.seen(), 1);
    EXPECT_FALSE(window->creating()) << "cancelled options create nothing";
    EXPECT_FALSE(session().changed());

    watcher.answerWith([](CreationOptionsDialog& d) {
        d.fadeBubbles()->setChecked(true);
        d.accept();
    });
    // Accepting stores the options and starts the creation without waiting for it, so creating()
    // is already true when click() returns.
    createButton()->click();
    EXPECT_EQ(watcher.seen(), 2);
    EXPECT_TRUE(window->creating());
    EXPECT_TRUE(movie::movieOptionsOf(project()).fadeBubbles) << "stored before the creation starts";
    EXPECT_TRUE(session().changed());
    ASSERT_TRUE(waitForCreation());
    EXPECT_EQ(access(movie.c_str(), F_OK), 0) << movie;
    EXPECT_TRUE(placesBubble(movie)) << "the bubble is not in the movie";
    // Removing the movie lets the Ctrl+D run below prove that it writes a new file.
    ASSERT_EQ(unlink(movie.c_str()), 0);

    window->runCommand(Command::CreateMovie); // what Ctrl+D runs
    EXPECT_TRUE(window->creating());
    // The count stays at 2 because CreateMovie shows no options dialog.
    EXPECT_EQ(watcher.seen(), 2) << "Ctrl+D creates without asking";
    ASSERT_TRUE(waitForCreation());
    EXPECT_EQ(access(movie.c_str(), F_OK), 0);

    watcher.answerWith([](CreationOptionsDialog& d) { d.reject(); });
    QAction* item = createMenuItem("创建演示");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_EQ(watcher.seen(), 3) << "the menu's 创建演示 asks as the button does";
    EXPECT_FALSE(window->creating());

    // The full label includes the tab and its shortcut text.
    QAction* options = createMenuItem("创建选项(&O)...\tAlt+O");
    ASSERT_NE(options, nullptr);
    EXPECT_TRUE(options->isEnabled());
    watcher.answerWith([](CreationOptionsDialog& d) {
        d.frameRate()->setValue(10);
        d.accept();
    });
    options->trigger();
    EXPECT_EQ(watcher.seen(), 4);
    // Accepting stores the new rate but starts no creation.
    EXPECT_FALSE(window->creating()) << "创建选项 alone creates nothing";
    EXPECT_EQ(movie::movieOptionsOf(project()).frameRate, 10);
}

#ifdef TAVLO_ARTIFACTS
// The dialog as a user sees it, over a project with custom quality and the halo on.
TEST_F(CreationOptions, Screenshot) {
    open();
    movie::MovieOptions o = movie::movieOptionsOf(project());
    o.pointerHalo = o.fadeBubbles = true;
    store(o, {0, 256, 70});
    auto d = dialog();
    d->show();
    // Lets the shown dialog lay itself out before it is grabbed.
    QApplication::processEvents();
    // mkpath creates the artifacts folder, parents included, if it is missing.
    QDir().mkpath(TAVLO_ARTIFACTS);
    EXPECT_TRUE(d->grab().save(QString(TAVLO_ARTIFACTS) + "/creation_options.png"));
}
#endif

} // namespace
} // namespace tavlo::gui
