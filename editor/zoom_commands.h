#pragma once
// Zoom areas: "缩放为区域" (Alt+X), "缩小" (Alt+N), "缩放为导出大小" (Alt+Y), "鼠标跟踪 (tm)"
// (Alt+K), "缩放区域设置", "输入目标屏幕大小...", and the view a zooming frame shows at a moment
// of its time (preview and movie).
//
// Rectangles exclude their right and bottom edges and stay inside [0, W] × [0, H] (W × H the movie
// size): one that reaches the right edge ends at W. The export size W_e × H_e is that of the
// chosen output; an export size larger than the movie gives the largest rectangle of its aspect
// ratio that fits.
#include "core/geometry.h"
#include "editor/frame_commands.h"
#include "project/project.h"

#include <array>
#include <optional>

namespace tavlo::editor {

struct ExportSize {
    int width = 0, height = 0;
    bool operator==(const ExportSize&) const = default;
};

inline constexpr int kMinExportSide = 32;   // smaller sizes are raised to it
inline constexpr int kMaxExportSide = 8000; // larger ones are refused

// The export size: the video export settings' size (a size of the list, or the custom size), or
// the movie size while they stand on "预览大小" (as a new project does).
ExportSize exportSizeOf(const project::Project& p);
// The given size (raised to 32 × 32) becomes the output's custom size.
void setExportSize(project::Project& p, ExportSize size);
// "输入目标屏幕大小...": sides below 32 become 32; nothing when a side is above 8000.
std::optional<ExportSize> targetScreenSize(int width, int height);
// The sizes the dialog lists.
inline constexpr std::array<ExportSize, 7> kTargetScreenSizes = {
    ExportSize{1920, 1080}, ExportSize{1600, 1200}, ExportSize{1366, 768}, ExportSize{1280, 720},
    ExportSize{720, 576},   ExportSize{720, 480},   ExportSize{640, 480}};
// Alt+K asks for a target size first when the export size is the movie's own.
bool needsTargetScreenSize(const project::Project& p);

// `r` given the export aspect ratio (W_e < H_e: the width follows the height, else the height
// follows the width), then made to fit the movie: cut to the largest rectangle of that ratio when
// larger, moved inside.
Rect withExportAspect(Rect r, ExportSize e, int movieWidth, int movieHeight);
// A rectangle of the export size (or `divisor`-th of it) from `origin`, fitted and moved inside
// the movie as above.
Rect exportSizedRect(int left, int top, ExportSize e, int movieWidth, int movieHeight, int divisor = 1);

struct ZoomResult {
    FrameEditUndo undo;
    bool resetView = false; // the canvas shows the whole frame again
};

// Alt+X: the current zoom rectangle with the export aspect ratio becomes the frame's zoom area;
// pressed again on a frame that zooms to exactly that rectangle, the zoom is switched off.
ZoomResult zoomToArea(project::Project& p, project::FrameNode& f);
// Alt+N: "缩小" on or off.
FrameEditUndo zoomOut(project::Project& p, project::FrameNode& f);
// Alt+Y: a rectangle of the export size from the current zoom rectangle's corner; pressed again,
// the zoom is switched off. On the movie's first frame, a display time not typed is raised to
// `minimumZoomTime` ("zoom_pan_rate=").
FrameEditUndo zoomToExportSize(project::Project& p, project::FrameNode& f, int minimumZoomTime);
// Alt+K (after the target size was asked when needsTargetScreenSize): the export-size rectangle
// with its corner a third of the export size up and left of the frame's mouse position (the
// current corner when the frame has none), zoom on, "剪切到缩放区域" off.
FrameEditUndo trackMouse(project::Project& p, project::FrameNode& f, int minimumZoomTime);

// "缩放区域设置".
enum class ZoomSizing { Free, Double, ExportSize }; // Double: "缩放为 200%"
struct ZoomSettings {
    bool followMouse = false; // "跟随鼠标"
    bool clip = false;        // "剪切到缩放区域"
    ZoomSizing sizing = ZoomSizing::Free;
    bool operator==(const ZoomSettings&) const = default;
};
// As the dialog opens: "缩放为 200%" when the rectangle is half the export size, "缩放为导出大小"
// when it is the export size.
ZoomSettings zoomSettingsOf(const project::Project& p, const project::FrameNode& f);
// "确定": 200 % gives half the export size from the rectangle's corner, export size the export
// size, otherwise the export aspect ratio; then inside the movie.
FrameEditUndo applyZoomSettings(project::Project& p, project::FrameNode& f, const ZoomSettings& s);

// Whether the frame's effect is a zoom ("缩放到区域" or "缩小").
bool zoomsView(const project::Frame& f);

// The part of the movie shown at `timeCs` hundredths into frame `frameIndex` (0-based, current
// row). A zooming frame moves the view linearly from where the frames before it left it to its own
// rectangle over its first min(panRate, display time) hundredths ("zoom_pan_rate="); "缩小" moves
// it to the whole movie; other frames keep the view as it stands. A frame that follows the mouse
// centres its rectangle on the pointer.
Rect zoomViewAt(const project::Project& p, int frameIndex, int timeCs, int panRate);

} // namespace tavlo::editor
