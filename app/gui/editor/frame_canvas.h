#pragma once
// The editor's picture window: the current frame composed as the movie will show it, at a
// percentage of the movie size or sized by hand, with the mouse editing of pointer, mouse path and
// overlays. It paints what render/ composes and asks editor/ what a press hits and how a drag
// moves; the frame commands of the "帧" menu that work on the picture run here.
#include "editor/canvas_drag.h"
#include "editor/commands.h"
#include "editor/bubble_motion.h"
#include "editor/edit_session.h"
#include "editor/outside_edits.h"
#include "render/composition.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

namespace tavlo::gui {

class FrameCanvas : public QWidget {
public:
    struct Hooks {
        std::function<void(editor::Command)> command; // keys and menu items go to the edit window
        std::function<void(QMenu&)> fillFrameMenu;     // the "帧" menu, shared with the edit window
        std::function<void(QMenu&)> fillMouseMenu;
        std::function<void()> edited;                  // a drag or an outside edit changed a frame
        std::function<void(int)> goToIndex;            // a mouse-path point was pressed
        std::function<bool()> firstPressTip;           // the one-time tip; true: it was shown
        std::function<bool()> busy;                    // creating: presses are refused
        std::function<void(int index)> continuePreview; // preview: a press continues at this frame
        std::function<void(int width, int height)> resizedByHand;
        std::string temporaryFolder;
        int zoomPanRate = 100; // hundredths a zoom takes to reach its rectangle ("zoom_pan_rate=")
    };

    FrameCanvas(editor::EditSession& session, Hooks hooks);
    ~FrameCanvas() override;

    // Composes the current frame again and shows it.
    void showFrame();
    void setPreviewing(bool on);
    // Percent of the movie size (10..100).
    void setPercent(int percent);
    void setClientSize(int width, int height);
    void setProjectName(const std::string& name);
    render::CompositionOptions& options() { return options_; }
    const QImage& composed() const { return composed_; }
    // The frame as the movie shows it, without editing marks (copy, outside edits).
    QImage plainPicture();
    void flash(); // the brief fill that acknowledges an inserted frame
    // The frame commands carried out here; true when the current frame changed.
    bool runCommand(editor::Command id);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void closeEvent(QCloseEvent*) override;

private:
    // The preview's bubble animations into the composition: who moves how at this moment.
    void animateBubbles(int index);
    // The hotspots' redraw counter and selection frame into the composition; keeps the 50 ms
    // redraw going while a shown hotspot animates.
    void animateHotspots(int index);
    // Preview: the frame effect of a newly shown frame runs its steps, one per movie frame.
    void startEffect(int index);
    void paintEffect(int index);
    // Preview: a zooming frame shows its view of the moment, moving towards its rectangle.
    void showZoomedView(int index);
    // Preview: a press on the bubble's back or forward button continues at its target.
    bool navigationPress(const project::FrameNode& f, editor::Point at);
    void showCaptionForWidth();
    editor::Point toFrame(QPoint widget) const;
    editor::Size frameSize() const;
    void updateTitle();
    void finishDrag();
    void previewPress(editor::Point at);
    bool pasteFrom(const QImage& picture, project::FrameNode& f);
    // The frame's pointer box when the pointer is drawn.
    std::optional<editor::PointerBox> pointerBoxOf(const project::FrameNode& f) const;
    // A picture of the movie size becomes the frame's image edit, pushed on the undo stack as `name`.
    bool takePicture(project::FrameNode& f, const project::PixelBuffer& edited, const char* name,
                     std::string* error = nullptr);
    bool editOutside(bool choose);
    void pollOutsideEdits();
    bool applyOnward();

    editor::EditSession& session_;
    Hooks hooks_;
    render::CompositionOptions options_;
    QImage composed_;
    std::vector<render::PathPoint> path_;
    std::string projectName_;
    int percent_ = 100;
    bool previewing_ = false;
    QSize asked_; // the size last set from the preview-size list
    bool flashing_ = false;
    std::optional<editor::CanvasDrag> drag_;
    bool pointerDrag_ = false;
    std::unique_ptr<editor::OutsideEdits> outside_;
    QTimer outsideTimer_;
    // Preview: the bubbles' entrance and exit animations, redrawn every 50 ms while one runs.
    editor::BubbleAnimator animator_;
    QElapsedTimer animationClock_;
    QTimer animationTimer_;
    // Hotspots: the counter n restarts when another frame is shown or playback starts or stops,
    // and advances once per redraw of the hotspot timer.
    int hotspotCounter_ = 0;
    int hotspotFrame_ = -1;
    QTimer hotspotTimer_;
    // The frame effect playing in preview: its frame, steps to go and of all, the picture before.
    QTimer effectTimer_;
    int effectFrame_ = -1;
    int effectStep_ = 0;
    int effectSteps_ = 0;
    QImage previousPicture_;
    QElapsedTimer frameShownClock_; // since the preview showed the current frame
    QImage zoomed_;
};

} // namespace tavlo::gui
