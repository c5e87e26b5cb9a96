/*
 * Computes zoom rectangles for the zoom commands and for playback. Each command reads the export
 * size, derives a rectangle from the project's current zoom rectangle or the frame's mouse
 * position, fits it to the movie with fitSize and placed, and changes the frame between
 * annotationBefore and annotationDone, which yield the undo data. Turning a frame's zoom to an
 * area on also makes its rectangle the project's current zoom rectangle, the one the next Alt+X or
 * Alt+Y starts from. zoomViewAt searches the frames before for the view they left and interpolates
 * to the frame's own target.
 */
#include "editor/zoom_commands.h"

#include "editor/annotation_area.h"
#include "editor/annotation_edit.h"
#include "project/annotation_fields.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

// The preset value that marks the custom export size; values from 0 up to the list's length index
// kTargetScreenSizes.
constexpr int kCustomSizePreset = 8;

// Movie sides of zero or less count as 1, so rectangles stay non-empty and divisions by a side are
// defined.
int side(int movieSide) {
    return std::max(movieSide, 1);
}

// w × h made to fit W × H: cut to the largest rectangle of the ratio e when larger, never thinner
// than the least area side.
void fitSize(long long& w, long long& h, ExportSize e, int W, int H) {
    // Ratios are compared by cross-multiplying. Example: 1920×1080 into an 800×600 movie: 800·1080
    // = 864000 ≤ 600·1920 = 1152000, so the width limits: w = 800, h = 800·1080/1920 = 450.
    if (w > W || h > H) {
        if ((long long)W * e.height <= (long long)H * e.width) {
            w = W;
            h = (long long)W * e.height / e.width;
        } else {
            h = H;
            w = (long long)H * e.width / e.height;
        }
    }
    // Each side is then raised to kMinAreaSide, or to the movie side when that is smaller, which
    // can break the ratio.
    w = std::max<long long>(w, std::min(kMinAreaSide, W));
    h = std::max<long long>(h, std::min(kMinAreaSide, H));
}

Rect placed(int left, int top, long long w, long long h, int W, int H) {
    // The corner is clamped into the movie before movedInside shifts the rectangle inside it.
    left = std::clamp(left, 0, W);
    top = std::clamp(top, 0, H);
    return movedInside(Rect{left, top, int(left + w), int(top + h)}, W, H);
}

Rect fullMovie(const project::Project& p) {
    return Rect{0, 0, side(p.frameWidth), side(p.frameHeight)};
}

// The first frame that is not deleted decides; when every frame is deleted no frame is first.
bool isMovieFirstFrame(const project::Project& p, const project::FrameNode& f) {
    for (const project::FrameNode* n : p.frames())
        if (!n->frame.deleted) return n == &f;
    return false;
}

// The first frame's display time is raised so that its zoom can be seen.
void raiseFirstFrameTime(const project::Project& p, project::FrameNode& f, int minimumZoomTime) {
    // A display time the user typed (displayTimeSet) is never raised.
    if (isMovieFirstFrame(p, f) && !f.frame.displayTimeSet && f.frame.displayTime < minimumZoomTime)
        f.frame.displayTime = minimumZoomTime;
}

void zoomTo(project::Project& p, project::FrameNode& f, const Rect& r) {
    putRect(f.frame.zoomRect, r);
    f.frame.frameEffect = project::kZoomToAreaEffect;
    // The rectangle also becomes the project's current zoom rectangle for the next command.
    p.defaults.zoomRect = r;
}

bool zoomsTo(const project::Frame& f, const Rect& r) {
    // Only a zoom-to-area effect counts; a zoom-out with the same rectangle does not.
    return f.frameEffect == project::kZoomToAreaEffect && rectOf(f.zoomRect) == r;
}

} // namespace

ExportSize exportSizeOf(const project::Project& p) {
    const auto& v = p.settings.videoExport;
    // v[1] and v[2] hold the custom size; any preset other than a list index or 8 means the
    // movie's own size.
    if (v[0] >= 0 && v[0] < int(kTargetScreenSizes.size())) return kTargetScreenSizes[std::size_t(v[0])];
    if (v[0] == kCustomSizePreset) return ExportSize{std::max(v[1], kMinExportSide), std::max(v[2], kMinExportSide)};
    return ExportSize{side(p.frameWidth), side(p.frameHeight)};
}

void setExportSize(project::Project& p, ExportSize size) {
    p.settings.videoExport = {kCustomSizePreset, std::max(size.width, kMinExportSide),
                              std::max(size.height, kMinExportSide)};
}

std::optional<ExportSize> targetScreenSize(int width, int height) {
    if (width > kMaxExportSide || height > kMaxExportSide) return std::nullopt;
    return ExportSize{std::max(width, kMinExportSide), std::max(height, kMinExportSide)};
}

bool needsTargetScreenSize(const project::Project& p) {
    // Also true when a listed or custom size happens to equal the movie size.
    return exportSizeOf(p) == ExportSize{side(p.frameWidth), side(p.frameHeight)};
}

Rect withExportAspect(Rect r, ExportSize e, int movieWidth, int movieHeight) {
    const int W = side(movieWidth), H = side(movieHeight);
    e.width = std::max(e.width, 1);
    e.height = std::max(e.height, 1);
    r = clampedArea(r, W, H);
    long long w = r.width(), h = r.height();
    // The other side is derived from the one the ratio's smaller side follows. Example: e
    // 1280×720, r 400×400: h = 400·720/1280 = 225.
    if (e.width < e.height)
        w = h * e.width / e.height;
    else
        h = w * e.height / e.width;
    fitSize(w, h, e, W, H);
    return placed(r.left, r.top, w, h, W, H);
}

Rect exportSizedRect(int left, int top, ExportSize e, int movieWidth, int movieHeight, int divisor) {
    const int W = side(movieWidth), H = side(movieHeight);
    e.width = std::max(e.width, 1);
    e.height = std::max(e.height, 1);
    divisor = std::max(divisor, 1);
    // Divisor 2 gives the half-size rectangle of "缩放为 200%"; integer division rounds each side
    // down.
    long long w = e.width / divisor, h = e.height / divisor;
    fitSize(w, h, e, W, H);
    return placed(left, top, w, h, W, H);
}

ZoomResult zoomToArea(project::Project& p, project::FrameNode& f) {
    ZoomResult z{annotationBefore(f)};
    const Rect r = withExportAspect(p.defaults.zoomRect, exportSizeOf(p), p.frameWidth, p.frameHeight);
    // Pressed again: the frame zooms to what Alt+X made of the current rectangle, or to the current
    // rectangle itself (a rectangle cut to the movie's height need not come out the same twice).
    if (zoomsTo(f.frame, r) || zoomsTo(f.frame, p.defaults.zoomRect)) {
        f.frame.frameEffect = project::kNoEffect;
    } else {
        zoomTo(p, f, r);
        // Only switching the zoom on asks the canvas to show the whole frame again.
        z.resetView = true;
    }
    z.undo = annotationDone(std::move(z.undo));
    return z;
}

FrameEditUndo zoomOut(project::Project& p, project::FrameNode& f) {
    FrameEditUndo u = annotationBefore(f);
    if (f.frame.frameEffect == project::kZoomOutEffect) {
        f.frame.frameEffect = project::kNoEffect;
    } else {
        // The area being replaced becomes the current rectangle, so a later Alt+X can zoom to it
        // again.
        if (f.frame.frameEffect == project::kZoomToAreaEffect) p.defaults.zoomRect = rectOf(f.frame.zoomRect);
        f.frame.frameEffect = project::kZoomOutEffect;
        putRect(f.frame.zoomRect, fullMovie(p));
    }
    return annotationDone(std::move(u));
}

FrameEditUndo zoomToExportSize(project::Project& p, project::FrameNode& f, int minimumZoomTime) {
    FrameEditUndo u = annotationBefore(f);
    const Rect& current = p.defaults.zoomRect;
    const Rect r = exportSizedRect(current.left, current.top, exportSizeOf(p), p.frameWidth, p.frameHeight);
    // Unlike Alt+X, only the exact export-size rectangle counts as pressed again.
    if (zoomsTo(f.frame, r)) {
        f.frame.frameEffect = project::kNoEffect;
    } else {
        zoomTo(p, f, r);
        raiseFirstFrameTime(p, f, minimumZoomTime);
    }
    return annotationDone(std::move(u));
}

FrameEditUndo trackMouse(project::Project& p, project::FrameNode& f, int minimumZoomTime) {
    FrameEditUndo u = annotationBefore(f);
    const ExportSize e = exportSizeOf(p);
    int left = p.defaults.zoomRect.left, top = p.defaults.zoomRect.top;
    // kNoPointer on either axis means the frame has no mouse position, and the corner stays the
    // current rectangle's.
    if (f.frame.pointerX != project::kNoPointer && f.frame.pointerY != project::kNoPointer) {
        const int x = std::clamp(f.frame.pointerX, 0, side(p.frameWidth) - 1);
        const int y = std::clamp(f.frame.pointerY, 0, side(p.frameHeight) - 1);
        // Example: pointer (900, 500), export 1280×720: corner (900 − 426, 500 − 240) = (474,
        // 260); below 0 it is 0.
        left = std::max(0, x - e.width / 3);
        top = std::max(0, y - e.height / 3);
    }
    // No toggle here: pressing Alt+K again sets the same zoom.
    zoomTo(p, f, exportSizedRect(left, top, e, p.frameWidth, p.frameHeight));
    project::setZoomClipsToArea(f.frame, false);
    raiseFirstFrameTime(p, f, minimumZoomTime);
    return annotationDone(std::move(u));
}

ZoomSettings zoomSettingsOf(const project::Project& p, const project::FrameNode& f) {
    ZoomSettings s;
    s.followMouse = project::zoomFollowsMouse(f.frame);
    s.clip = project::zoomClipsToArea(f.frame);
    const Rect r = rectOf(f.frame.zoomRect);
    const ExportSize e = exportSizeOf(p);
    // Half size is tested first; a rectangle matching neither stays Free. Halves are integer:
    // export 1366×768 needs 683×384.
    if (r.width() == e.width / 2 && r.height() == e.height / 2)
        s.sizing = ZoomSizing::Double;
    else if (r.width() == e.width && r.height() == e.height)
        s.sizing = ZoomSizing::ExportSize;
    return s;
}

FrameEditUndo applyZoomSettings(project::Project& p, project::FrameNode& f, const ZoomSettings& s) {
    FrameEditUndo u = annotationBefore(f);
    const ExportSize e = exportSizeOf(p);
    // Clamped first, so the corner the new rectangle keeps lies inside the movie.
    const Rect base = clampedArea(rectOf(f.frame.zoomRect), p.frameWidth, p.frameHeight);
    Rect r;
    switch (s.sizing) {
    case ZoomSizing::Double:
        r = exportSizedRect(base.left, base.top, e, p.frameWidth, p.frameHeight, 2);
        break;
    case ZoomSizing::ExportSize:
        r = exportSizedRect(base.left, base.top, e, p.frameWidth, p.frameHeight);
        break;
    case ZoomSizing::Free:
        r = withExportAspect(base, e, p.frameWidth, p.frameHeight);
        break;
    }
    putRect(f.frame.zoomRect, r);
    project::setZoomFollowsMouse(f.frame, s.followMouse);
    project::setZoomClipsToArea(f.frame, s.clip);
    // The current zoom rectangle follows only when the frame zooms to an area.
    if (f.frame.frameEffect == project::kZoomToAreaEffect) p.defaults.zoomRect = r;
    return annotationDone(std::move(u));
}

bool zoomsView(const project::Frame& f) {
    return f.frameEffect == project::kZoomToAreaEffect || f.frameEffect == project::kZoomOutEffect;
}

namespace {

// Where a frame takes the view; nothing when it leaves it as it stands.
std::optional<Rect> viewTarget(const project::Project& p, const project::FrameNode& n) {
    // Deleted frames and frames without a zoom leave the view as the frames before left it.
    if (n.frame.deleted || !zoomsView(n.frame)) return std::nullopt;
    const int W = side(p.frameWidth), H = side(p.frameHeight);
    if (n.frame.frameEffect == project::kZoomOutEffect) return fullMovie(p);
    Rect r = clampedArea(rectOf(n.frame.zoomRect), W, H);
    if (project::zoomFollowsMouse(n.frame) && n.frame.pointerX != project::kNoPointer &&
        n.frame.pointerY != project::kNoPointer) {
        const int x = std::clamp(n.frame.pointerX, 0, W - 1), y = std::clamp(n.frame.pointerY, 0, H - 1);
        // The rectangle keeps its size and is centred on the pointer clamped into the movie, then
        // moved back inside.
        r = movedInside(Rect{x - r.width() / 2, y - r.height() / 2, x - r.width() / 2 + r.width(),
                             y - r.height() / 2 + r.height()},
                        W, H);
    }
    return r;
}

// The product is taken in long long so large sides times long times cannot overflow int; the
// division truncates toward zero.
int between(int from, int to, long long t, long long span) {
    return from + int((to - from) * t / span);
}

} // namespace

Rect zoomViewAt(const project::Project& p, int frameIndex, int timeCs, int panRate) {
    const auto& frames = p.frames();
    // A frame index outside the row shows the whole movie.
    if (frameIndex < 0 || frameIndex >= int(frames.size())) return fullMovie(p);
    Rect from = fullMovie(p);
    // The view starts where the nearest earlier frame with a target left it, else at the whole
    // movie.
    for (int i = frameIndex - 1; i >= 0; --i)
        if (const std::optional<Rect> t = viewTarget(p, *frames[std::size_t(i)])) {
            from = *t;
            break;
        }
    const project::FrameNode& f = *frames[std::size_t(frameIndex)];
    const std::optional<Rect> to = viewTarget(p, f);
    if (!to) return from;
    // A stop frame has no end: its view moves over the whole pan time.
    const int shown = p.effectiveDisplayTime(f);
    // Example: panRate 200 and display time 50 give a span of 50; a display time of 0 or less
    // gives 200.
    const long long span = shown > 0 ? std::min(panRate, shown) : panRate;
    // A span of zero or less jumps straight to the target.
    if (span <= 0 || timeCs >= span) return *to;
    if (timeCs <= 0) return from;
    // Example: left from 0 to 400 at 50 of 200 hundredths: 0 + 400·50/200 = 100.
    return Rect{between(from.left, to->left, timeCs, span), between(from.top, to->top, timeCs, span),
                between(from.right, to->right, timeCs, span), between(from.bottom, to->bottom, timeCs, span)};
}

} // namespace tavlo::editor
