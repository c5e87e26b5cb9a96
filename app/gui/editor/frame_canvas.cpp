/*
 * Shows the edit session's current frame in a widget and turns mouse presses and frame commands
 * into edits of that frame. showFrame feeds the preview's bubble, hotspot and effect state into
 * options_ before render composes the frame into composed_; frame effects and the zoomed view are
 * then painted over that picture, and paintEvent stretches it over the widget. In editing, a left
 * press is hit-tested by editor code and opens a CanvasDrag; move events update it, and finishDrag
 * turns it into an undo record on the session. Picture commands (paste, outside edits, apply
 * onward) become image edits through takePicture, and a timer polls edits saved by other programs.
 */
#include "app/gui/editor/frame_canvas.h"

#include "app/gui/editor/program_choice.h"
#include "editor/canvas_geometry.h"
#include "editor/canvas_hit.h"
#include "editor/hotspot_commands.h"
#include "editor/image_edit.h"
#include "editor/mouse_commands.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "render/bubble_draw.h"
#include "render/bubble_layout.h"
#include "render/frame_effects.h"
#include "render/frame_picture.h"
#include "render/overlays.h"
#include "render/pointer_picture.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QUrl>

namespace tavlo::gui {

using editor::Command;

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// A picture as the frame pixels the project compares with: the movie size, 0x00RRGGBB.
project::PixelBuffer pixelsOf(const QImage& image, int width, int height) {
    // Scaling ignores the aspect ratio, so a picture of any shape fills exactly width by height
    // pixels.
    QImage sized = image.size() == QSize(width, height)
                       ? image
                       : image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // RGB32 stores four bytes per pixel, so each scan line below can be read as 32-bit words.
    sized = sized.convertToFormat(QImage::Format_RGB32);
    project::PixelBuffer out;
    out.width = width;
    out.height = height;
    // The product is taken in size_t so that large sizes cannot overflow int.
    out.pixels.resize(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(sized.constScanLine(y));
        // The mask drops the top byte, which RGB32 sets to 0xFF; for example 0xFF336699 is stored
        // as 0x336699.
        for (int x = 0; x < width; ++x) out.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] = row[x] & 0xFFFFFF;
    }
    return out;
}

// Arrow and any value not listed here give the plain arrow cursor.
Qt::CursorShape qtCursor(editor::CursorShape c) {
    switch (c) {
    case editor::CursorShape::SizeAll: return Qt::SizeAllCursor;
    case editor::CursorShape::SizeHor: return Qt::SizeHorCursor;
    case editor::CursorShape::SizeVer: return Qt::SizeVerCursor;
    case editor::CursorShape::SizeFDiag: return Qt::SizeFDiagCursor;
    case editor::CursorShape::SizeBDiag: return Qt::SizeBDiagCursor;
    case editor::CursorShape::Hand: return Qt::PointingHandCursor;
    case editor::CursorShape::Arrow: break;
    }
    return Qt::ArrowCursor;
}

// The undo record's name for each kind of drag; an unlisted kind gets an empty name.
const char* dragName(editor::CanvasDrag::Kind k) {
    switch (k) {
    case editor::CanvasDrag::Pointer: return "鼠标";
    case editor::CanvasDrag::Bubble: return "移动气泡";
    case editor::CanvasDrag::TailTip: return "气泡尾部";
    case editor::CanvasDrag::Hotspot: return "热点";
    case editor::CanvasDrag::Zoom: return "缩放区域";
    }
    return "";
}

} // namespace

FrameCanvas::FrameCanvas(editor::EditSession& session, Hooks hooks) : session_(session), hooks_(std::move(hooks)) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The outside-edit poll runs twice a second; it is first started by editOutside.
    outsideTimer_.setInterval(500);
    connect(&outsideTimer_, &QTimer::timeout, this, [this] { pollOutsideEdits(); });
    // This timer is single-shot: animateBubbles and showZoomedView restart it while something
    // still moves, so it stops on its own once the motion ends.
    animationTimer_.setSingleShot(true);
    animationTimer_.setInterval(50);
    connect(&animationTimer_, &QTimer::timeout, this, [this] {
        // A tick that arrives after preview has ended does not recompose.
        if (previewing_) showFrame();
    });
    // Each tick of a frame effect is one step less to go; the last shows the frame as it is.
    connect(&effectTimer_, &QTimer::timeout, this, [this] {
        // With 5 steps, the ticks show steps 4, 3, 2, 1 and 0; at 0, paintEffect skips and the
        // timer stops.
        if (--effectStep_ <= 0) effectTimer_.stop();
        showFrame();
    });
    hotspotTimer_.setSingleShot(true);
    hotspotTimer_.setInterval(render::kHotspotRedrawMs);
    connect(&hotspotTimer_, &QTimer::timeout, this, [this] {
        // Each redraw advances the counter that animateHotspots passes to the composition.
        ++hotspotCounter_;
        showFrame();
    });
    // Gives the canvas its first size, which is list entry 9 at 100%.
    setPercent(100);
}

FrameCanvas::~FrameCanvas() = default;

editor::Size FrameCanvas::frameSize() const {
    return {session_.project().frameWidth, session_.project().frameHeight};
}

void FrameCanvas::setProjectName(const std::string& name) {
    projectName_ = name;
    updateTitle();
}

// The order matters: startEffect must run before composeFrame, because it keeps the picture still
// in composed_ as the cross-fade's previous picture. The effect and the zoom are painted onto the
// picture after it is composed.
void FrameCanvas::showFrame() {
    const int index = session_.currentIndex();
    // With no frames, the last picture stays as it is.
    if (session_.frameCount() == 0) return;
    options_.mode = previewing_ ? render::CompositionMode::Preview : render::CompositionMode::Editing;
    animateBubbles(index);
    animateHotspots(index);
    startEffect(index);
    render::composeFrame(session_.project(), session_.store(), index, options_, composed_);
    paintEffect(index);
    showZoomedView(index);
    path_ = render::mousePath(session_.project(), index, options_);
    // During a drag, the title shows the drag's own text (set in mouseMoveEvent), so it is not
    // overwritten here.
    if (!drag_) updateTitle();
    update();
}

void FrameCanvas::updateTitle() {
    // The title counts frames from 1.
    setWindowTitle(q(editor::frameTitle(projectName_, session_.currentIndex() + 1)));
}

void FrameCanvas::animateBubbles(int index) {
    if (!previewing_) {
        // While editing, bubbles are drawn at rest and no leaving bubbles are kept.
        options_.bubbleMotion = {};
        options_.leavingBubbles.clear();
        return;
    }
    const project::Project& p = session_.project();
    // Milliseconds since setPreviewing restarted the clock.
    const double now = double(animationClock_.elapsed());
    animator_.frameShown(p, index, now);
    const editor::MovieSize movie{p.frameWidth, p.frameHeight};
    // QRect's right() and bottom() are inclusive, so 1 is added to get exclusive edges;
    // QRect(10,10,20,5) gives the right edge 30.
    options_.bubbleMotion = [this, now, movie](const project::FrameNode& f, const QRect& outer) {
        const editor::BubbleMotionState s =
            animator_.stateOf(f, now, Rect{outer.left(), outer.top(), outer.right() + 1, outer.bottom() + 1}, movie);
        return render::BubbleMotion{s.opacity, s.zoom, QPointF(s.offsetX, s.offsetY)};
    };
    options_.leavingBubbles = animator_.leaving(now);
    // Another 50 ms redraw is asked for only while some bubble is still moving.
    if (animator_.running(now)) animationTimer_.start();
}

void FrameCanvas::animateHotspots(int index) {
    // A different frame restarts the hotspot counter from 0.
    if (index != hotspotFrame_) {
        hotspotFrame_ = index;
        hotspotCounter_ = 0;
    }
    options_.hotspotCounter = hotspotCounter_;
    options_.hotspotSelection = !previewing_;
    // The redraw timer runs only while a hotspot on this frame animates; if it is already active
    // it is not restarted, so its rhythm is not reset.
    if (!render::hotspotsAnimate(session_.project(), index, options_))
        hotspotTimer_.stop();
    else if (!hotspotTimer_.isActive())
        hotspotTimer_.start();
}

void FrameCanvas::startEffect(int index) {
    // While editing, no effect plays and any effect that was running is dropped.
    if (!previewing_) {
        effectTimer_.stop();
        effectFrame_ = -1;
        effectStep_ = 0;
        return;
    }
    // Redraws of the same frame (timer ticks, animations) must not restart its effect.
    if (index == effectFrame_) return;
    // Another frame comes: what showed until now is the cross-fade's previous picture.
    previousPicture_ = composed_;
    effectFrame_ = index;
    // showZoomedView measures its pan from this moment.
    frameShownClock_.restart();
    effectStep_ = 0;
    effectTimer_.stop();
    const project::Frame& f = session_.project().frames()[std::size_t(index)]->frame;
    // An effect that does not play in preview leaves effectStep_ at 0, so paintEffect draws
    // nothing.
    if (!render::effectPlaysInPreview(f.frameEffect)) return;
    const int tick = render::effectTickMs(session_.project());
    effectSteps_ = render::effectSteps(f.frameEffectTime, tick);
    effectStep_ = effectSteps_;
    // effectTimer_ counts effectStep_ down once per tick.
    if (effectStep_ > 0) effectTimer_.start(tick);
}

void FrameCanvas::paintEffect(int index) {
    // Paints only while steps remain for the frame whose effect was started.
    if (!previewing_ || effectStep_ <= 0 || index != effectFrame_) return;
    const int effect = session_.project().frames()[std::size_t(index)]->frame.frameEffect;
    // The step still to go and the total give the effect's progress; the previous picture is
    // passed as null when none has been composed yet.
    render::paintEffectStep(composed_, effect, effectStep_, effectSteps_,
                            render::colourOfColorref(session_.project().defaults.effectColour),
                            previousPicture_.isNull() ? nullptr : &previousPicture_);
}

void FrameCanvas::showZoomedView(int index) {
    if (!previewing_) return;
    const project::Project& p = session_.project();
    if (!editor::zoomsView(p.frames()[std::size_t(index)]->frame)) return;
    // The view moves from the previous one to the frame's zoom rectangle as its time runs.
    const int cs = int(frameShownClock_.elapsed() / 10);
    const Rect view = editor::zoomViewAt(p, index, cs, hooks_.zoomPanRate);
    render::paintZoomedView(composed_, QRect(view.left, view.top, view.width(), view.height()), zoomed_);
    // After the swap, composed_ holds the zoomed view, and zoomed_ keeps the other buffer to reuse
    // on the next call.
    std::swap(composed_, zoomed_);
    // With a rate of 100, redraws continue until a second has passed since the frame was shown.
    if (cs < hooks_.zoomPanRate) animationTimer_.start();
}

void FrameCanvas::setPreviewing(bool on) {
    previewing_ = on;
    // -1 matches no frame, so the next showFrame restarts the hotspot counter.
    hotspotFrame_ = -1;
    animator_.reset();
    animationClock_.restart();
    // An open drag is ended so that its undo record is pushed before the mode changes.
    if (drag_) finishDrag();
    showFrame();
}

void FrameCanvas::setPercent(int percent) {
    percent_ = percent;
    const editor::Size frame = frameSize();
    // Entries are counted from 0 in steps of 10%: 100% gives entry 9 and 50% gives entry 4. When
    // no size comes back, the canvas keeps its size.
    auto size = editor::canvasSizeForEntry(percent / 10 - 1, frame, std::nullopt);
    if (!size) return;
    setClientSize(size->width, size->height);
    updateTitle();
}

void FrameCanvas::setClientSize(int width, int height) {
    // asked_ lets resizeEvent tell the canvas's own resizes from those made by hand; both sides
    // are at least 1.
    asked_ = QSize(editor::evenWidth(std::max(1, width)), std::max(1, height));
    resize(asked_);
}

void FrameCanvas::resizeEvent(QResizeEvent*) {
    showCaptionForWidth();
    // The window system answers our own resizes later; only other sizes were set by hand.
    if (size() == asked_) return;
    // An odd width is sent through setClientSize, which makes it even and records it as asked.
    if (width() % 2) { // the client width stays even
        setClientSize(width(), height());
        return;
    }
    setWindowTitle(q(editor::resizeTitle(projectName_, {width(), height()})));
    // Only sizes set by hand reach the hook.
    if (hooks_.resizedByHand) hooks_.resizedByHand(width(), height());
}

void FrameCanvas::showCaptionForWidth() {
    // A tiny canvas gives its whole width to the picture: no caption, no frame.
    const bool frameless = !editor::showsCaption(width());
    // Nothing to do when the frameless flag already matches the width.
    if (frameless == windowFlags().testFlag(Qt::FramelessWindowHint)) return;
    // Changing the flags hides the window; it shows again once this resize is handled.
    QTimer::singleShot(0, this, [this] {
        const bool frameless = !editor::showsCaption(width()), visible = isVisible();
        if (frameless == windowFlags().testFlag(Qt::FramelessWindowHint)) return;
        setWindowFlag(Qt::FramelessWindowHint, frameless);
        // The window is shown again only if it was visible before the flags changed.
        if (visible) show();
    });
}

editor::Point FrameCanvas::toFrame(QPoint widget) const {
    // Maps widget pixels to movie pixels for a view of the whole frame stretched over the widget.
    const auto view = editor::CanvasView::whole(frameSize(), {width(), height()});
    return view.toFrame({widget.x(), widget.y()});
}

void FrameCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // WA_OpaquePaintEvent requires every pixel to be painted, so the flash and the time before the
    // first frame fill with grey.
    if (flashing_ || composed_.isNull()) {
        p.fillRect(rect(), QColor(0xE4, 0xE4, 0xE4));
        return;
    }
    const bool oneToOne = composed_.size() == size();
    // Stretched pictures are smoothed while editing; 1:1 and playback copy pixels as they are.
    p.setRenderHint(QPainter::SmoothPixmapTransform, !oneToOne && !previewing_);
    // The picture is stretched over the whole widget, whatever its size.
    p.drawImage(rect(), composed_);
}

void FrameCanvas::flash() {
    // repaint draws the grey at once; after 120 ms, update brings the picture back.
    flashing_ = true;
    repaint();
    QTimer::singleShot(120, this, [this] {
        flashing_ = false;
        update();
    });
}

QImage FrameCanvas::plainPicture() {
    // A copy of the options in Copy mode, composed into a new image, so composed_ and options_ are
    // left as they are.
    render::CompositionOptions o = options_;
    o.mode = render::CompositionMode::Copy;
    QImage out;
    render::composeFrame(session_.project(), session_.store(), session_.currentIndex(), o, out);
    return out;
}

// ---- mouse ------------------------------------------------------------------------------------

void FrameCanvas::mousePressEvent(QMouseEvent* e) {
    // Only the left button starts a drag; the context menu comes through contextMenuEvent.
    if (e->button() != Qt::LeftButton) return;
    // A press while a drag is still open means its release was lost (a grab elsewhere): that drag
    // ends here, so its undo record is kept.
    if (drag_) finishDrag();
    // While busy, presses are refused with a beep.
    if (hooks_.busy && hooks_.busy()) {
        QApplication::beep();
        return;
    }
    const editor::Point at = toFrame(e->position().toPoint());
    // In preview, a press navigates or clicks hotspots instead of editing.
    if (previewing_) {
        previewPress(at);
        return;
    }
    // A press that showed the tip does nothing else.
    if (hooks_.firstPressTip && hooks_.firstPressTip()) return;
    project::FrameNode* f = session_.current();
    if (!f) return;
    project::Project& p = session_.project();

    std::vector<editor::PathPoint> path;
    // The mouse path points, from the last showFrame, in the form editor's hit test takes.
    for (const render::PathPoint& pp : path_) path.push_back({pp.at.x(), pp.at.y(), pp.frame});
    const std::optional<editor::PointerBox> pointer = pointerBoxOf(*f);
    std::optional<editor::BubbleBox> bubble;
    const bool showsBubble = render::showsBubble(*f);
    if (showsBubble) {
        // The bubble's hit rectangle is laid out at the default scale, which gives movie pixels,
        // like the hit point.
        const QRect r = render::layoutBubble(p, *f, render::CanvasScale{}).hitRect;
        bubble = editor::bubbleBox(f->frame, r.x(), r.y(), r.width(), r.height());
    }
    const editor::HitScene scene{f->frame, frameSize(), path, pointer, bubble, showsBubble, options_.zoomEditing};
    const editor::Hit hit = editor::hitTest(scene, at);
    const editor::Size size = frameSize();
    switch (hit.kind) {
    case editor::Hit::PathPoint:
        // A path point switches to its frame, then drags that frame's pointer; if no frame is
        // current afterwards, no drag starts.
        if (hooks_.goToIndex) hooks_.goToIndex(hit.pathFrame);
        if (project::FrameNode* target = session_.current()) {
            drag_ = editor::CanvasDrag::pointer(*target, at, size);
            // The cursor is hidden because the pointer picture follows the mouse itself.
            setCursor(Qt::BlankCursor);
        }
        break;
    case editor::Hit::Pointer:
        drag_ = editor::CanvasDrag::pointer(*f, at, size);
        setCursor(Qt::BlankCursor);
        break;
    case editor::Hit::HotspotHandle: drag_ = editor::CanvasDrag::hotspot(*f, hit.handle, at, size); break;
    case editor::Hit::TailTip: drag_ = editor::CanvasDrag::tailTip(*f, *bubble, at, size); break;
    case editor::Hit::BubbleBody: drag_ = editor::CanvasDrag::bubble(*f, *bubble, at, size); break;
    case editor::Hit::ZoomHandle:
        // The zoom overlay stays in editing mode after the handle is pressed; zoomDragging is
        // cleared again in finishDrag.
        options_.zoomEditing = true;
        drag_ = editor::CanvasDrag::zoom(*f, hit.handle, at, size);
        options_.zoomDragging = true;
        break;
    case editor::Hit::None: break;
    }
}

void FrameCanvas::mouseMoveEvent(QMouseEvent* e) {
    const editor::Point at = toFrame(e->position().toPoint());
    if (drag_) {
        // The frame is recomposed only when the drag reports a change, but the title is always
        // updated with the drag's text.
        if (drag_->moveTo(at)) showFrame();
        setWindowTitle(q(drag_->title()));
        return;
    }
    if (previewing_) {
        const project::FrameNode* f = session_.current();
        // In preview, the hand cursor marks an active hotspot.
        const bool over = f && f->frame.hotspotOn && render::hotspotRectOf(f->frame).contains(at.x, at.y);
        setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
        return;
    }
    const project::FrameNode* f = session_.current();
    if (!f) return;
    // Hovering tests without path points or a bubble, so the cursor reflects only the pointer,
    // hotspot and zoom handles.
    const editor::HitScene scene{f->frame, frameSize(), {}, pointerBoxOf(*f), std::nullopt, false,
                                 options_.zoomEditing};
    setCursor(qtCursor(editor::hitTest(scene, at).cursor));
}

bool FrameCanvas::navigationPress(const project::FrameNode& f, editor::Point at) {
    // Returning false lets the press fall through to hotspot handling in previewPress.
    if (!f.frame.bubbleNavigation || !render::showsBubble(f) || !hooks_.continuePreview) return false;
    const project::Project& p = session_.project();
    const render::BubbleLayout layout = render::layoutBubble(p, f, render::CanvasScale{});
    const QPoint press(at.x, at.y);
    if (layout.forwardButton.contains(press)) {
        hooks_.continuePreview(f.index + 1);
        return true;
    }
    if (!layout.backButton.contains(press)) return false;
    // Back: the nearest earlier frame that shows a bubble.
    const auto& row = p.frames();
    // For example, from index 5, with frame 4 deleted, frame 3 without a bubble and frame 2 with
    // one, the preview continues at 2.
    for (int i = f.index - 1; i >= 0; --i) {
        const project::FrameNode& earlier = *row[std::size_t(i)];
        if (!earlier.frame.deleted && render::showsBubble(earlier)) {
            hooks_.continuePreview(i);
            return true;
        }
    }
    // With no earlier bubble frame, the press is not used here.
    return false;
}

void FrameCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && drag_) finishDrag();
}

void FrameCanvas::finishDrag() {
    if (!drag_) return;
    // The name and kind are read before finish(), since drag_ is reset afterwards.
    const char* name = dragName(drag_->kind());
    const bool hotspot = drag_->kind() == editor::CanvasDrag::Hotspot;
    editor::FrameEditUndo undo = drag_->finish();
    // A hotspot moved or sized by hand is the one the next new hotspot takes.
    if (hotspot && undo.changed && undo.frame) editor::rememberHotspotRect(session_.project(), *undo.frame);
    drag_.reset();
    options_.zoomDragging = false;
    unsetCursor();
    const bool changed = undo.changed;
    session_.pushFrameEdit(name, std::move(undo));
    // A change goes to the edited hook; otherwise the frame is only redrawn without the drag's
    // marks.
    if (changed && hooks_.edited) hooks_.edited();
    else showFrame();
}

void FrameCanvas::previewPress(editor::Point at) {
    project::FrameNode* f = session_.current();
    if (!f) return;
    if (navigationPress(*f, at)) return;
    const project::Frame& fr = f->frame;
    if (fr.hotspotOn && render::hotspotRectOf(fr).contains(at.x, at.y)) {
        // Ctrl+click on a hotspot with a URL opens it instead of moving on.
        if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && f->data.hotspotUrl) {
            // Only web and mail links open; anything else could start a program.
            if (project::isOpenableUrl(*f->data.hotspotUrl))
                QDesktopServices::openUrl(QUrl(q(*f->data.hotspotUrl)));
            else
                QApplication::beep();
            return;
        }
        // By default the preview goes to the next frame. hotspotGoToFrame counts from 1, so 7
        // gives index 6; hotspotShowUntilFrame is used as an index as it is, so 7 gives index 7.
        int next = f->index + 1;
        if (fr.hotspotGoTo && fr.hotspotGoToFrame > 0) next = fr.hotspotGoToFrame - 1;
        else if (fr.hotspotShowUntil && fr.hotspotShowUntilFrame > 0) next = fr.hotspotShowUntilFrame;
        // A clicked image fades out over its fade-out time before the preview goes on.
        if (fr.hotspotStyle == project::kImageHotspot && fr.hotspotFadeOut > 0 && options_.hotspotClickedAt < 0) {
            options_.hotspotClickedAt = hotspotCounter_;
            // The fade time is multiplied by 10 to get milliseconds; 50 waits 500 ms.
            QTimer::singleShot(fr.hotspotFadeOut * 10, this, [this, next] {
                options_.hotspotClickedAt = -1;
                // The preview continues only if it is still running when the fade ends.
                if (previewing_ && hooks_.continuePreview) hooks_.continuePreview(next);
            });
            showFrame();
            return;
        }
        if (hooks_.continuePreview) hooks_.continuePreview(next);
        return;
    }
    // A stop frame without a hotspot would otherwise hold the preview for good.
    if (fr.displayTime == 0) {
        if (hooks_.continuePreview) hooks_.continuePreview(f->index + 1);
        return;
    }
    // A press on nothing that can be clicked is answered with a beep.
    QApplication::beep();
}

void FrameCanvas::contextMenuEvent(QContextMenuEvent* e) {
    if (hooks_.busy && hooks_.busy()) {
        QApplication::beep();
        return;
    }
    const editor::Point at = toFrame(e->pos());
    QMenu menu;
    const project::FrameNode* f = session_.current();
    bool onPointer = false;
    if (f) {
        // The test is made without path points, bubble or zoom handles, so only the pointer picks
        // the mouse menu.
        const editor::HitScene scene{f->frame, frameSize(), {}, pointerBoxOf(*f), std::nullopt, false, false};
        onPointer = editor::hitTest(scene, at).kind == editor::Hit::Pointer;
    }
    if (onPointer && hooks_.fillMouseMenu) hooks_.fillMouseMenu(menu);
    else if (hooks_.fillFrameMenu) hooks_.fillFrameMenu(menu);
    // exec blocks until the menu closes; the menu lives on the stack.
    menu.exec(e->globalPos());
}

void FrameCanvas::closeEvent(QCloseEvent* e) {
    // The canvas lives as long as the project; closing it only hides it.
    e->ignore();
    if (hooks_.busy && hooks_.busy()) {
        QApplication::beep();
        return;
    }
    hide();
}

// ---- frame commands ---------------------------------------------------------------------------

bool FrameCanvas::runCommand(Command id) {
    // With no current frame, no command runs and none reports a change.
    project::FrameNode* f = session_.current();
    if (!f) return false;
    // Every mouse command pushes an undo record, changed or not, and returns whether the frame
    // changed.
    auto mouse = [&](editor::MouseCommand c, const char* name) {
        editor::FrameEditUndo u = editor::applyMouseCommand(*f, c);
        const bool changed = u.changed;
        session_.pushFrameEdit(name, std::move(u));
        return changed;
    };
    switch (id) {
    // Copying does not change the frame, so it returns false.
    case Command::CopyFrame: QGuiApplication::clipboard()->setImage(plainPicture()); return false;
    case Command::PasteFrame: {
        const QImage picture = QGuiApplication::clipboard()->image();
        if (picture.isNull()) {
            QApplication::beep();
            return false;
        }
        return pasteFrom(picture, *f);
    }
    // editOutside always returns false; the edited picture arrives later through pollOutsideEdits.
    case Command::EditImage: return editOutside(false);
    case Command::EditImageWith: return editOutside(true);
    case Command::UndoImageEdit: {
        editor::FrameEditUndo u = editor::toggleImageEditUndone(*f);
        const bool changed = u.changed;
        session_.pushFrameEdit("撤销编辑", std::move(u));
        return changed;
    }
    // Both apply commands push their edit through pushImageEdit, whose result is returned.
    case Command::ApplyEditThisFrame: return session_.pushImageEdit("仅仅该帧", editor::applyEditThisFrameOnly(*f));
    case Command::ApplyEditOnward: return applyOnward();
    case Command::MouseNone: return mouse(editor::MouseCommand::None, "无");
    case Command::MouseDown: return mouse(editor::MouseCommand::Down, "下击");
    case Command::MouseUp: return mouse(editor::MouseCommand::Up, "上击");
    case Command::MouseHide: return mouse(editor::MouseCommand::Hide, "隐藏");
    case Command::MouseRestore: return mouse(editor::MouseCommand::Restore, "恢复");
    default: return false;
    }
}

bool FrameCanvas::pasteFrom(const QImage& picture, project::FrameNode& f) {
    // The size limit is checked on the clipboard picture before it is scaled to the movie size.
    if (picture.width() > editor::kMaxImageEditSide || picture.height() > editor::kMaxImageEditSide) {
        QMessageBox::warning(this, "Tavlo Warning",
                             q("The picture is larger than " + std::to_string(editor::kMaxImageEditSide) +
                               " pixels on a side and cannot become a frame picture."));
        return false;
    }
    const project::Project& p = session_.project();
    std::string error;
    // The picture is scaled to the movie size before it becomes the edit.
    const bool changed = takePicture(f, pixelsOf(picture, p.frameWidth, p.frameHeight), "粘贴", &error);
    // An error message from the edit block is shown whether or not anything changed.
    if (!error.empty()) QMessageBox::warning(this, "Tavlo Warning", q(error));
    return changed;
}

std::optional<editor::PointerBox> FrameCanvas::pointerBoxOf(const project::FrameNode& f) const {
    const auto pointer = render::framePointer(session_.project(), f.frame);
    if (!pointer) return std::nullopt;
    // Without a pointer picture there is no box to hit.
    return editor::pointerBox(f.frame, pointer->width(), pointer->height());
}

bool FrameCanvas::takePicture(project::FrameNode& f, const project::PixelBuffer& edited, const char* name,
                              std::string* error) {
    // The edit keeps what differs from the recorded picture, not from one already edited.
    project::PixelBuffer original;
    // A frame with a negative row, or one whose recorded picture cannot be read, takes no edit.
    if (f.row < 0 || !session_.store().framePictureOf(f, original)) return false;
    project::Project& p = session_.project();
    std::string block = editor::makeImageEditBlock(original, edited, p.colourHistogram, error);
    // An empty block gives no edit and false; otherwise the result is whatever pushImageEdit
    // reports.
    return !block.empty() && session_.pushImageEdit(name, editor::setImageEdit(p, f, std::move(block)));
}

bool FrameCanvas::editOutside(bool choose) {
    project::FrameNode* f = session_.current();
    if (!f) return false;
    if (!outside_) {
        const editor::Size size = frameSize();
        // Created once, on first use; the reader captures the movie size as it is now.
        outside_ = std::make_unique<editor::OutsideEdits>(
            [size](const std::string& path) -> std::optional<project::PixelBuffer> {
                QImageReader reader(q(path));
                // The size is read from the file header, so oversized files are rejected before
                // they are decoded.
                const QSize s = reader.size();
                if (s.width() > editor::kMaxImageEditSide || s.height() > editor::kMaxImageEditSide)
                    return std::nullopt;
                QImage image;
                if (!reader.read(&image) || image.isNull()) return std::nullopt;
                return pixelsOf(image, size.width, size.height);
            },
            hooks_.temporaryFolder);
    }
    const QImage picture = plainPicture();
    // The picture is written at the size it was composed at, without scaling.
    const project::PixelBuffer pixels = pixelsOf(picture, picture.width(), picture.height());
    const std::string path =
        outside_->startEdit(*f, editor::outsideEditBaseName(projectName_, f->index + 1), pixels);
    // An empty path means the temporary file could not be written.
    if (path.empty()) {
        QMessageBox::warning(this, "Tavlo Warning", QString::fromUtf8("无法写入临时文件."));
        return false;
    }
    if (choose) {
        // The chosen command is a program followed by its arguments; cancelling the choice returns
        // without starting anything.
        const auto command = chooseProgramFor(this, path, "image/bmp");
        if (!command) return false;
        if (!QProcess::startDetached(q(command->front()), [&] {
                QStringList args;
                for (std::size_t i = 1; i < command->size(); ++i) args << q((*command)[i]);
                return args;
            }()))
            QApplication::beep();
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(q(path)))) {
        QApplication::beep();
    }
    // Polling starts here and picks up the files saved by the other program.
    if (!outsideTimer_.isActive()) outsideTimer_.start();
    return false;
}

void FrameCanvas::pollOutsideEdits() {
    // While previewing or busy, the poll skips this tick.
    if (!outside_ || previewing_ || (hooks_.busy && hooks_.busy())) return;
    for (editor::OutsideEdits::Ready& r : outside_->poll()) {
        // Results whose frame is gone, or whose picture yields no edit, are passed over.
        if (!r.frame || !takePicture(*r.frame, r.picture, "编辑")) continue;
        // The view moves to the edited frame only when it is on the project's current row.
        if (r.frame->row == session_.project().currentRow() && hooks_.goToIndex) hooks_.goToIndex(r.frame->index);
        if (hooks_.edited) hooks_.edited();
    }
}

bool FrameCanvas::applyOnward() {
    project::FrameNode* f = session_.current();
    // Applying onward needs an image edit on the current frame.
    if (!f || !f->data.editedImage) return false;
    project::Project& p = session_.project();
    QDialog dialog(this);
    dialog.setWindowTitle(QString::fromUtf8("将编辑应用到以下帧..."));
    // The layout and the widgets added to it belong to the dialog and are freed with it.
    auto* form = new QFormLayout(&dialog);
    auto* last = new QSpinBox;
    // The spin box shows frame numbers counted from 1, from the next frame to the last; 1 is
    // subtracted again when the edit is applied.
    last->setRange(f->index + 1, p.frameCount());
    last->setValue(editor::onwardDialogLastFrame(p, *f));
    form->addRow(QString::fromUtf8("应用直到帧:"), last);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    auto* percent = new QLabel("0%");
    QObject::connect(slider, &QSlider::valueChanged, percent,
                     [percent](int v) { percent->setText(QString::asprintf("%d%%", v)); });
    form->addRow(slider, percent);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The last frame as an index and the slider's 0 to 100 are passed to applyEditOnward.
    return session_.pushImageEdit("该和以下帧", editor::applyEditOnward(p, *f, last->value() - 1, slider->value()));
}

} // namespace tavlo::gui
