#pragma once
// The editor's main window "编辑演示": the frame scroll bar, the frame label, the text panel, the
// display time, the delete and range boxes, preview, create, show, save and quit, and the menus of
// the whole editor built from the command table. Every change of the current frame goes through
// `goTo`, which refreshes the controls and the canvas.
#include "app/application.h"
#include "app/gui/qt_prompts.h"
#include "editor/commands.h"
#include "editor/edit_session.h"
#include "editor/hotspot_commands.h"
#include "editor/preview_scheduler.h"
#include "movie/movie_builder.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QScrollBar;
class QTextEdit;

namespace tavlo::gui {

class BubbleTextBox;
class FrameCanvas;

class EditWindow : public QWidget {
public:
    struct Hooks {
        std::function<std::vector<std::string>()> recentTexts; // "文件1".."文件6"
        std::function<void(int)> openRecent;                   // reopen in place
        std::function<void()> openOther;                       // "打开": choose and reopen in place
        std::function<void(bool restart)> closed;              // the project is closed; restart: back to the recorder
    };

    EditWindow(Application& app, QtPrompts& prompts, project::OpenProject& opened, Hooks hooks);
    ~EditWindow() override;

    // After a recording was kept: the first frame and the one-time "Creating your demo..." tip.
    void showNewRecording();
    void runCommand(editor::Command id);
    bool goTo(int number, editor::SeekSwitches switches = {});
    // Asks to save a changed project; false when the user cancelled.
    bool promptSave();
    // Ends a running creation: cancel, wait, remove what it left half written.
    void stopCreating();
    bool creating() const { return worker_ != nullptr; }
    // Low memory: the project as it stands goes to "…_autosave.tavlo" beside its file.
    bool emergencySave();
    editor::EditSession& session() { return *session_; }
    FrameCanvas& canvas() { return *canvas_; }
    BubbleTextBox& textBox() { return *textBox_; }

protected:
    void closeEvent(QCloseEvent*) override;

private:
    void buildControls();
    void buildMenus();
    void installShortcuts(QWidget* window);
    // A menu item for a command: its text and keys from the table, enabled when this build has it.
    QAction* addCommand(QMenu& menu, editor::Command c, bool evenWhileCreating = false);
    void refresh();
    // The controls other than the text box and the canvas.
    void refreshControls();
    void fillTextMenu(QMenu& menu);
    void fillFormatMenu(QMenu& menu);
    void setHotspot(bool on);
    void zoomCommand(editor::Command id, project::FrameNode& f);
    void editChapter();
    void chooseChapterStyle();
    void chooseLanguage(int slot);
    void addLanguage();
    void chooseFont();
    void chooseStyle();
    void refreshTitles();
    void fillViewMenu(QMenu& menu);
    void fillFrameMenu(QMenu& menu, bool fromMenuBar);
    void fillMouseMenu(QMenu& menu);
    void fillFileMenu(QMenu& menu);
    void fillCreateMenu(QMenu& menu);
    void onScrollAction(int action);
    void onThumb(int value);
    void onDisplayTimeTyped();
    void onDeletedToggled(bool on);
    void afterEdit();
    bool refuseWhileBusy(editor::Command id);
    void startPreview();
    void stopPreview(bool returnToStart);
    void previewTick();
    // A press on the canvas during preview: go on at this frame of the row (or the next kept one).
    void continuePreview(int rowIndex);
    // "创建" (button, menu): the creation options first, and the creation when they are accepted;
    // while creating, the button stops it.
    void createOrStop();
    // "创建选项": true when accepted (the options then stored in the project).
    bool chooseCreationOptions();
    void startCreating(int startFrame, bool askOptions = false);
    void creationEnded();
    bool finished() const; // the last creation wrote its movie (whole or truncated)
    void removeUnfinishedOutput(bool withInformation);
    void showMovie();
    std::string outputBase() const;
    void saveProject(bool askName);
    void quit(bool restart);
    void soundWarning(const project::FrameNode& f);
    void openHelpTopic(const std::string& topic);
    void spellCheck();

    Application& app_;
    QtPrompts& prompts_;
    Hooks hooks_;
    std::unique_ptr<editor::EditSession> session_;
    FrameCanvas* canvas_ = nullptr;

    QMenuBar* menuBar_ = nullptr;
    QScrollBar* scroll_ = nullptr;
    QLabel* frameLabel_ = nullptr;
    BubbleTextBox* textBox_ = nullptr;
    // The frame whose hotspot was removed last: adding one there again keeps its rectangle.
    editor::HotspotMemory hotspotMemory_;
    // The bubble animation last confirmed in its dialog: new animations start from it.
    project::BubbleAnimation lastAnimation_;
    QLineEdit* displayTime_ = nullptr;
    QPushButton* computeButton_ = nullptr;
    QPushButton* deleteBox_ = nullptr;
    QCheckBox* rangeBox_ = nullptr;
    QCheckBox* hotspotBox_ = nullptr;
    QComboBox* sizeList_ = nullptr;
    QPushButton* styleButton_ = nullptr;
    QPushButton* soundButton_ = nullptr;
    QPushButton* previewButton_ = nullptr;
    QPushButton* createButton_ = nullptr;
    QPushButton* showButton_ = nullptr;
    QPushButton* publishButton_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* exitButton_ = nullptr;
    bool refreshing_ = false;
    int pendingThumb_ = 0;
    bool thumbQueued_ = false;
    editor::QuickClickTip clickTip_;
    bool soundWarningShown_ = false;
    bool canvasTipShown_ = false;

    // Preview.
    editor::SteadyPreviewClock previewClock_;
    std::unique_ptr<editor::PreviewScheduler> preview_;
    QTimer previewTimer_;
    int previewStart_ = 0;
    std::vector<int> previewFrames_; // the row's kept frames, in the preview clock's order

    // Creation on a worker thread.
    std::unique_ptr<std::thread> worker_;
    movie::BuildResult built_;
    std::string outputPath_;
    std::atomic<bool> cancelCreation_{false};
    long long exportedBytes_ = -1;
};

} // namespace tavlo::gui
