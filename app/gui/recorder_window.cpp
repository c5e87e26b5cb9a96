/*
 * The recorder's main window. It opens the X11 screen, builds a RecorderModel from its monitors,
 * and runs three phases. While idle, the controls and capture frame follow the model. While
 * recording, a RecordingControl is ticked by a single-shot timer and driven by hot keys, the tray
 * icon and a control socket. While editing, this window hides and an EditWindow over the opened
 * project takes over until its closed hook runs. control_ and project_ exist only while recording
 * and editor_ only while editing; prompts are re-parented to whichever window is showing.
 */
#include "app/gui/recorder_window.h"

#include "app/gui/editor/edit_window.h"
#include "app/gui/finish_dialog.h"
#include "app/gui/recording_options_dialog.h"
#include "app/gui/tavlo_application.h"
#include "app/project_loading.h"
#include "core/file_util.h"
#include "movie/publish_file.h"
#include "platform/disk_space.h"
#include "platform/restart.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_pointer.h"
#include "platform/x11/x11_screen.h"
#include "project/project_file.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSystemTrayIcon>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <thread>
#include <unistd.h>
#include <utility>

namespace tavlo::gui {

namespace {

// The first line of the failed-load question; the recovery it offers comes with recovery itself.
constexpr const char* kCannotOpenProject = "Unable to open Tavlo project file.    ";

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
// Mirrors frame_.onChanged, which builds right as left + width, so a rectangle survives the round
// trip unchanged.
QRect qrect(const Rect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// Draws a 12-pixel disc, orange while paused and red while recording.
QIcon trayIcon(bool paused) {
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(paused ? QColor(230, 160, 0) : QColor(210, 20, 20));
    p.setPen(Qt::NoPen);
    p.drawEllipse(2, 2, 12, 12);
    return QIcon(pm);
}

// Help pages live in the install location's help folder and open in the desktop's browser.
void openHelp(const std::string& installLocation, const char* page) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(q(installLocation + "/help/" + page)));
}

} // namespace

RecorderWindow::RecorderWindow(Application& app, const CommandLine& commandLine, QtPrompts& prompts)
    : app_(app), commandLine_(commandLine), prompts_(prompts) {
    // Dialogs raised through prompts_ get this window as parent until the editor takes over.
    prompts_.setParent(this);
    screen_ = platform::x11::openScreen(screenError_);
    std::vector<Rect> monitors;
    // Without a screen the model is still built, with no monitors and a 1920 by 1080 desktop, so
    // the window can appear; startRecording then refuses.
    Rect desktop{0, 0, 1920, 1080};
    if (screen_) {
        monitors = screen_->monitors();
        desktop = screen_->desktop();
    }
    model_ = std::make_unique<RecorderModel>(app_.state(), monitors, desktop);
    model_->applyCommandLine(commandLine_);

    buildControls();
    buildMenus();
    registerHotKeys();

    std::string error;
    // The handler runs on the server's thread. It answers at once, "ok" or an error for anything
    // but the four commands, and queues the command to this window's thread.
    controlServer_.start(
        platform::defaultControlSocketPath(),
        [this](const std::string& command) {
            if (command != "pause" && command != "resume" && command != "save" && command != "stop")
                return std::string("unknown command \"") + command + "\"";
            QMetaObject::invokeMethod(
                this, [this, command] { onControlCommand(command); }, Qt::QueuedConnection);
            return std::string("ok");
        },
        error);

    // The frame's QRect becomes a Rect with right = left + width; refresh then places the frame
    // again from the model's captureFrame.
    frame_.onChanged = [this](const QRect& r) {
        model_->moveCaptureFrame(Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
        refresh();
    };
    connect(&tickTimer_, &QTimer::timeout, this, [this] { tick(); });
    // Single-shot because each tick returns its own next delay and restarts the timer with it.
    tickTimer_.setSingleShot(true);
    // While idle, the edit button reads "Recover Demo" as long as Shift is held.
    connect(&shiftTimer_, &QTimer::timeout, this, [this] {
        const bool shift = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
        editButton_->setText(QString::fromUtf8(RecorderModel::editButtonLabel(shift).c_str()));
        // "活动窗口": the frame follows the active window while idle.
        if (!recording() && model_->mode() == 2) refresh();
    });
    // Shift and the active window are polled every 200 ms; nothing else tells the window when they
    // change.
    shiftTimer_.start(200);
    refresh();
    if (auto* qt = TavloApplication::instance()) qt->setLowMemoryHandler([this] { lowMemory(); });

    if (!screen_) {
        // Without X11 nothing can be recorded: say so at once, not at the first try.
        QTimer::singleShot(1, this,
                           [this] { prompts_.message(screenError_, "Tavlo Warning", Icon::Warning); });
    } else if (!commandLine_.recordPath.empty()) {
        // While this is set, control commands that arrive before the deferred start are queued in
        // earlyCommands_ instead of being dropped.
        startPending_ = true;
        // The 1 ms single shots run only after the constructor returns and the event loop starts,
        // so messages and the recording begin with a live window.
        QTimer::singleShot(1, this, [this] { startRecording(); });
    } else if (!commandLine_.projectPath.empty()) {
        QTimer::singleShot(1, this, [this] { openProject(commandLine_.projectPath); });
    }
}

RecorderWindow::~RecorderWindow() {
    editor_.reset(); // a creation in progress is cancelled and its half-written files go
    // Their threads post to this window: end them before the window goes.
    if (hotKeys_) hotKeys_->unregisterAll();
    hotKeys_.reset();
    // The control server is stopped after the hot keys, so its thread no longer queues work to
    // this window.
    controlServer_.stop();
}

void RecorderWindow::buildControls() {
    setWindowTitle(q(model_->title()));
    auto* layout = new QGridLayout(this);
    modes_ = new QButtonGroup(this);
    // Button ids 0, 1 and 2 are the model's mode numbers; 2, the active-window mode, is tested in
    // refresh, the Shift timer and startRecording.
    const char* names[] = {"全屏", "选定区域", "活动窗口"};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QRadioButton(QString::fromUtf8(names[i]), this);
        modes_->addButton(b, i);
        b->setProperty("helpPage", "help_fullscreen.htm");
        layout->addWidget(b, i, 0);
    }
    connect(modes_, &QButtonGroup::idClicked, this, [this](int id) {
        model_->setMode(id);
        refresh();
    });
    monitorList_ = new QComboBox(this);
    // List rows count from 0 and the model's monitors from 1, hence +1 when choosing and -1 in
    // refresh.
    for (int i = 1; i <= model_->monitorCount(); ++i) monitorList_->addItem(QString::number(i));
    connect(monitorList_, &QComboBox::activated, this, [this](int index) {
        model_->chooseMonitor(index + 1);
        refresh();
    });
    monitorList_->setProperty("helpPage", "help_fullscreen.htm");
    layout->addWidget(monitorList_, 0, 1);
    panBox_ = new QCheckBox(QString::fromUtf8("平移"), this);
    connect(panBox_, &QCheckBox::toggled, this, [this](bool on) { model_->setPan(on); });
    panBox_->setProperty("helpPage", "help_pan.htm");
    layout->addWidget(panBox_, 1, 1);

    startButton_ = new QPushButton(QString::fromUtf8("开始录制"), this);
    // As the default button, Start answers Enter.
    startButton_->setDefault(true);
    connect(startButton_, &QPushButton::clicked, this, [this] { startRecording(); });
    editButton_ = new QPushButton(QString::fromUtf8(kEditLabel), this);
    connect(editButton_, &QPushButton::clicked, this, [this] { chooseAndOpen(); });
    editButton_->setProperty("helpPage", "help_movie_editor.htm");
    auto* more = new QPushButton(QString::fromUtf8("更多选项..."), this);
    connect(more, &QPushButton::clicked, this, [this] { editRecordingOptions(); });
    more->setProperty("helpPage", "help_cap_more_options.htm");
    layout->addWidget(more, 2, 1);
    auto* combine = new QPushButton(QString::fromUtf8("合并"), this);
    combine->setEnabled(false); // combining projects comes with the studio
    combine->setProperty("helpPage", "help_combine.htm");
    auto* exit = new QPushButton(QString::fromUtf8("退出(&E)"), this);
    exit->setProperty("helpPage", "help_exit.htm");
    connect(exit, &QPushButton::clicked, this, [this] { close(); });
    layout->addWidget(startButton_, 3, 0);
    layout->addWidget(editButton_, 3, 1);
    layout->addWidget(combine, 4, 0);
    layout->addWidget(exit, 4, 1);
    layout->addWidget(new QLabel(QString::fromUtf8("按 Ctrl-Del 停止"), this), 5, 0, 1, 2);
    // F1: the help page of the control that has the focus, else the welcome page.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        QWidget* w = QApplication::focusWidget();
        // A focused widget without the property gives an empty page and the welcome page opens.
        const QString page = w ? w->property("helpPage").toString() : QString();
        openHelp(app_.paths().installLocation(),
                 page.isEmpty() ? "help_welcome.htm" : page.toUtf8().constData());
    });
}

void RecorderWindow::buildMenus() {
    auto* bar = new QMenuBar(this);
    // layout() exists only because buildControls created the grid layout, so buildMenus must run
    // after it.
    layout()->setMenuBar(bar);
    fileMenu_ = bar->addMenu(QString::fromUtf8("文件"));
    fillRecentMenu();
    auto* options = bar->addMenu(QString::fromUtf8("选项"));
    auto* sound = options->addAction(QString::fromUtf8("录制声音(&D)"));
    sound->setCheckable(true);
    sound->setChecked(app_.state().recordSound);
    // The toggle writes straight into the app state, which is saved with the settings on close.
    connect(sound, &QAction::toggled, this, [this](bool on) { app_.state().recordSound = on; });
    auto* optionsDialog = options->addAction(QString::fromUtf8("录制选项(&C)...\tCtrl+V"));
    connect(optionsDialog, &QAction::triggered, this, [this] { editRecordingOptions(); });
    auto* help = bar->addMenu(QString::fromUtf8("帮助"));
    connect(help->addAction(QString::fromUtf8("内容(&C)\tF1")), &QAction::triggered, this,
            [this] { openHelp(app_.paths().installLocation(), "help_welcome.htm"); });
    connect(help->addAction(QString::fromUtf8("关于 Tavlo(&A)")), &QAction::triggered, this, [this] {
        prompts_.message("Tavlo 8.60.66\nScreen recordings into tutorials.", "关于 Tavlo", Icon::Information);
    });
}

void RecorderWindow::fillRecentMenu() {
    // The menu is rebuilt whole, so the fixed entries are added again ahead of the recent ones.
    fileMenu_->clear();
    auto* start = fileMenu_->addAction(QString::fromUtf8("开始录制\tCtrl+R"));
    connect(start, &QAction::triggered, this, [this] { startRecording(); });
    auto* open = fileMenu_->addAction(QString::fromUtf8("打开(&O)\tCtrl+O"));
    connect(open, &QAction::triggered, this, [this] { chooseAndOpen(); });
    const auto texts = model_->recentMenuTexts();
    if (!texts.empty()) fileMenu_->addSeparator();
    for (int i = 0; i < int(texts.size()); ++i) {
        auto* a = fileMenu_->addAction(q(texts[std::size_t(i)]));
        // The index is captured rather than the path, so the path is read from the model at click
        // time.
        connect(a, &QAction::triggered, this, [this, i] {
            const std::string path = model_->recentPath(i);
            // A missing file only gets a message; it is not taken out of the list.
            if (!fileExists(path)) {
                prompts_.message("无法打开 Tavlo    ", "文件错误", Icon::Error);
                return;
            }
            openProject(path);
        });
    }
    fileMenu_->addSeparator();
    connect(fileMenu_->addAction(QString::fromUtf8("退出(&E)")), &QAction::triggered, this,
            [this] { close(); });
}

void RecorderWindow::editRecordingOptions() {
    // The hot keys rest while a dialog has the keyboard.
    if (hotKeys_) hotKeys_->unregisterAll();
    RecordingOptionsDialog dialog(app_.state().recording, app_.config().continuousRecording, this);
    if (dialog.exec() == QDialog::Accepted) {
        app_.state().recording = dialog.options();
        app_.config().continuousRecording = dialog.continuous();
    }
    // The keys are registered again whether the dialog was accepted or not, using the current
    // alternatePause setting.
    if (hotKeys_) hotKeys_->registerKeys(platform::recorderHotKeys(app_.config().alternatePause));
}

void RecorderWindow::refresh() {
    // refresh pushes the model's state into every control and the frame; mode() must be a valid
    // button id or button() returns null.
    modes_->button(model_->mode())->setChecked(true);
    monitorList_->setVisible(model_->monitorListShown());
    monitorList_->setCurrentIndex(model_->monitor() - 1);
    panBox_->setEnabled(model_->panAvailable());
    panBox_->setVisible(model_->panAvailable());
    panBox_->setChecked(app_.state().capture.pan);
    setWindowTitle(q(model_->title()));
    if (model_->captureFrameShown() && !recording()) {
        Rect r = model_->captureFrame();
        // In active-window mode the frame goes around the current active window instead of the
        // model's frame.
        if (model_->mode() == 2 && screen_) {
            if (auto active = screen_->activeWindow()) r = *active;
        }
        frame_.place(qrect(r));
        frame_.show();
    } else if (!recording()) {
        frame_.hide();
    }
}

void RecorderWindow::registerHotKeys() {
    std::string error;
    hotKeys_ = platform::x11::openHotKeys(error);
    if (!hotKeys_) return;
    // Hot keys arrive on another thread, so the handler only queues onHotKey to this window's
    // thread.
    hotKeys_->setHandler([this](platform::HotKeyId id) {
        QMetaObject::invokeMethod(
            this, [this, id] { onHotKey(id); }, Qt::QueuedConnection);
    });
    // registerKeys returns the keys other programs already hold, and all of them go into one
    // warning; two taken keys named A and B read "A, B".
    auto taken = hotKeys_->registerKeys(platform::recorderHotKeys(app_.config().alternatePause));
    if (!taken.empty()) {
        std::string names;
        for (const auto& k : taken) names += (names.empty() ? "" : ", ") + k.name;
        prompts_.message(
            "These keys are already used by another program and will not work for Tavlo: " + names +
                ".\nStop a recording from the tray icon or with `tavlo control stop` instead.",
            "Tavlo Warning", Icon::Warning);
    }
}

void RecorderWindow::onHotKey(platform::HotKeyId id) {
    using platform::HotKeyId;
    switch (id) {
    case HotKeyId::Stop:
        // Stop while idle only beeps and puts the focus on the Start button.
        if (control_)
            control_->requestStop();
        else {
            QApplication::beep();
            startButton_->setFocus();
        }
        break;
    case HotKeyId::Pause:
        // Pause while idle starts a recording instead.
        if (control_)
            control_->requestTogglePause();
        else
            startRecording();
        break;
    case HotKeyId::Snapshot:
        if (control_) {
            // A snapshot takes a frame and then leaves the recording paused; while idle the key
            // starts a recording.
            control_->session()->requestSnapshot();
            if (!control_->paused()) control_->requestTogglePause();
        } else {
            startRecording();
        }
        break;
    case HotKeyId::Chapter:
        // Each press titles the last recorded item "Chapter N", with N counting up from 1. The
        // text is widened one char at a time, which suits the ASCII built here.
        if (control_ && project_->tail()) {
            ++chapters_;
            std::string text = "Chapter " + std::to_string(chapters_);
            project_->tail()->data.chapterTitle = std::u16string(text.begin(), text.end());
        } else {
            QApplication::beep();
        }
        break;
    case HotKeyId::Hide:
        trayHidden_ = !trayHidden_;
        // The tray shows only while recording and not hidden; trayHidden_ also holds for later
        // showTray calls.
        if (tray_) tray_->setVisible(!trayHidden_ && control_);
        break;
    }
}

void RecorderWindow::onControlCommand(const std::string& command) {
    if (!control_) {
        // Commands are kept only while a start is pending; otherwise they are dropped while idle.
        if (startPending_) earlyCommands_.push_back(command);
        return;
    }
    // Anything other than pause and resume, that is "save" or "stop", requests a stop, which leads
    // to finishRecording on the next tick.
    if (command == "pause")
        control_->setExternalPause(true);
    else if (command == "resume")
        control_->setExternalPause(false);
    else
        control_->requestStop();
}

void RecorderWindow::showTray(bool paused) {
    // The hidden command-line flag or a missing system tray leaves tray_ null, which the callers
    // check.
    if (commandLine_.hidden || !QSystemTrayIcon::isSystemTrayAvailable()) return;
    if (!tray_) {
        tray_ = new QSystemTrayIcon(this);
        connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason) {
            if (control_) control_->requestStop(); // a click on the icon stops and saves
        });
    }
    tray_->setIcon(trayIcon(paused));
    tray_->setToolTip(QString::fromUtf8(paused ? "Tavlo\nrecording paused..." : "单击停止录制\nwith Tavlo"));
    tray_->setVisible(!trayHidden_);
}

void RecorderWindow::startRecording() {
    // A second start while recording is ignored.
    if (control_) return;
    startPending_ = false;
    // Early commands are taken before any return, so a failed start drops them instead of keeping
    // them for a later start.
    const std::vector<std::string> early = std::exchange(earlyCommands_, {});
    if (!screen_) {
        prompts_.message(screenError_, "Tavlo 错误", Icon::Error);
        return;
    }
    std::string error;
    // Either may come back empty, and control_ gets plain pointers to them; endRecording keeps the
    // order by resetting control_ before them.
    pointer_ = platform::x11::openPointer(error);
    input_ = platform::x11::openInputEvents(error);
    project_ = std::make_unique<project::Project>();
    control_ = std::make_unique<capture::RecordingControl>(*project_, prompts_, *screen_, pointer_.get(),
                                                           input_.get());

    capture::RecordingSetup setup;
    setup.tempFolder = app_.config().tempDirectory;
    setup.capture.mode = model_->mode();
    setup.capture.monitor = model_->monitor();
    setup.capture.pan = model_->pan();
    const RecordingOptions& ro = app_.state().recording;
    setup.capture.captureRate = ro.captureRate;
    setup.capture.pointerRate = ro.pointerRate;
    setup.capture.recordPointer = ro.recordPointer;
    setup.capture.smoothPointer = ro.smoothPointer;
    setup.capture.compressed = ro.compressed;
    setup.capture.loopMinutes = ro.loopMinutes;
    setup.quality = ro.quality;
    setup.capture.continuous = app_.config().continuousRecording;
    setup.capture.bubbleNavigation = app_.config().calloutNavigation;
    // The mouse-effects settings of the last-used defaults mark every frame.
    for (std::size_t i = 0; i < 3; ++i)
        setup.capture.pointerFlags[i] = std::uint8_t(app_.state().annotationDefaults.pointerFlags[i]);
    // Free space is measured on the temporary folder, where capture files are written.
    setup.capture.freeDiskBytes = platform::freeDiskBytes(setup.tempFolder);
    Rect frame = model_->captureFrame();
    // The active window is grown by 3 pixels on each side, so a window from 100,100 to 500,400
    // records 97,97 to 503,403.
    if (model_->mode() == 2) {
        if (auto active = screen_->activeWindow())
            frame = Rect{active->left - 3, active->top - 3, active->right + 3, active->bottom + 3};
    }
    setup.capture.frameWindow = frame;
    // On failure both are dropped, so a null control_ again means idle before the error is shown.
    if (!control_->start(setup, error)) {
        control_.reset();
        project_.reset();
        prompts_.message(error, "Tavlo 错误", Icon::Error);
        return;
    }
    hide();
    frame_.setLocked(true);
    // With panning the frame is hidden; otherwise it stays visible unless the run is hidden or the
    // mode has no frame.
    if (model_->pan())
        frame_.hide();
    else if (model_->captureFrameShown() && !commandLine_.hidden)
        frame_.show();
    showTray(false);
    tickTimer_.start(200); // the first tick comes after 200 ms
    // Early commands are replayed only now that control_ exists, so pause and stop take effect.
    for (const std::string& command : early) onControlCommand(command);
}

void RecorderWindow::tick() {
    if (!control_) return;
    const bool wasPaused = control_->paused();
    // tick returns the delay in milliseconds before the next tick.
    const int delay = control_->tick();
    // The tray icon is redrawn only when the pause state changes.
    if (control_->paused() != wasPaused) showTray(control_->paused());
    if (control_->stopRequested()) {
        finishRecording();
        return;
    }
    // The timer is armed again only while recording goes on; a stop ends the chain.
    tickTimer_.start(delay);
}

void RecorderWindow::finishRecording() {
    tickTimer_.stop();
    frame_.hide();
    // The writer drains on a worker while this thread keeps the progress window alive.
    onWorker([this] { control_->stop(); });

    // A "/r:" run tries its file first; a successful keepRecording clears control_, and this
    // returns.
    if (!commandLine_.recordPath.empty()) {
        keepRecording();
        if (!control_) return;
        // Not saved anywhere yet: the user decides in the finish dialog.
    }
    // The loop ends only through return; each branch that leaves the recording unsaved asks again.
    for (;;) {
        FinishDialog dialog(nullptr);
        dialog.exec();
        switch (dialog.choice()) {
        case FinishChoice::Keep:
            keepRecording();
            if (!control_) return; // saved
            continue;              // the save dialog was cancelled: ask again
        case FinishChoice::Continue:
            continue; // not offered yet (the button is disabled)
        case FinishChoice::NewRecording:
            if (prompts_.question("Discard current recording?     ", "Start a new recording", Buttons::YesNo,
                                  Icon::Question, Answer::No) != Answer::Yes)
                continue;
            // After discarding, the program restarts for the new recording, and the window closes
            // if the restart fails.
            control_->discard();
            endRecording();
            app_.saveSettings();
            if (!restartProgram()) close();
            return;
        case FinishChoice::Exit:
            if (prompts_.question("Save recording before exiting ?     ", "Tavlo", Buttons::YesNo,
                                  Icon::Question, Answer::Yes) == Answer::Yes) {
                keepRecording();
                // A cancelled save keeps control_, so the finish dialog comes back instead of
                // exiting.
                if (control_) continue;
            } else {
                control_->discard();
                endRecording();
            }
            close();
            return;
        }
    }
}

void RecorderWindow::keepRecording() {
    if (!control_) return;
    bool saved = control_->keep(commandLine_.recordPath, app_.paths().defaultProjectsFolder());
    if (!saved && !commandLine_.recordPath.empty()) {
        // The "/r:" file cannot be written: ask where instead of losing the recording.
        commandLine_.recordPath.clear();
        saved = control_->keep("", app_.paths().defaultProjectsFolder());
    }
    if (!saved) return; // the finish dialog comes back; the capture files stay
    // The path is copied before endRecording resets project_.
    const std::string path = project_->filePath;
    model_->opened(path);
    fillRecentMenu();
    endRecording();
    // A failed "/r:" file clears recordPath, so that run carries on like an interactive one and
    // opens the editor.
    if (!commandLine_.recordPath.empty()) {
        if (commandLine_.createAfterSave) createMovie(path);
        close(); // "/r:" closes once saved (and with "/c" once its movie is made)
        return;
    }
    if (!openProject(path)) {
        show();
        return;
    }
    // editor_ exists here because openProject succeeded through showEditor.
    editor_->showNewRecording();
}

void RecorderWindow::onWorker(const std::function<void()>& work) {
    // Runs work on a new thread while this thread spins a local event loop, so timers such as the
    // progress window's keep firing. The worker's last act queues the quit into that loop. Joining
    // before returning keeps every reference captured by the lambdas valid.
    bool done = false;
    QEventLoop loop;
    std::thread worker([&] {
        work();
        QMetaObject::invokeMethod(
            &loop,
            [&] {
                done = true;
                loop.quit();
            },
            Qt::QueuedConnection);
    });
    if (!done) loop.exec();
    worker.join();
}

void RecorderWindow::createMovie(const std::string& projectPath) {
    movie::BuildRequest request;
    movie::applyRunConfig(app_.config(), request);
    movie::BuildResult result;
    const auto config = [this](movie::MovieOptions& o) { movie::applyConfig(app_.config(), o); };
    onWorker([&] {
        result = movie::publishProjectFile(projectPath, projectLoadOptions(app_.paths(), true), request,
                                           prompts_, config);
    });
    // Only failure and cancellation stop here, with a message only when there is error text; any
    // other outcome prints the movie's path on stderr.
    if (result.outcome == movie::BuildResult::Outcome::Failed ||
        result.outcome == movie::BuildResult::Outcome::Cancelled) {
        if (!result.error.empty()) prompts_.message(result.error, "Tavlo 错误", Icon::Error);
        return;
    }
    std::fprintf(stderr, "tavlo: the movie of %s is %s\n", projectPath.c_str(), result.files.movie.c_str());
}

void RecorderWindow::endRecording() {
    if (tray_) tray_->hide();
    frame_.setLocked(false);
    // control_ is reset before project_, pointer_ and input_ because it holds references to them.
    control_.reset();
    project_.reset();
    pointer_.reset();
    input_.reset();
    refresh();
}

void RecorderWindow::chooseAndOpen() {
    FileChoice choice;
    choice.title = "载入 Tavlo 影片...";
    choice.filter = "Tavlo (*.tavlo)";
    choice.initialPath = app_.paths().defaultProjectsFolder();
    if (auto path = prompts_.chooseFile(choice)) openProject(*path);
}

bool RecorderWindow::openProject(const std::string& path) {
    // Until recordings can be recovered and videos imported, only projects (and kept capture
    // files) open; recovery mode opens what it is given as a project.
    if (RecorderModel::openKind(path, false) != RecorderModel::OpenKind::Load) {
        prompts_.message(kCannotOpenProject, "文件错误", Icon::Error);
        return false;
    }
    // A file that exists but is not writable is refused; a missing file passes here and fails in
    // open.
    if (access(path.c_str(), F_OK) == 0 && access(path.c_str(), W_OK) != 0) {
        prompts_.message("Tavlo 项目文件只读权限.    \n项目不能打开编辑.    ", "文件错误", Icon::Error);
        return false;
    }
    project::LoadReport report;
    if (!opened_.open(prompts_, path, projectLoadOptions(app_.paths(), false), &report)) {
        if (report.problem == project::kDeclinedInUse) return false; // the user chose not to open it
        prompts_.message(kCannotOpenProject, "Tavlo", Icon::Error);
        return false;
    }
    // Telling the model before rebuilding the menu puts this path into the recent list.
    model_->opened(path);
    fillRecentMenu();
    showEditor();
    return true;
}

void RecorderWindow::showEditor() {
    EditWindow::Hooks hooks;
    hooks.recentTexts = [this] { return model_->recentMenuTexts(); };
    hooks.openRecent = [this](int i) { reopenInEditor(model_->recentPath(i)); };
    hooks.openOther = [this] {
        FileChoice choice;
        choice.title = "载入 Tavlo 影片...";
        choice.filter = "Tavlo (*.tavlo)";
        choice.initialPath = app_.paths().defaultProjectsFolder();
        if (auto path = prompts_.chooseFile(choice)) reopenInEditor(*path);
    };
    hooks.closed = [this](bool restart) {
        // The editor asked from inside one of its own handlers: let that return first.
        QTimer::singleShot(0, this, [this, restart] { editorClosed(restart); });
    };
    // The hot keys are released while the editor shows and registered again when the recorder
    // comes back.
    if (hotKeys_) hotKeys_->unregisterAll();
    frame_.hide();
    hide();
    editor_ = std::make_unique<EditWindow>(app_, prompts_, opened_, std::move(hooks));
    // Dialogs now take the editor as parent; the closing paths set this window back.
    prompts_.setParent(editor_.get());
    editor_->show();
    editor_->raise();
    editor_->activateWindow();
}

void RecorderWindow::reopenInEditor(const std::string& path) {
    // Deferred because the hooks are called from inside the editor's own handlers, which must
    // return before editor_ is destroyed.
    QTimer::singleShot(0, this, [this, path] {
        // The old editor and project are closed before the new project opens.
        editor_.reset();
        opened_.close();
        prompts_.setParent(this);
        if (!fileExists(path)) prompts_.message("无法打开 Tavlo    ", "文件错误", Icon::Error);
        else if (openProject(path)) return;
        // Nothing to edit any more: the recorder comes back.
        registerHotKeys();
        show();
    });
}

void RecorderWindow::lowMemory() {
    // Without an editor there is nothing to save, so only a warning is shown.
    if (!editor_) {
        prompts_.message("警告 - 内存不足.\n关闭 Tavlo     ", "Tavlo - 内存错误", Icon::Error);
        return;
    }
    hide();
    prompts_.message("Warning - low on memory.\nPerforming EMERGENCY SAVE...     ", "Tavlo - EMERGENCY SAVE",
                     Icon::Warning);
    editor_->emergencySave();
}

void RecorderWindow::editorClosed(bool restart) {
    editor_.reset();
    opened_.close();
    prompts_.setParent(this);
    app_.saveSettings();
    // A successful restart ends this run; if it fails, the recorder of this run comes back.
    if (restart && restartProgram()) {
        QCoreApplication::exit(0);
        return;
    }
    if (restart) { // starting anew failed: the recorder of this run takes over
        registerHotKeys();
        show();
        return;
    }
    QCoreApplication::exit(0);
}

void RecorderWindow::closeEvent(QCloseEvent* e) {
    // The close is ignored and the stop request leads to finishRecording, which asks what to do
    // with the recording.
    if (control_) {
        // Closing while recording stops and lets the user decide about the recording.
        control_->requestStop();
        e->ignore();
        return;
    }
    frame_.hide();
    app_.saveSettings();
    e->accept();
    // Quits the event loop even if other top-level windows are still open.
    QApplication::quit();
}

int runRecorderGui(Application& app, const CommandLine& commandLine, QtPrompts& prompts) {
    RecorderWindow window(app, commandLine, prompts);
    // A hidden run with "/r:" never shows the window; recording starts from the constructor's
    // deferred call.
    if (!(commandLine.hidden && !commandLine.recordPath.empty())) window.show();
    return QApplication::exec();
}

} // namespace tavlo::gui
