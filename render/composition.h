#pragma once
// Frame composition: everything the frame canvas shows at a frame, in one picture of the frame
// size. Steps, in order: the frame picture; its image edits (own and onward); the pointer with its
// click mark; the mouse path; the overlays of earlier frames still shown; the zoom frame being
// edited; the frame's own hotspot and bubble; the chapter style's sample heading.
#include "project/frame_store.h"
#include "project/project.h"
#include "render/overlays.h"
#include "render/pointer_picture.h"

#include <QImage>
#include <QPoint>
#include <QString>

#include <optional>
#include <vector>

namespace tavlo::render {

enum class CompositionMode {
    Editing,  // the canvas while the user edits
    Preview,  // the canvas playing the frames
    Creating, // the movie being made: no editing marks
    Copy      // the frame picture for the clipboard or an outside editor: picture, edits, pointer
};

struct CompositionOptions {
    CompositionMode mode = CompositionMode::Editing;
    bool hideOtherOverlays = false; // "隐藏多个对象": no overlays of earlier frames while editing
    bool showMousePath = false;
    bool showDeletedFrames = true; // the mouse path and earlier overlays pass over deleted frames otherwise
    bool zoomEditing = false;      // the frame's zoom rectangle is being edited
    bool zoomDragging = false;     // ... and dragged
    // Preview: how each bubble moves now (none: at rest), and bubbles of earlier frames still
    // leaving, drawn over the frame until their exit ends.
    BubbleMotionOf bubbleMotion;
    std::vector<const project::FrameNode*> leavingBubbles;
    // Hotspots: the redraw counter n since the frame was shown (its hotspot's entrance plays from
    // 0; hotspots of earlier frames still shown go on animating with it, their entrance over).
    // None draws every hotspot at rest, as a still picture of the movie shows it.
    std::optional<int> hotspotCounter;
    int hotspotClickedAt = -1;     // preview: the counter at which the viewer clicked the hotspot
    bool hotspotSelection = false; // editing: the frame's own hotspot gets its selection frame
    // The chapter style is being edited: this heading is shown centred in the movie.
    std::optional<QString> chapterSample;
};

// One handle of the mouse path: a neighbouring frame's pointer position, clamped into the frame.
struct PathPoint {
    int frame = 0; // 0-based list index
    QPoint at;
    ClickMark click = ClickMark::None;
};

inline constexpr int kMousePathFrames = 5;           // on each side of the current frame
inline constexpr QRgb kMousePathColour = 0xFFDC0000; // 220 as 0x00BBGGRR: RGB(220, 0, 0)
inline constexpr QRgb kZoomFrameColour = 0xFFC8C8C8;
inline constexpr QRgb kZoomDraggedColour = 0xFF80FF80;

// The mouse path's handles round frame `index` (earlier frames nearest first, then later ones
// nearest first); empty unless editing with the path shown and the frame showing its pointer.
std::vector<PathPoint> mousePath(const project::Project& project, int index, const CompositionOptions& o);

// Whether a hotspot shown at frame `index` keeps the canvas redrawing (every 50 ms), in the
// options' mode: editing or preview.
bool hotspotsAnimate(const project::Project& p, int index, const CompositionOptions& o);

// Composes frame `index` into `out` (Format_RGB32 of the frame size; reused when it already is).
// False when the frame's picture cannot be painted.
bool composeFrame(const project::Project& p, project::FrameStore& store, int index,
                  const CompositionOptions& o, QImage& out, bool* sourceMissing = nullptr);

} // namespace tavlo::render
