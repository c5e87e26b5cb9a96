/*
 * Runs the main editing window around one editor::EditSession. buildControls() and buildMenus()
 * lay out the frame scroll bar, text box, frame controls and menus rebuilt on opening; shortcuts
 * and many buttons and items end in runCommand(), which refuses while busy, stops a preview,
 * commits typing and dispatches to a helper, the session or the FrameCanvas. afterEdit() marks the
 * session changed and refresh() redraws controls, text box and canvas, guarded by refreshing_.
 * Previews step frames on a single-shot timer driven by a PreviewScheduler, and creation runs
 * buildMovie on a worker thread that posts creationEnded() back.
 */
#include "app/gui/editor/edit_window.h"

#include "app/gui/editor/bubble_font_dialog.h"
#include "app/gui/editor/bubble_style_dialog.h"
#include "app/gui/editor/bubble_text_box.h"
#include "app/gui/editor/chapter_dialog.h"
#include "app/gui/editor/chapter_style_dialog.h"
#include "app/gui/editor/creation_options_dialog.h"
#include "app/gui/editor/frame_canvas.h"
#include "app/gui/editor/spell_language.h"
#include "app/gui/editor/tips.h"
#include "app/gui/editor/zoom_dialogs.h"
#include "core/file_util.h"
#include "editor/bubble_languages.h"
#include "editor/bubble_styles.h"
#include "editor/canvas_geometry.h"
#include "render/chapter_entry.h"
#include "editor/chapter_commands.h"
#include "editor/frame_action_commands.h"
#include "editor/hotspot_commands.h"
#include "editor/frame_label.h"
#include "editor/help_pages.h"
#include "editor/mouse_commands.h"
#include "editor/spell_check.h"
#include "movie/project_options.h"
#include "movie/publish_file.h"
#include "movie/frame_source.h"

#include <QAbstractSlider>
#include <algorithm>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateTime>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace tavlo::gui {

using editor::Command;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

std::string projectNameOf(const project::Project& p) {
    // The base name of the output file set for the project path, used as the project's name in
    // titles and prompts.
    return movie::outputFilesFor(p.filePath).baseName;
}

bool exists(const std::string& path) {
    // An empty path counts as missing without asking the file system.
    return !path.empty() && access(path.c_str(), F_OK) == 0;
}

// The creation's prompts: the window's own, with a cancel the program can set (quitting while a
// movie is built must not wait for the user).
class CreationPrompts : public UiPrompts {
public:
    CreationPrompts(UiPrompts& ui, std::atomic<bool>& cancel) : ui_(ui), cancel_(cancel) {}
    void message(const std::string& text, const std::string& title, Icon icon) override {
        // While the cancel flag is set, messages are dropped and questions return their fallback,
        // so the worker thread does not wait on a dialog nobody answers.
        if (!cancel_) ui_.message(text, title, icon);
    }
    Answer question(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                    Answer fallback) override {
        return cancel_ ? fallback : ui_.question(text, title, buttons, icon, fallback);
    }
    std::unique_ptr<Progress> progress(const std::string& title) override {
        // Each progress box is wrapped so that the cancel flag reads as a cancel of the progress
        // itself.
        return std::make_unique<CancellableProgress>(ui_.progress(title), cancel_);
    }
    // File and size questions pass straight through, cancelled or not.
    std::optional<std::string> chooseFile(const FileChoice& c) override { return ui_.chooseFile(c); }
    std::optional<std::pair<int, int>> askSize(const std::string& t, int w, int h) override {
        return ui_.askSize(t, w, h);
    }

private:
    class CancellableProgress : public Progress {
    public:
        CancellableProgress(std::unique_ptr<Progress> inner, std::atomic<bool>& cancel)
            : inner_(std::move(inner)), cancel_(cancel) {}
        void step(const std::string& t) override { inner_->step(t); }
        void setPercent(int p) override { inner_->setPercent(p); }
        bool cancelled() const override { return cancel_ || inner_->cancelled(); }

    private:
        std::unique_ptr<Progress> inner_;
        std::atomic<bool>& cancel_;
    };
    UiPrompts& ui_;
    std::atomic<bool>& cancel_;
};

// The options keep colours as 0x00RRGGBB, the colour chooser as COLORREF: the swap is its own inverse.
std::uint32_t swapRedBlue(std::uint32_t c) {
    // For example 0x00112233 becomes 0x00332211: the low byte moves up to bits 16 to 23, the
    // middle byte stays and bits 16 to 23 come down.
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
}

editor::SessionSettings settingsFrom(const project::Project& p, const AppConfig& c) {
    // Collects the session's navigation, reading and playback settings from the project and the
    // program config when the window opens.
    editor::SessionSettings s;
    s.navigation = editor::navigationOptionsOf(p, c, false);
    s.reading = editor::readingSettingsOf(c);
    s.playbackSpeed = c.playbackSpeed;
    return s;
}

} // namespace

EditWindow::EditWindow(Application& app, QtPrompts& prompts, project::OpenProject& opened, Hooks hooks)
    : app_(app), prompts_(prompts), hooks_(std::move(hooks)) {
    // The session has to exist before the canvas and the text box, which are both given *session_.
    session_ = std::make_unique<editor::EditSession>(opened, settingsFrom(opened.project(), app_.config()));
    setWindowTitle(QString::fromUtf8("编辑演示"));
    // Closing goes through closeEvent() to Command::Exit, and the owner's closed hook decides what
    // happens to the window.
    setAttribute(Qt::WA_DeleteOnClose, false);
    FrameCanvas::Hooks canvasHooks;
    canvasHooks.command = [this](Command c) { runCommand(c); };
    canvasHooks.fillFrameMenu = [this](QMenu& m) { fillFrameMenu(m, false); };
    canvasHooks.fillMouseMenu = [this](QMenu& m) { fillMouseMenu(m); };
    canvasHooks.edited = [this] { afterEdit(); };
    // The canvas reports 0-based row indexes while goTo() takes 1-based frame numbers, hence the +
    // 1.
    canvasHooks.goToIndex = [this](int index) { goTo(index + 1); };
    canvasHooks.firstPressTip = [this] {
        // canvasTipShown_ limits the tip to one attempt per window; showTipOnce() decides from the
        // config whether it appears, and the canvas receives that result.
        if (canvasTipShown_) return false;
        canvasTipShown_ = true;
        return showTipOnce(app_.config(), "canvas", "Tavlo 预览窗口", "\n此窗口右键访问更多编辑选项.     ", canvas_);
    };
    canvasHooks.busy = [this] { return creating(); };
    canvasHooks.zoomPanRate = app_.config().zoomPanRate;
    canvasHooks.continuePreview = [this](int index) { continuePreview(index); };
    canvasHooks.resizedByHand = [this](int w, int h) {
        // The eleventh entry is the size set by hand.
        const QString text = q(editor::sizeEntryText({w, h}));
        // The entry is added with data 0 on the first resize by hand and only renamed on later
        // ones, so it is added once.
        if (sizeList_->count() > editor::kCustomEntry) sizeList_->setItemText(editor::kCustomEntry, text);
        else sizeList_->addItem(text, 0);
        sizeList_->setCurrentIndex(editor::kCustomEntry);
    };
    canvas_ = new FrameCanvas(*session_, canvasHooks);
    buildControls();
    buildMenus();
    // Installed on both the window and the separate canvas window, because Qt::WindowShortcut
    // fires only while the window holding the shortcut is active.
    installShortcuts(this);
    installShortcuts(canvas_);
    // previewTick() restarts this single-shot timer with each frame's own wait, so its length
    // changes from frame to frame.
    previewTimer_.setSingleShot(true);
    previewTimer_.setTimerType(Qt::PreciseTimer);
    connect(&previewTimer_, &QTimer::timeout, this, [this] { previewTick(); });
    canvas_->setProjectName(projectNameOf(session_->project()));
    refresh();
    canvas_->show();
}

EditWindow::~EditWindow() {
    // The preview and the worker thread are stopped first; stopCreating() joins the thread, which
    // uses the session and this window.
    stopPreview(false);
    stopCreating();
    // The widgets outlive the session (the base class destroys them last): closing them must not
    // call back into it, as a focused time box would on losing the focus.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    hide();
    // The canvas was made without a parent argument, so it is deleted here by hand.
    delete canvas_;
}

// ---- controls --------------------------------------------------------------------------------

void EditWindow::buildControls() {
    auto* layout = new QVBoxLayout(this);
    menuBar_ = new QMenuBar(this);
    layout->setMenuBar(menuBar_);

    auto* scrollRow = new QHBoxLayout;
    auto* start = new QLabel(QString::fromUtf8("开始"));
    auto* end = new QLabel(QString::fromUtf8("结束"));
    scroll_ = new QScrollBar(Qt::Horizontal);
    // The window opens with the keys on the frame scroll bar: the arrows step frames, and the text
    // box and the time field take keys once clicked.
    scroll_->setFocusPolicy(Qt::StrongFocus);
    scroll_->setFocus();
    scroll_->setMinimumWidth(420);
    // The page step only moves the thumb's idea of a page; onScrollAction() passes page actions to
    // session_->scroll(), which picks the frame.
    scroll_->setPageStep(10);
    scroll_->setContextMenuPolicy(Qt::CustomContextMenu);
    // helpPage is read back by Command::ContextHelp from whichever widget has the focus.
    scroll_->setProperty("helpPage", "help_scrollbar.htm");
    scrollRow->addWidget(start);
    scrollRow->addWidget(scroll_, 1);
    scrollRow->addWidget(end);
    layout->addLayout(scrollRow);
    // actionTriggered rather than valueChanged, so the setValue() in refreshControls() does not
    // come back here as a user scroll.
    connect(scroll_, &QAbstractSlider::actionTriggered, this, [this](int a) { onScrollAction(a); });
    connect(scroll_, &QScrollBar::customContextMenuRequested, this, [this](const QPoint& at) {
        // No view menu on the scroll bar while a movie is being created.
        if (creating()) return;
        QMenu menu;
        fillViewMenu(menu);
        menu.exec(scroll_->mapToGlobal(at));
    });

    frameLabel_ = new QLabel(QString::fromUtf8("帧 # 1"));
    frameLabel_->setObjectName("frameLabel");
    layout->addWidget(frameLabel_);

    BubbleTextBox::Hooks textHooks;
    // The text box counts as busy both while creating and while previewing.
    textHooks.busy = [this] { return creating() || preview_ != nullptr; };
    // After the box stores its text the canvas redraws and the controls refresh, without reloading
    // the box itself as refresh() would.
    textHooks.stored = [this] {
        canvas_->showFrame();
        refreshControls();
    };
    textHooks.fillMenu = [this](QMenu& m) { fillTextMenu(m); };
    textHooks.command = [this](Command c) { runCommand(c); };
    textHooks.say = [this](const std::string& text) { prompts_.message(text, "Tavlo", Icon::Information); };
    textBox_ = new BubbleTextBox(*session_, std::move(textHooks));
    layout->addWidget(textBox_, 1);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("显示时间")), 0, 0);
    displayTime_ = new QLineEdit;
    displayTime_->setObjectName("displayTime");
    displayTime_->setMaximumWidth(90);
    displayTime_->setProperty("helpPage", "help_delay.htm");
    grid->addWidget(displayTime_, 0, 1);
    computeButton_ = new QPushButton(QString::fromUtf8("计算"));
    computeButton_->setProperty("helpPage", "help_delay.htm");
    grid->addWidget(computeButton_, 0, 2);
    deleteBox_ = new QPushButton(QString::fromUtf8("删除(&D)"));
    // Checkable so it shows whether the frame is marked deleted; clicks pass the new state on to
    // onDeletedToggled().
    deleteBox_->setCheckable(true);
    deleteBox_->setObjectName("deleteBox");
    deleteBox_->setProperty("helpPage", "help_delete.htm");
    grid->addWidget(deleteBox_, 0, 3);
    rangeBox_ = new QCheckBox(QString::fromUtf8("<->"));
    rangeBox_->setProperty("helpPage", "help_delete.htm");
    grid->addWidget(rangeBox_, 0, 4);
    hotspotBox_ = new QCheckBox(QString::fromUtf8("热点"));
    hotspotBox_->setObjectName("hotspotBox");
    hotspotBox_->setProperty("helpPage", "help_hotspot.htm");
    grid->addWidget(hotspotBox_, 0, 5);

    grid->addWidget(new QLabel(QString::fromUtf8("预览大小")), 1, 0);
    sizeList_ = new QComboBox;
    // Ten entries, 10% to 100%, with the percent as item data; index 9 is 100%.
    for (int p = 10; p <= 100; p += 10) sizeList_->addItem(q(std::to_string(p) + "%"), p);
    sizeList_->setCurrentIndex(9);
    sizeList_->setProperty("helpPage", "help_size.htm");
    grid->addWidget(sizeList_, 1, 1);
    styleButton_ = new QPushButton(QString::fromUtf8("风格"));
    styleButton_->setObjectName("styleButton");
    grid->addWidget(styleButton_, 1, 2);
    soundButton_ = new QPushButton(QString::fromUtf8("声音"));
    soundButton_->setEnabled(false);
    grid->addWidget(soundButton_, 1, 3);
    auto* prevSound = new QPushButton(QString::fromUtf8("<--"));
    auto* nextSound = new QPushButton(QString::fromUtf8("-->"));
    prevSound->setProperty("helpPage", "help_sound_search.htm");
    nextSound->setProperty("helpPage", "help_sound_search.htm");
    grid->addWidget(prevSound, 1, 4);
    grid->addWidget(nextSound, 1, 5);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    previewButton_ = new QPushButton(QString::fromUtf8("预览"));
    createButton_ = new QPushButton(QString::fromUtf8("创建"));
    showButton_ = new QPushButton(QString::fromUtf8("显示"));
    publishButton_ = new QPushButton(QString::fromUtf8("发布"));
    publishButton_->setEnabled(false); // the publish dialog comes with the publishing part
    saveButton_ = new QPushButton(QString::fromUtf8("保存"));
    exitButton_ = new QPushButton(QString::fromUtf8("退出"));
    previewButton_->setProperty("helpPage", "help_preview_button.htm");
    createButton_->setProperty("helpPage", "help_create.htm");
    showButton_->setProperty("helpPage", "help_view.htm");
    publishButton_->setProperty("helpPage", "help_publish.htm");
    saveButton_->setProperty("helpPage", "help_save.htm");
    exitButton_->setProperty("helpPage", "help_exit.htm");
    for (auto* b : {previewButton_, createButton_, showButton_, publishButton_, saveButton_, exitButton_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    // editingFinished fires on Enter or when the field loses the focus; the typed time is parsed
    // there.
    connect(displayTime_, &QLineEdit::editingFinished, this, [this] { onDisplayTimeTyped(); });
    connect(computeButton_, &QPushButton::clicked, this, [this] {
        // Refused in the same cases as MarkDeleted, a command that changes frames; refresh() runs
        // whether or not the time changed.
        if (refuseWhileBusy(Command::MarkDeleted)) return;
        if (session_->recomputeDisplayTime()) afterEdit();
        refresh();
    });
    connect(deleteBox_, &QPushButton::clicked, this, [this](bool on) { onDeletedToggled(on); });
    connect(hotspotBox_, &QCheckBox::clicked, this, [this](bool on) {
        // clicked carries the new check state, and setHotspot() ignores a state equal to the
        // frame's.
        if (refuseWhileBusy(Command::Hotspot)) return;
        setHotspot(on);
    });
    connect(rangeBox_, &QCheckBox::clicked, this, [this] { runCommand(Command::RangeMark); });
    // activated rather than currentIndexChanged, so setting the index in resizedByHand does not
    // resize the canvas again.
    connect(sizeList_, &QComboBox::activated, this, [this](int i) {
        const int percent = sizeList_->itemData(i).toInt();
        canvas_->setPercent(percent);
    });
    connect(prevSound, &QPushButton::clicked, this, [this] { runCommand(Command::PreviousSound); });
    connect(nextSound, &QPushButton::clicked, this, [this] { runCommand(Command::NextSound); });
    connect(styleButton_, &QPushButton::clicked, this, [this] { runCommand(Command::Style); });
    connect(previewButton_, &QPushButton::clicked, this, [this] { runCommand(Command::Preview); });
    // The button goes through createOrStop(), which asks for the options first, unlike the key
    // bound to Command::CreateMovie.
    connect(createButton_, &QPushButton::clicked, this, [this] { createOrStop(); });
    connect(showButton_, &QPushButton::clicked, this, [this] { runCommand(Command::ShowMovie); });
    connect(saveButton_, &QPushButton::clicked, this, [this] { runCommand(Command::Save); });
    connect(exitButton_, &QPushButton::clicked, this, [this] { runCommand(Command::Exit); });
}

void EditWindow::buildMenus() {
    auto addLive = [this](const char* title, std::function<void(QMenu&)> fill) {
        QMenu* menu = menuBar_->addMenu(QString::fromUtf8(title));
        // Each menu is cleared and refilled on aboutToShow, so its texts, checks and enabled
        // states are those of the moment it opens.
        connect(menu, &QMenu::aboutToShow, this, [menu, fill] {
            menu->clear();
            fill(*menu);
        });
    };
    addLive("文件", [this](QMenu& m) { fillFileMenu(m); });
    addLive("文本", [this](QMenu& m) { fillTextMenu(m); });
    addLive("查看", [this](QMenu& m) { fillViewMenu(m); });
    addLive("帧", [this](QMenu& m) { fillFrameMenu(m, true); });
    addLive("格式", [this](QMenu& m) { fillFormatMenu(m); });
    addLive("创建", [this](QMenu& m) { fillCreateMenu(m); });
    addLive("帮助", [this](QMenu& m) {
        // Help items stay enabled while creating, matching runCommand(), which lets help through
        // then.
        for (Command c : {Command::HelpContents, Command::ContextHelp, Command::AdvancedOptions,
                          Command::CustomiseStudio})
            addCommand(m, c, true);
    });
}

QAction* EditWindow::addCommand(QMenu& m, Command c, bool evenWhileCreating) {
    const editor::CommandInfo& info = editor::commandInfo(c);
    QString text = QString::fromUtf8(info.menuText);
    // A command with keys shows them after a tab as the shortcut column; an empty key string adds
    // nothing.
    if (*info.keys) text += "\t" + QString::fromUtf8(info.keys);
    QAction* a = m.addAction(text);
    // Disabled when the command table marks it unavailable or, unless the caller says otherwise,
    // while a movie is being created.
    a->setEnabled(info.available && (evenWhileCreating || !creating()));
    connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    return a;
}

void EditWindow::installShortcuts(QWidget* window) {
    for (const editor::CommandInfo& info : editor::commandTable()) {
        // Commands with no keys, or marked unavailable, get no shortcut.
        if (!*info.keys || !info.available) continue;
        auto* s = new QShortcut(QKeySequence(QString::fromUtf8(info.keys)), window);
        s->setContext(Qt::WindowShortcut);
        const Command c = info.id;
        connect(s, &QShortcut::activated, this, [this, c] { runCommand(c); });
    }
}

void EditWindow::fillFormatMenu(QMenu& m) {
    const project::FrameNode* f = session_->current();
    addCommand(m, Command::Style);
    QAction* hotspot = addCommand(m, Command::Hotspot);
    // The text follows the current frame's hotspot state; with no frame it reads 添加热点.
    hotspot->setText(QString::fromUtf8(f && f->frame.hotspotOn ? "移除热点\tAlt+H(&H)" : "添加热点\tAlt+H(&H)"));
    QMenu* zoom = m.addMenu(QString::fromUtf8("缩放"));
    for (Command c : {Command::ZoomToArea, Command::ZoomOut, Command::ZoomToExportSize, Command::TrackMouse,
                      Command::ZoomSettings})
        addCommand(*zoom, c);
    m.addSeparator();
    QAction* chapter = addCommand(m, Command::Chapter);
    // A frame counts as having a chapter when its title is not empty.
    const bool hasChapter = f && !editor::chapterTitleOf(*f).empty();
    chapter->setText(QString::fromUtf8(hasChapter ? "编辑章节\tAlt+R(&C)" : "添加章节\tAlt+R(&C)"));
    for (Command c : {Command::PreviousChapter, Command::NextChapter, Command::ChapterSettings}) addCommand(m, c);
}

void EditWindow::fillTextMenu(QMenu& m) {
    // Undo and redo are the text box's own while it has the focus, else the studio's, named
    // after what they replay ("撤销 %s", "恢复 %s").
    const bool typing = textBox_->box().hasFocus();
    const editor::UndoStack& undo = session_->undoStack();
    QAction* u = addCommand(m, Command::Undo);
    QAction* r = addCommand(m, Command::Redo);
    if (typing) {
        // In the box, both the command table state and the document's own undo history have to
        // allow it.
        u->setEnabled(u->isEnabled() && textBox_->box().document()->isUndoAvailable());
        r->setEnabled(r->isEnabled() && textBox_->box().document()->isRedoAvailable());
    } else {
        u->setText(q(undo.undoText()));
        u->setEnabled(u->isEnabled() && undo.canUndo());
        r->setText(q(undo.redoText()));
        r->setEnabled(r->isEnabled() && undo.canRedo());
    }
    m.addSeparator();
    // The placeholder text of an empty box does not count as a selection.
    const bool selection = textBox_->box().textCursor().hasSelection() && !textBox_->showsPlaceholder();
    addCommand(m, Command::TextCut)->setEnabled(selection && !creating());
    addCommand(m, Command::TextCopy)->setEnabled(selection);
    QAction* paste = addCommand(m, Command::TextPaste);
    // Paste needs text on the clipboard; mimeData() is tested for null before hasText() is asked.
    paste->setEnabled(paste->isEnabled() && QGuiApplication::clipboard()->mimeData() &&
                      QGuiApplication::clipboard()->mimeData()->hasText());
    addCommand(m, Command::TextDelete)->setEnabled(selection && !creating());
    addCommand(m, Command::TextSelectAll);
    m.addSeparator();
    const project::FrameNode* f = session_->current();
    addCommand(m, Command::Font);
    QAction* wrap = addCommand(m, Command::WordWrap);
    wrap->setCheckable(true);
    // The item is checked when the frame's bubbleWordWrap is zero.
    wrap->setChecked(f && !f->frame.bubbleWordWrap);
    // bubbleAlign uses 1 for left, 0 for centre and 2 for right, the same values runCommand()
    // passes to setAlignment().
    const std::pair<Command, int> aligns[] = {{Command::AlignLeft, 1}, {Command::AlignCentre, 0}, {Command::AlignRight, 2}};
    for (const auto& [c, value] : aligns) {
        QAction* a = addCommand(m, c);
        a->setCheckable(true);
        a->setChecked(f && f->frame.bubbleAlign == value);
    }
    QMenu* languages = m.addMenu(QString::fromUtf8("语言"));
    languages->setEnabled(!creating());
    for (const editor::LanguageMenuEntry& e : editor::languageMenu(session_->project().languages())) {
        QAction* a = languages->addAction(q(e.text));
        a->setCheckable(true);
        a->setChecked(e.checked);
        // The slot is copied into the lambda because the entry e lives in a temporary list that is
        // gone when the item fires.
        const int slot = e.slot;
        connect(a, &QAction::triggered, this, [this, slot] { chooseLanguage(slot); });
    }
    languages->addSeparator();
    addCommand(*languages, Command::AddLanguage);
    addCommand(*languages, Command::PreviousLanguage);
    m.addSeparator();
    addCommand(m, Command::Speech);
    addCommand(m, Command::SpellCheck);
}

void EditWindow::chooseFont() {
    project::FrameNode* f = session_->current();
    if (!f) return;
    project::Project& p = session_->project();
    // The bubble state is taken before the dialog, which may change the frame while open, so the
    // undo has the earlier state.
    const editor::BubbleState before = editor::bubbleStateOf(*f);
    BubbleFontDialog::Hooks hooks;
    hooks.changed = [this] { canvas_->showFrame(); };
    hooks.ask = [this](const std::string& text, const std::string& title) {
        return prompts_.question(text, title, Buttons::YesNo, Icon::Question, Answer::No) == Answer::Yes;
    };
    hooks.tell = [this](const std::string& text, const std::string& title) {
        prompts_.message(text, title, Icon::Information);
    };
    // Returns the count from editor::applyStyleToAll() and marks the session changed.
    hooks.applyToAll = [this, f, &p] {
        const int count = editor::applyStyleToAll(p, *f);
        session_->markChanged();
        return count;
    };
    BubbleFontDialog dialog(p, *f, app_.state().customColours, std::move(hooks), this);
    if (dialog.exec() == QDialog::Accepted) textBox_->relayout(); // the new font wraps anew
    // The undo is pushed after the dialog whether it was accepted or cancelled.
    session_->pushBubbleEdit("字体", *f, before);
    refresh();
}

void EditWindow::chooseStyle() {
    project::FrameNode* f = session_->current();
    if (!f) return;
    const editor::BubbleState before = editor::bubbleStateOf(*f);
    BubbleStyleDialog::Hooks hooks;
    hooks.changed = [this] { canvas_->showFrame(); };
    hooks.lastAnimation = &lastAnimation_;
    hooks.prompts = &prompts_;
    // Stops a running preview with a return to its start frame, then starts a new one from there.
    hooks.preview = [this] {
        stopPreview(true);
        startPreview();
    };
    hooks.tipOnce = [this](const std::string& name) {
        if (name == "transitional_fades")
            showTipOnce(app_.config(), name, editor::kTransitionalFadesTitle, editor::kTransitionalFadesText, this);
    };
    BubbleStyleDialog dialog(session_->project(), *f, session_->settings().reading, app_.state().customColours, std::move(hooks),
                             BubbleStyleDialog::Form::Short, this);
    // Unlike the font dialog, the undo and the change mark happen only on 确定 with something
    // changed.
    if (dialog.exec() == QDialog::Accepted && dialog.changedSomething()) {
        textBox_->relayout(); // a style's font wraps anew
        session_->pushBubbleEdit("风格", *f, before);
        session_->markChanged();
    }
    refresh();
}

void EditWindow::setHotspot(bool on) {
    project::FrameNode* f = session_->current();
    // Nothing happens with no frame or when the frame already has the asked state.
    if (!f || bool(f->frame.hotspotOn) == on) return;
    // A readable-file test with access(R_OK), stricter than the file's exists() which checks
    // presence only, is handed to editor::setHotspot().
    const auto exists = [](const std::string& path) { return ::access(path.c_str(), R_OK) == 0; };
    editor::FrameEditUndo undo =
        editor::setHotspot(session_->project(), *f, on, hotspotMemory_, session_->settings().reading, exists);
    // A pushed edit goes through afterEdit(); otherwise refresh() only shows the frame's state
    // again, which also resets the check box.
    if (session_->pushFrameEdit(on ? "添加热点" : "移除热点", std::move(undo))) afterEdit();
    else refresh();
}

void EditWindow::zoomCommand(Command id, project::FrameNode& f) {
    project::Project& p = session_->project();
    const int panRate = app_.config().zoomPanRate;
    editor::FrameEditUndo undo;
    // The command's menu text, which also names the undo below.
    const char* name = editor::commandInfo(id).menuText;
    switch (id) {
    case Command::ZoomToArea: undo = editor::zoomToArea(p, f).undo; break;
    case Command::ZoomOut: undo = editor::zoomOut(p, f); break;
    case Command::ZoomToExportSize: undo = editor::zoomToExportSize(p, f, panRate); break;
    case Command::TrackMouse: {
        // Following the mouse needs a screen smaller than the recording: ask for it first.
        if (editor::needsTargetScreenSize(p)) {
            TargetSizeDialog ask(editor::exportSizeOf(p), this);
            // Cancelling the size question, or getting no size, drops the whole command without an
            // undo.
            if (ask.exec() != QDialog::Accepted || !ask.size()) return;
            editor::setExportSize(p, *ask.size());
            session_->markChanged();
        }
        undo = editor::trackMouse(p, f, panRate);
        break;
    }
    case Command::ZoomSettings: {
        ZoomSettingsDialog dialog(editor::zoomSettingsOf(p, f), this);
        if (dialog.exec() != QDialog::Accepted) return;
        undo = editor::applyZoomSettings(p, f, dialog.settings());
        break;
    }
    default: return;
    }
    // The undo names the item as its menu shows it, without the key letter.
    std::string label = name;
    // A text such as "X(&Y)..." is cut at "(&", leaving "X"; a text without "(&" is kept whole.
    if (const auto amp = label.find("(&"); amp != std::string::npos) label.resize(amp);
    if (session_->pushFrameEdit(label, std::move(undo))) afterEdit();
    else refresh();
}

void EditWindow::chooseChapterStyle() {
    const project::FrameNode* f = session_->current();
    if (!f) return;
    // While the style is chosen the canvas shows a sample heading in it.
    canvas_->options().chapterSample = render::chapterSampleText(*f);
    canvas_->showFrame();
    ChapterStyleDialog dialog(session_->project(), app_.state().customColours, [this] { canvas_->showFrame(); },
                              this);
    // Only 确定 marks a change; a cancel has already put the old style back in the dialog's
    // reject().
    if (dialog.exec() == QDialog::Accepted) session_->markChanged();
    // The sample heading is cleared whichever way the dialog closed.
    canvas_->options().chapterSample.reset();
    refresh();
}

void EditWindow::editChapter() {
    ChapterDialog::Hooks hooks;
    hooks.goTo = [this](int index) { goTo(index + 1); };
    hooks.styleSettings = [this] { chooseChapterStyle(); };
    hooks.indexTip = [this] {
        showTipOnce(app_.config(), "chapter_index", editor::kChapterIndexTipTitle, editor::kChapterIndexTipText, this);
    };
    ChapterDialog dialog(*session_, std::move(hooks), this);
    dialog.exec();
    // Marked changed whatever happened in the dialog, since its arrow buttons store titles before
    // it closes.
    session_->markChanged();
    refresh();
}

void EditWindow::chooseLanguage(int slot) {
    if (refuseWhileBusy(Command::DefaultLanguage)) return;
    // Typing is committed first, so it is stored under the language it was typed in before the
    // switch.
    textBox_->commitTyping();
    if (editor::chooseLanguage(session_->project(), slot)) session_->markChanged();
    refresh();
}

void EditWindow::addLanguage() {
    bool ok = false;
    const QString name = QInputDialog::getText(this, QString::fromUtf8(editor::kAddLanguagePrompt),
                                               QString::fromUtf8(editor::kAddLanguagePrompt), QLineEdit::Normal,
                                               QString(), &ok);
    // Cancel does nothing; an invalid name only beeps, and a name already present changes nothing.
    if (!ok) return;
    const editor::AddedLanguage added = editor::addLanguage(session_->project().languages(), name.toStdString());
    switch (added.result) {
    case editor::AddLanguage::Added: session_->markChanged(); break;
    case editor::AddLanguage::Present: break;
    case editor::AddLanguage::Invalid: QApplication::beep(); break;
    case editor::AddLanguage::Full:
        prompts_.message(editor::kLanguagesFullText, "Tavlo", Icon::Warning);
        break;
    }
}

void EditWindow::fillFileMenu(QMenu& m) {
    auto add = [&](Command c) { addCommand(m, c); };
    for (Command c : {Command::New, Command::Open, Command::Close}) add(c);
    m.addSeparator();
    add(Command::AddToProject);
    m.addSeparator();
    add(Command::Save);
    add(Command::SaveAs);
    // Recent entries come from the owner; each item's index is captured and handed back to
    // hooks_.openRecent after promptSave().
    const auto recent = hooks_.recentTexts ? hooks_.recentTexts() : std::vector<std::string>{};
    if (!recent.empty()) m.addSeparator();
    for (int i = 0; i < int(recent.size()); ++i) {
        QAction* a = m.addAction(q(recent[std::size_t(i)]));
        a->setEnabled(!creating());
        connect(a, &QAction::triggered, this, [this, i] {
            // promptSave() refuses while creating and may be cancelled at the save question,
            // leaving this project open.
            if (!promptSave()) return;
            stopPreview(false);
            if (hooks_.openRecent) hooks_.openRecent(i);
        });
    }
    m.addSeparator();
    add(Command::Exit);
}

void EditWindow::fillCreateMenu(QMenu& m) {
    for (Command c : {Command::CreateOptions, Command::ExportSettings, Command::CreateMovie,
                      Command::CreateExcerpt, Command::ShowMovie, Command::Publish, Command::QuickPublish}) {
        const auto& info = editor::commandInfo(c);
        QString text = QString::fromUtf8(info.menuText);
        if (c == Command::CreateMovie)
            text = QString::fromUtf8(creating() ? "停止创建\tCtrl+D(&S)" : "创建演示\tCtrl+D(&D)");
        else if (*info.keys)
            text += "\t" + QString::fromUtf8(info.keys);
        QAction* a = m.addAction(text);
        bool on = info.available && !creating();
        if (c == Command::CreateMovie) on = true; // "停止创建" stays while creating
        // The show item follows the show button, which refreshControls() enables only when a page
        // or movie file exists.
        if (c == Command::ShowMovie) on = on && showButton_->isEnabled();
        a->setEnabled(on);
        // The menu's "创建演示" asks for the options first, as the button does; its key does not.
        if (c == Command::CreateMovie) connect(a, &QAction::triggered, this, [this] { createOrStop(); });
        else connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    }
}

void EditWindow::fillViewMenu(QMenu& m) {
    const bool busy = creating();
    // The text names the other window: on the canvas it offers the text editor, elsewhere the
    // canvas.
    m.addAction(QString::fromUtf8(canvas_->isActiveWindow() ? "显示文本编辑\tAlt+G(&S)" : "显示预览窗口\tAlt+G(&S)"),
                this, [this] { runCommand(Command::ShowCanvas); })
        ->setEnabled(!busy);
    m.addAction(QString::fromUtf8("显示工作室\tCtrl+G(&"))->setEnabled(false);
    m.addSeparator();
    // Recent edits, newest first, then the remembered jump positions.
    for (const editor::NavigationMenuItem& e : session_->recentEdits().menu(session_->project(), session_->current())) {
        // The frame pointer is copied into the lambda since e belongs to a temporary list from
        // menu().
        project::FrameNode* frame = e.frame;
        m.addAction(q(e.text), this, [this, frame] {
            session_->goToFrame(frame);
            refresh();
        })->setEnabled(!busy);
    }
    const auto jumps = session_->jumps().menu(session_->project());
    if (!jumps.empty()) m.addSeparator();
    for (const editor::NavigationMenuItem& j : jumps) {
        project::FrameNode* frame = j.frame;
        m.addAction(q(j.text), this, [this, frame] {
            session_->goToFrame(frame);
            refresh();
        })->setEnabled(!busy);
    }
    m.addSeparator();
    for (Command c : {Command::NextClick, Command::PreviousClick, Command::NextEdit, Command::PreviousEdit,
                      Command::NextMarker, Command::PreviousMarker, Command::RecentEditNext,
                      Command::RecentEditPrevious}) {
        const auto& info = editor::commandInfo(c);
        QAction* a = m.addAction(QString::fromUtf8(info.menuText) + "\t" + QString::fromUtf8(info.keys));
        a->setEnabled(!busy);
        connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    }
    m.addSeparator();
    QMenu* set = m.addMenu(QString::fromUtf8("添加书签(&A)"));
    QMenu* go = m.addMenu(QString::fromUtf8("转到书签(&G)"));
    const project::Project& p = session_->project();
    for (int slot = 1; slot <= 9; ++slot) {
        // Bookmark commands are consecutive in the enum, so slot 3 gives SetBookmark1 + 2.
        const Command setCommand = Command(int(Command::SetBookmark1) + slot - 1);
        const Command goCommand = Command(int(Command::GoToBookmark1) + slot - 1);
        QAction* s = set->addAction(q(editor::bookmarkSetItem(p, slot)));
        s->setEnabled(!busy);
        connect(s, &QAction::triggered, this, [this, setCommand] { runCommand(setCommand); });
        QAction* g = go->addAction(q(editor::bookmarkGoItem(p, slot)));
        // Go items are enabled only for slots that hold a frame.
        g->setEnabled(editor::bookmarkFrame(p, slot) != nullptr && !busy);
        connect(g, &QAction::triggered, this, [this, goCommand] { runCommand(goCommand); });
    }
    m.addSeparator();
    QAction* preview = m.addAction(QString::fromUtf8(preview_ ? "停止预览\tAlt+P(&V)" : "预览\tAlt+P(&V)"));
    preview->setEnabled(!busy);
    connect(preview, &QAction::triggered, this, [this] { runCommand(Command::Preview); });
}

void EditWindow::fillFrameMenu(QMenu& m, bool fromMenuBar) {
    const bool busy = creating();
    const project::FrameNode* f = session_->current();
    // Items added through add are disabled while creating or when the command table marks them
    // unavailable.
    auto add = [&](const std::string& text, Command c, bool enabled = true) {
        QAction* a = m.addAction(q(text));
        a->setEnabled(enabled && !busy && editor::commandInfo(c).available);
        connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
        return a;
    };
    // The canvas's context menu starts with the window switching items; the menu bar's menu does
    // not.
    if (!fromMenuBar) {
        add("显示工作室\tAlt+G(&", Command::ShowStudio, false);
        add("显示文本编辑\tCtrl+G(&S)", Command::ShowCanvas);
        m.addSeparator();
    }
    add(preview_ ? "停止预览\tAlt+P(&V)" : "预览\tAlt+P(&V)", Command::Preview);
    add("插入重覆帧\tAlt+D(&I)", Command::InsertDuplicate);
    QMenu* deleted = m.addMenu(QString::fromUtf8("已删除的帧(&D)"));
    {
        QAction* a = deleted->addAction(QString::fromUtf8(session_->skipDeleted() ? "显示\tAlt+B(" : "隐藏\tAlt+B("));
        a->setEnabled(!busy);
        connect(a, &QAction::triggered, this, [this] { runCommand(Command::HideDeleted); });
        bool anyDeleted = false;
        // Scans the frames so that 移除 is offered only when some frame is marked deleted.
        for (const project::FrameNode* n : session_->project().frames()) anyDeleted = anyDeleted || n->frame.deleted;
        QAction* r = deleted->addAction(QString::fromUtf8("移除(&R)..."));
        r->setEnabled(anyDeleted && !busy);
        connect(r, &QAction::triggered, this, [this] { runCommand(Command::RemoveDeleted); });
    }
    add(f && f->frame.deleted ? "取消标记帧删除\tCtrl+Del(&U)" : "标记帧删除\tCtrl+Del(&M)", Command::MarkDeleted);
    add(session_->rangeMarking() ? "删除结束范围\tCtrl+B(&D)" : "删除开始范围\tCtrl+B(&D)", Command::RangeMark);
    QAction* hide = add("隐藏多个对象\tAlt+M(&H)", Command::HideOverlays);
    hide->setCheckable(true);
    hide->setChecked(canvas_->options().hideOtherOverlays);
    QAction* path = add("显示鼠标路径(&P)", Command::MousePath);
    path->setCheckable(true);
    path->setChecked(canvas_->options().showMousePath);
    m.addSeparator();
    add("编辑\tAlt+E(&E)", Command::EditImage);
    add("编辑以(&W)...", Command::EditImageWith);
    const bool hasEdit = f && f->data.editedImage.has_value();
    QMenu* onward = m.addMenu(QString::fromUtf8("将编辑应用到"));
    // Offered only for a frame with an edited image whose edit is switched off or limited to this
    // frame; hasEdit already implies a frame.
    onward->setEnabled(hasEdit && (f->frame.editedImageOff || !f->frame.editScope) && !busy);
    {
        QAction* only = onward->addAction(QString::fromUtf8("仅仅该帧(&O)"));
        QAction* following = onward->addAction(QString::fromUtf8("该和以下帧(&F)..."));
        only->setCheckable(true);
        following->setCheckable(true);
        only->setChecked(f && !f->frame.editScope);
        following->setChecked(f && f->frame.editScope);
        connect(only, &QAction::triggered, this, [this] { runCommand(Command::ApplyEditThisFrame); });
        connect(following, &QAction::triggered, this, [this] { runCommand(Command::ApplyEditOnward); });
    }
    // The key shown differs between the menu bar and the canvas menu; both run CopyFrame.
    add(fromMenuBar ? "复制\tAlt+C(" : "复制\tCtrl+C(", Command::CopyFrame);
    // Paste is offered only while the clipboard holds an image.
    const bool clipboardPicture = !QGuiApplication::clipboard()->image().isNull();
    add(fromMenuBar ? "粘贴\tAlt+V(&" : "粘贴\tCtrl+V(&", Command::PasteFrame, clipboardPicture);
    add(f && f->frame.editedImageOff ? "恢复编辑\tAlt+Z(&" : "撤销编辑\tAlt+Z(&", Command::UndoImageEdit, hasEdit);
    m.addSeparator();
    QMenu* mouse = m.addMenu(QString::fromUtf8("鼠标"));
    fillMouseMenu(*mouse);
}

void EditWindow::fillMouseMenu(QMenu& m) {
    const project::FrameNode* f = session_->current();
    if (!f) return;
    // editor::mouseMenuState() decides the checks and whether 恢复 is enabled; 恢复 is the one item
    // that is not checkable.
    const auto state = editor::mouseMenuState(f->frame);
    auto add = [&](const char* text, Command c, bool checked, bool enabled) {
        QAction* a = m.addAction(QString::fromUtf8(text));
        a->setCheckable(c != Command::MouseRestore);
        a->setChecked(checked);
        a->setEnabled(enabled && !creating());
        connect(a, &QAction::triggered, this, [this, c] { runCommand(c); });
    };
    add("无(&N)", Command::MouseNone, state.noneChecked, true);
    add("下击(&D)", Command::MouseDown, state.downChecked, true);
    add("上击(&U)", Command::MouseUp, state.upChecked, true);
    add("隐藏(&H)", Command::MouseHide, state.hiddenChecked, true);
    add("恢复(&R)", Command::MouseRestore, false, state.restoreEnabled);
}

// ---- going to frames and refreshing -----------------------------------------------------------

bool EditWindow::goTo(int number, editor::SeekSwitches switches) {
    // Calls made while refresh() runs are dropped, so a control setting its value during a refresh
    // cannot move the session.
    if (refreshing_) return false;
    const bool moved = session_->goTo(number, switches);
    // Moving to another frame outside a preview ends zoom editing on the canvas.
    if (moved && !preview_) canvas_->options().zoomEditing = false;
    refresh();
    return moved;
}

void EditWindow::refresh() {
    if (refreshing_) return;
    // While refreshing_ is set, nested refreshes, goTo() and onDisplayTimeTyped() do nothing.
    refreshing_ = true;
    refreshControls();
    textBox_->showFrame();
    canvas_->showFrame();
    refreshing_ = false;
}

void EditWindow::refreshControls() {
    const project::FrameNode* f = session_->current();
    const int count = session_->frameCount();
    const int number = session_->currentIndex() + 1;
    // The range is 1 to count, kept at least 1 for an empty project; the value is the current
    // 1-based number.
    scroll_->setRange(1, std::max(1, count));
    scroll_->setValue(number);
    frameLabel_->setText(q(editor::frameLabel(number, f ? f->frame.movieTime : 0)));
    if (f) {
        displayTime_->setText(q(editor::displayTimeText(f->frame.displayTime)));
        deleteBox_->setChecked(f->frame.deleted != 0);
        hotspotBox_->setChecked(f->frame.hotspotOn != 0);
        styleButton_->setText(QString::fromUtf8(editor::hasFrameActions(f->frame) ? "<<  风格  >>" : "风格"));
        soundButton_->setText(QString::fromUtf8(f->data.soundFile ? "<< 声音 >>" : "声音"));
    }
    rangeBox_->setChecked(session_->rangeMarking());
    rangeBox_->setText(QString::fromUtf8(session_->rangeMarking() ? "<>" : "<->"));
    previewButton_->setText(QString::fromUtf8(preview_ ? "停止" : "预览"));
    createButton_->setText(QString::fromUtf8(creating() ? "停止" : "创建"));
    const bool busy = creating();
    // While creating, the listed controls are disabled; during a preview only the preview button
    // and the scroll bar stay usable.
    for (QWidget* w : std::initializer_list<QWidget*>{scroll_, displayTime_, computeButton_, deleteBox_, rangeBox_,
                                                      previewButton_, styleButton_, hotspotBox_, saveButton_, exitButton_, sizeList_})
        w->setEnabled(!busy && (!preview_ || w == previewButton_ || w == scroll_));
    // Checks the files a build would write for this project, named from outputBase() plus ".swf".
    const movie::OutputFiles files = movie::outputFilesFor(outputBase() + ".swf");
    showButton_->setEnabled(!busy && (exists(files.page) || exists(files.movie)));
    refreshTitles();
}

void EditWindow::refreshTitles() {
    const std::string name = projectNameOf(session_->project());
    std::optional<long long> size;
    // Only a non-negative exportedBytes_ is passed as the movie size for the title.
    if (exportedBytes_ >= 0) size = exportedBytes_;
    setWindowTitle(q(editor::languageWindowTitle(session_->project(), name, size)));
}

void EditWindow::onScrollAction(int action) {
    // Modifier keys are read when the action happens, since actionTriggered carries only the
    // action.
    const Qt::KeyboardModifiers mods = QGuiApplication::queryKeyboardModifiers();
    const bool ctrl = mods & Qt::ControlModifier, shift = mods & Qt::ShiftModifier;
    using A = editor::ScrollAction;
    A a;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: a = A::LineLeft; break;
    case QAbstractSlider::SliderSingleStepAdd: a = A::LineRight; break;
    case QAbstractSlider::SliderPageStepSub: a = A::PageLeft; break;
    case QAbstractSlider::SliderPageStepAdd: a = A::PageRight; break;
    case QAbstractSlider::SliderToMinimum: a = A::Home; break;
    case QAbstractSlider::SliderToMaximum: a = A::End; break;
    case QAbstractSlider::SliderMove:
        // Drags come faster than frames paint: keep the last position and show it when idle.
        pendingThumb_ = scroll_->sliderPosition();
        // thumbQueued_ lets one zero-delay call wait at a time; it reads pendingThumb_ when it
        // runs, so only the latest position is shown.
        if (!thumbQueued_) {
            thumbQueued_ = true;
            QTimer::singleShot(0, this, [this] {
                thumbQueued_ = false;
                onThumb(pendingThumb_);
            });
        }
        return;
    default: return;
    }
    if (preview_) stopPreview(false);
    // clickTip_ is fed the time of plain arrow clicks and shows its tip once it answers true;
    // clicks with Ctrl or Shift are left out.
    if ((a == A::LineLeft || a == A::LineRight) && !ctrl && !shift &&
        clickTip_.click(QDateTime::currentMSecsSinceEpoch()))
        showTipOnce(app_.config(), "scrollbar", editor::QuickClickTip::kTitle, editor::QuickClickTip::kText, this);
    session_->scroll(a, ctrl, shift);
    // The thumb is put where the session actually landed, which can differ from where the action
    // alone would have moved it.
    scroll_->setSliderPosition(session_->currentIndex() + 1);
    refresh();
}

void EditWindow::onThumb(int value) {
    if (preview_) stopPreview(false);
    // The dragged value is a 1-based frame number from the scroll range.
    session_->scroll(editor::ScrollAction::Thumb, false, false, value);
    refresh();
}

// ---- edits ------------------------------------------------------------------------------------

void EditWindow::afterEdit() {
    session_->markChanged();
    refresh();
}

void EditWindow::onDisplayTimeTyped() {
    // Ignored during refresh() and when there is no current frame.
    if (refreshing_ || !session_->current()) return;
    const auto typed = editor::parseDisplayTime(displayTime_->text().trimmed().toStdString());
    // A text that does not parse beeps and puts the frame's stored time back in the field.
    if (!typed) {
        QApplication::beep();
        displayTime_->setText(q(editor::displayTimeText(session_->current()->frame.displayTime)));
        return;
    }
    // Parsed even while creating, so a bad entry still beeps, but nothing is stored then.
    if (creating()) return;
    if (session_->setTypedDisplayTime(*typed)) afterEdit();
    // Rewritten from the frame either way, so the field shows the time in its stored form.
    displayTime_->setText(q(editor::displayTimeText(session_->current()->frame.displayTime)));
}

void EditWindow::onDeletedToggled(bool on) {
    if (refuseWhileBusy(Command::MarkDeleted)) {
        // A refused click is reverted on screen by refresh(), which sets the box back to the
        // frame's state.
        refresh();
        return;
    }
    project::FrameNode* f = session_->current();
    if (!f) return;
    // Marking a frame that plays a sound file warns first.
    if (on && editor::playsSoundFile(*f)) soundWarning(*f);
    if (session_->setDeleted(on)) afterEdit();
    refresh();
}

void EditWindow::soundWarning(const project::FrameNode& f) {
    // soundWarningShown_ allows one showing per window, and showTipOnce() may hold it back by the
    // config.
    if (soundWarningShown_ || !f.data.soundFile) return;
    soundWarningShown_ = true;
    showTipOnce(app_.config(), "soundfile", editor::kSoundWarningTitle, editor::soundWarningText(*f.data.soundFile),
                this);
}

bool EditWindow::refuseWhileBusy(Command id) {
    const bool modal = QApplication::activeModalWidget() != nullptr;
    // Refuses only commands that change frames, and only while creating or while some modal widget
    // is active; it beeps, brings the window forward and asks for attention.
    if (!(creating() || modal) || !editor::commandInfo(id).changesFrames) return false;
    QApplication::beep();
    raise();
    activateWindow();
    QApplication::alert(this);
    return true;
}

void EditWindow::runCommand(Command id) {
    if (refuseWhileBusy(id)) return;
    // While creating, beyond the refusal above, only CreateMovie (to stop it) and the two help
    // commands get through.
    if (creating() && id != Command::CreateMovie && id != Command::HelpContents && id != Command::ContextHelp) {
        QApplication::beep();
        return;
    }
    // Any frame command stops a running preview first.
    if (preview_ && id != Command::Preview && id != Command::StopPreview) stopPreview(false);
    // Undo and redo in the text box are the box's own while it has the focus; every other command
    // first puts what was typed on the undo list as one edit.
    const bool boxUndo = (id == Command::Undo || id == Command::Redo) && textBox_->box().hasFocus();
    if (boxUndo) {
        id == Command::Undo ? textBox_->box().undo() : textBox_->box().redo();
        return;
    }
    textBox_->commitTyping();
    auto* f = session_->current();
    // go redraws whether or not the session moved.
    auto go = [this](bool moved) {
        (void)moved;
        refresh();
    };
    auto seek = [this](int number, editor::SeekSwitches s) { goTo(number, s); };
    // here and count are 1-based, as goTo() takes them.
    const int here = session_->currentIndex() + 1, count = session_->frameCount();
    // NextEdit passes count with the edited switch set and PreviousEdit passes 1; the session
    // decides where the search stops.
    editor::SeekSwitches edited, click, marker;
    edited.edited = true;
    click.click = true;
    marker.marker = true;
    switch (id) {
    case Command::New:
    // New and Close both quit asking for a restart; the owner's closed hook decides what that
    // means.
    case Command::Close: quit(true); return;
    // Exit asks for a restart only when Ctrl is held.
    case Command::Exit: quit(QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier); return;
    case Command::Open:
        if (!promptSave()) return;
        if (hooks_.openOther) hooks_.openOther();
        return;
    case Command::Save: saveProject(false); return;
    case Command::SaveAs: saveProject(true); return;
    // The session is marked changed after undo or redo whether or not anything was replayed.
    case Command::Undo: go(session_->undo()); session_->markChanged(); return;
    case Command::Redo: go(session_->redo()); session_->markChanged(); return;
    case Command::TextCut: textBox_->cut(); return;
    case Command::TextCopy: textBox_->copy(); return;
    case Command::TextPaste: textBox_->paste(); return;
    case Command::TextDelete: textBox_->deleteSelection(); return;
    case Command::TextSelectAll: textBox_->selectAll(); return;
    case Command::WordWrap: textBox_->toggleWordWrap(); return;
    case Command::AlignLeft: textBox_->setAlignment(1); return;
    case Command::AlignCentre: textBox_->setAlignment(0); return;
    case Command::AlignRight: textBox_->setAlignment(2); return;
    case Command::DefaultLanguage: chooseLanguage(0); return;
    case Command::AddLanguage: addLanguage(); return;
    case Command::PreviousLanguage:
        if (editor::switchToPreviousLanguage(session_->project())) session_->markChanged();
        refresh();
        return;
    case Command::Font: chooseFont(); return;
    case Command::Hotspot:
        if (f) setHotspot(!f->frame.hotspotOn);
        return;
    case Command::ZoomToArea:
    case Command::ZoomOut:
    case Command::ZoomToExportSize:
    case Command::TrackMouse:
    case Command::ZoomSettings:
        if (f) zoomCommand(id, *f);
        return;
    case Command::Chapter: editChapter(); return;
    case Command::ChapterSettings: chooseChapterStyle(); return;
    case Command::Style: chooseStyle(); return;
    case Command::PreviousFrame: seek(here - 1, {}); return;
    case Command::NextFrame: seek(here + 1, {}); return;
    case Command::FirstFrame: seek(1, {}); return;
    case Command::LastFrame: seek(count, {}); return;
    case Command::StopPreview: stopPreview(true); return;
    case Command::NextEdit: seek(count, edited); return;
    case Command::PreviousEdit: seek(1, edited); return;
    case Command::NextClick: seek(count, click); return;
    case Command::PreviousClick: seek(1, click); return;
    case Command::NextMarker: seek(count, marker); return;
    case Command::PreviousMarker: seek(1, marker); return;
    case Command::RecentEditNext: go(session_->stepRecentEdits(true)); return;
    case Command::RecentEditPrevious: go(session_->stepRecentEdits(false)); return;
    case Command::PreviousSound: go(session_->goToSound(false)); return;
    case Command::NextSound: go(session_->goToSound(true)); return;
    case Command::PreviousChapter: go(session_->goToChapter(false)); return;
    case Command::NextChapter: go(session_->goToChapter(true)); return;
    case Command::ShowCanvas:
        if (canvas_->isActiveWindow()) {
            raise();
            activateWindow();
        } else {
            canvas_->show();
            canvas_->raise();
            canvas_->activateWindow();
        }
        return;
    // A running preview stops and returns to its start frame; otherwise one starts here.
    case Command::Preview: preview_ ? stopPreview(true) : startPreview(); return;
    case Command::InsertDuplicate:
        if (session_->insertDuplicate()) {
            canvas_->flash();
            afterEdit();
        }
        return;
    case Command::HideDeleted:
        // The flipped setting is marked as a change, and goTo(here) seeks the same number again
        // under it.
        session_->setSkipDeleted(!session_->skipDeleted());
        session_->markChanged();
        goTo(here);
        return;
    case Command::RemoveDeleted:
        if (session_->removeDeletedFrames()) afterEdit();
        return;
    case Command::MarkDeleted:
        if (f) onDeletedToggled(!f->frame.deleted);
        return;
    case Command::RangeMark:
        // The warning names the sound file met in the range, wherever the range ends.
        if (session_->toggleRangeMarking())
            if (const project::FrameNode* sound = session_->rangeSoundFrame()) soundWarning(*sound);
        // Ending a range, so that marking is now off, is a change to save; starting one is not.
        if (!session_->rangeMarking()) session_->markChanged();
        refresh();
        return;
    case Command::MousePath:
        canvas_->options().showMousePath = !canvas_->options().showMousePath;
        canvas_->showFrame();
        return;
    case Command::HideOverlays:
        canvas_->options().hideOtherOverlays = !canvas_->options().hideOtherOverlays;
        canvas_->showFrame();
        return;
    case Command::CreateMovie:
        if (creating()) {
            // While creating, this only sets the flag; the worker sees it through CreationPrompts
            // and creationEnded() cleans up.
            cancelCreation_ = true;
            return;
        }
        // Starts from frame 0 without the options dialog; CreateExcerpt passes the current 1-based
        // number instead.
        startCreating(0);
        return;
    case Command::CreateExcerpt: startCreating(here); return;
    case Command::CreateOptions: chooseCreationOptions(); return;
    case Command::ShowMovie: showMovie(); return;
    case Command::SpellCheck: spellCheck(); return;
    case Command::HelpContents: openHelpTopic("help_welcome.htm"); return;
    case Command::ContextHelp: {
        QWidget* w = QApplication::focusWidget();
        // The focused widget's helpPage property picks the page; widgets without one open the
        // welcome page.
        const QString page = w ? w->property("helpPage").toString() : QString();
        openHelpTopic(page.isEmpty() ? "help_welcome.htm" : page.toStdString());
        return;
    }
    default: break;
    }
    // Bookmark commands are read from their place in the enum: SetBookmark5 gives slot 5.
    if (id >= Command::SetBookmark1 && id <= Command::SetBookmark9) {
        session_->setBookmark(int(id) - int(Command::SetBookmark1) + 1);
        session_->markChanged();
        return;
    }
    if (id >= Command::GoToBookmark1 && id <= Command::GoToBookmark9) {
        // A slot with no frame beeps.
        if (!session_->goToBookmark(int(id) - int(Command::GoToBookmark1) + 1)) QApplication::beep();
        refresh();
        return;
    }
    // The rest are carried out by the canvas.
    if (canvas_->runCommand(id)) afterEdit();
}

// ---- preview ----------------------------------------------------------------------------------

void EditWindow::startPreview() {
    if (preview_ || !session_->current()) return;
    // A row index, used by stopPreview(true) to go back.
    previewStart_ = session_->currentIndex();
    // Deleted frames are not in the movie, so the preview passes them too: the clock runs over
    // the kept frames only, and previewFrames_ maps its places back to the row.
    const auto& frames = session_->project().frames();
    previewFrames_.clear();
    std::vector<int> times;
    int start = -1;
    for (int i = 0; i < int(frames.size()); ++i) {
        if (frames[std::size_t(i)]->frame.deleted) continue;
        // With rows 0 and 2 kept, row 1 deleted and the current row 1, previewFrames_ becomes {0,
        // 2} and start is 1, the scheduler position of row 2.
        if (start < 0 && i >= previewStart_) start = int(previewFrames_.size());
        previewFrames_.push_back(i);
        times.push_back(frames[std::size_t(i)]->frame.displayTime);
    }
    // No kept frame at or after the current one: beep and do not start.
    if (start < 0) {
        QApplication::beep();
        return;
    }
    preview_ = std::make_unique<editor::PreviewScheduler>(previewClock_, start, times,
                                                           session_->settings().playbackSpeed);
    canvas_->setPreviewing(true);
    refresh();
    // The first tick runs 1 ms later, outside this call.
    previewTimer_.start(1);
}

void EditWindow::continuePreview(int rowIndex) {
    if (!preview_) return;
    // The first kept frame at or after the one asked for.
    const auto at = std::lower_bound(previewFrames_.begin(), previewFrames_.end(), rowIndex);
    // previewFrames_ is ascending, so lower_bound works; with no kept frame left the preview stops
    // where it is.
    if (at == previewFrames_.end()) {
        stopPreview(false);
        return;
    }
    // The pending tick is stopped so the resumed step is not run twice; previewTick() then shows
    // it at once.
    previewTimer_.stop();
    preview_->resume(int(at - previewFrames_.begin()));
    previewTick();
}

void EditWindow::previewTick() {
    if (!preview_) return;
    const editor::PreviewStep step = preview_->next();
    // An index outside previewFrames_ is treated as the end.
    if (step.finished || step.index < 0 || step.index >= int(previewFrames_.size())) {
        stopPreview(false);
        return;
    }
    project::FrameNode* f = session_->project().frames()[std::size_t(previewFrames_[std::size_t(step.index)])];
    // The session moves only when the frame differs, and refresh() runs only when the scheduler
    // asks for a redraw.
    if (f != session_->current()) session_->goToFrame(f);
    if (step.redraw) refresh();
    if (step.pause) return; // a stop frame: a click on the canvas continues
    // Restarted with the step's wait, a negative wait counted as 0.
    previewTimer_.start(std::max(0, step.waitMs));
}

void EditWindow::stopPreview(bool returnToStart) {
    if (!preview_) return;
    previewTimer_.stop();
    preview_.reset();
    canvas_->setPreviewing(false);
    // returnToStart goes back to the frame where the preview began, not the one it reached.
    if (returnToStart) session_->goToFrame(session_->project().frames()[std::size_t(previewStart_)]);
    refresh();
}

// ---- creating and showing ---------------------------------------------------------------------

std::string EditWindow::outputBase() const {
    const project::Project& p = session_->project();
    std::string path = p.filePath;
    const std::size_t dot = path.rfind('.'), slash = path.rfind('/');
    // Only a dot after the last slash starts an extension: "/a/demo.tavlo" becomes "/a/demo",
    // while "/a/b.c/demo" stays whole.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.resize(dot);
    return path;
}

void EditWindow::createOrStop() {
    if (creating()) {
        runCommand(Command::CreateMovie); // the button reads "停止"
        return;
    }
    if (refuseWhileBusy(Command::CreateMovie)) return;
    // Typing is committed before the options dialog, so the build sees it.
    textBox_->commitTyping();
    startCreating(0, true);
}

bool EditWindow::chooseCreationOptions() {
    // The dialog works in 0x00RRGGBB while the chooser takes the swapped order, so the colour goes
    // through swapRedBlue() in both directions.
    const auto chooser = [this](QWidget* parent, std::uint32_t rgb) -> std::optional<std::uint32_t> {
        const auto chosen = chooseColour(parent, swapRedBlue(rgb), app_.state().customColours);
        if (!chosen) return std::nullopt;
        return swapRedBlue(*chosen);
    };
    // Given the program's config and bar schemes, so player style changes reach the program rather
    // than private copies.
    CreationOptionsDialog dialog(session_->project(), chooser, this, {&app_.config(), &app_.state().barSchemes});
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The player style's "确定" has stored the bar even when these options are then cancelled.
    if (dialog.changedProject()) session_->markChanged();
    if (!accepted) return false;
    refresh();
    return true;
}

void EditWindow::startCreating(int startFrame, bool askOptions) {
    if (creating()) {
        prompts_.message("Publishing in progress.     ", "Tavlo Warning", Icon::Warning);
        return;
    }
    stopPreview(false);
    // Ending the range marks its frames: that is a change to save.
    if (session_->rangeMarking()) {
        session_->toggleRangeMarking();
        session_->markChanged();
    }
    // A cancelled options dialog stops here, after any range has already been ended.
    if (askOptions && !chooseCreationOptions()) {
        refresh();
        return;
    }
    project::Project& p = session_->project();
    movie::BuildRequest request;
    // Options start from the project's and are then adjusted by the program config before the
    // build.
    request.options = movie::movieOptionsOf(p);
    movie::applyConfig(app_.config(), request.options);
    movie::applyRunConfig(app_.config(), request);
    request.outputPath = outputBase() + ".swf";
    request.startFrame = startFrame;
    outputPath_ = request.outputPath;
    // The cancel flag and the last result are reset before the thread starts, since both are read
    // after it ends.
    cancelCreation_ = false;
    built_ = {};
    refresh();
    // The worker takes request by copy and works on the session's project while it runs;
    // runCommand() and refuseWhileBusy() keep frame changes out while creating() holds.
    worker_ = std::make_unique<std::thread>([this, request] {
        CreationPrompts prompts(prompts_, cancelCreation_);
        project::FrameStore store(session_->project());
        std::string error;
        // A store that fails to open records only its error text in built_.
        if (!store.open(error)) {
            built_.error = error;
        } else {
            movie::RenderedFrameSource frames(session_->project(), store);
            built_ = movie::buildMovie(session_->project(), frames, prompts, request);
        }
        // Handed back by a queued call, so creationEnded() runs on the window's thread, where it
        // can join this one.
        QMetaObject::invokeMethod(this, [this] { creationEnded(); }, Qt::QueuedConnection);
    });
    refresh();
}

void EditWindow::creationEnded() {
    // A call with no worker left does nothing.
    if (!worker_) return;
    worker_->join();
    worker_.reset();
    if (!finished()) {
        // A cancelled build keeps its information text, which says so.
        removeUnfinishedOutput(false);
        // An error is shown only for a failed build that has a message and was not cancelled.
        if (built_.outcome == movie::BuildResult::Outcome::Failed && !built_.error.empty() && !cancelCreation_)
            prompts_.message(built_.error, "Tavlo 错误", Icon::Error);
        refresh();
        return;
    }
    // The build counter went up: the project has something to save.
    if (movie::applyBuild(session_->project(), built_)) session_->markChanged();
    struct stat st {};
    // The written movie's size feeds the window title; a failed stat leaves the previous size.
    if (stat(built_.files.movie.c_str(), &st) == 0) exportedBytes_ = st.st_size;
    refresh(); // the window is usable again before the tip shows
    showTipOnce(app_.config(), "viewing", "Viewing your demo...",
                "Click on the 'Show' button to view your demo. When publishing, use the created web page as a "
                "template to ensure your demo is displayed at the correct size.",
                this);
}

bool EditWindow::finished() const {
    using O = movie::BuildResult::Outcome;
    // Written and truncated builds both count as finished; other outcomes have their output
    // removed.
    return built_.outcome == O::Written || built_.outcome == O::Truncated;
}

void EditWindow::removeUnfinishedOutput(bool withInformation) {
    // Empty names are skipped; the information file is removed too only when asked.
    for (const std::string* f : {&built_.files.movie, &built_.files.mainMovie, &built_.files.fullScreen})
        if (!f->empty()) unlink(f->c_str());
    if (withInformation && !built_.files.info.empty()) unlink(built_.files.info.c_str());
}

void EditWindow::stopCreating() {
    if (!worker_) return;
    // Sets the flag and waits for the thread, which sees it through its prompts and progress.
    cancelCreation_ = true;
    worker_->join();
    worker_.reset();
    // Ended from outside (quit, logout): nothing half made stays, not even the note that it was cancelled.
    if (!finished()) removeUnfinishedOutput(true);
}

void EditWindow::showMovie() {
    const movie::OutputFiles files = movie::outputFilesFor(outputBase() + ".swf");
    // The web page is preferred over the bare movie when both exist.
    const std::string target = exists(files.page) ? files.page : files.movie;
    if (!exists(target)) return;
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(q(target))))
        prompts_.message("Unable to open web browser : error code 0", "View Movie Error", Icon::Error);
}

// ---- saving and leaving -----------------------------------------------------------------------

void EditWindow::saveProject(bool askName) {
    if (creating()) {
        prompts_.message("Publishing in progress.     ", "Tavlo Warning", Icon::Warning);
        return;
    }
    stopPreview(false);
    if (askName) {
        FileChoice choice;
        choice.title = "另存为";
        choice.filter = "Tavlo (*.tavlo)";
        choice.initialPath = session_->project().filePath;
        choice.save = true;
        auto path = prompts_.chooseFile(choice);
        if (!path) return;
        // A name not ending in .tavlo gets it added: "demo" becomes "demo.tavlo".
        if (path->size() < 6 || path->compare(path->size() - 6, 6, ".tavlo") != 0) *path += ".tavlo";
        if (!session_->saveAs(prompts_, *path)) return;
        // After Save As the canvas shows the new project name.
        canvas_->setProjectName(projectNameOf(session_->project()));
    } else if (!session_->save(prompts_)) {
        return;
    }
    refresh();
}

bool EditWindow::emergencySave() {
    // Sets the cancel flag without waiting, then saves a copy beside the project: "/a/demo.tavlo"
    // gives "/a/demo_autosave.tavlo".
    cancelCreation_ = true;
    return session_->opened().saveAs(prompts_, outputBase() + "_autosave.tavlo");
}

bool EditWindow::promptSave() {
    if (creating()) {
        prompts_.message("Publishing in progress.    ", "Tavlo Warning", Icon::Warning);
        return false;
    }
    stopPreview(false);
    // An unchanged project passes without a question.
    if (!session_->changed()) return true;
    const std::string name = projectNameOf(session_->project());
    // Yes passes only if the save succeeds, No passes without saving, and Cancel keeps the window
    // as it is.
    switch (prompts_.question("保存更改到 " + name + " ?    ", name + " 已更改", Buttons::YesNoCancel, Icon::Question,
                              Answer::Cancel)) {
    case Answer::Yes: return session_->save(prompts_);
    case Answer::No: return true;
    default: return false;
    }
}

void EditWindow::quit(bool restart) {
    if (!promptSave()) return;
    // Reached only after promptSave() agrees; the owner acts on restart.
    if (hooks_.closed) hooks_.closed(restart);
}

void EditWindow::closeEvent(QCloseEvent* e) {
    // The close is refused here and Exit runs on the next pass of the event loop, so it goes
    // through promptSave() like 退出.
    e->ignore();
    QTimer::singleShot(0, this, [this] { runCommand(Command::Exit); });
}

void EditWindow::spellCheck() {
    // The current bubble language's dictionary when one is installed, else the default one.
    const std::string language = dictionaryLanguageFor(session_->project().languages().currentName());
    editor::SpellChecker checker(language.empty() ? editor::kDefaultDictionary : language);
    if (!checker.available()) {
        prompts_.message(editor::kSpellCheckUnavailable, "Tavlo", Icon::Information);
        return;
    }
    editor::SpellWalk walk(session_->project(), checker, session_->currentIndex());
    bool found = false;
    // Each stop moves the window to the frame and lists up to five suggestions per word; anything
    // but OK ends the walk on that frame.
    while (auto stop = walk.next()) {
        found = true;
        goTo(stop->index + 1);
        std::string text = "帧 # " + std::to_string(stop->index + 1) + ":\n";
        for (const editor::Misspelling& m : stop->errors) {
            text += "  " + m.word;
            // A word "teh" with suggestions "the" and "ten" gives the line "  teh  →  the, ten".
            for (std::size_t i = 0; i < m.suggestions.size() && i < 5; ++i)
                text += (i ? ", " : "  →  ") + m.suggestions[i];
            text += "\n";
        }
        if (prompts_.question(text, "检查整个事件轴的拼写", Buttons::OkCancel, Icon::Information, Answer::Cancel) !=
            Answer::Ok)
            return;
    }
    prompts_.message(found ? editor::kSpellCheckDone : "未找到拼写错误。", "Tavlo", Icon::Information);
    // After a complete walk the window returns to the frame it started from.
    goTo(walk.startIndex() + 1);
}

void EditWindow::openHelpTopic(const std::string& topic) {
    // Pages are local files under the install location, opened by the desktop's default handler.
    QDesktopServices::openUrl(QUrl::fromLocalFile(q(editor::helpPagePath(app_.paths().installLocation(), topic))));
}

void EditWindow::showNewRecording() {
    // Starts on frame 1 and brings the window forward before the one-time tip.
    goTo(1);
    raise();
    activateWindow();
    showTipOnce(app_.config(), "creating", "Creating your demo...",
                "Click on the 'Create' button to compress and export your demo to the Adobe Flash format. The demo can "
                "be viewed on any web browser with a Flash player installed.",
                this);
}

} // namespace tavlo::gui
