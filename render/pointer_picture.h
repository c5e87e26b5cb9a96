#pragma once
// The recorded pointer of a frame: its shape from the project's pointer table as a picture, where
// it stands, its hot spot and the click it marks. The movie's pointer layers and the frame
// canvas take the picture from here.
#include "project/frame.h"
#include "project/project.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo::render {

enum class ClickMark { None, Down, Up };
// A down click wins over an up click in the same frame.
ClickMark clickMarkOf(const project::Frame& f);

// What becomes of the pixels that invert the screen below them.
enum class InvertingPixels {
    White,      // shown white, as the movie shows them
    Transparent // left out, for drawing them as an inversion of the picture below
};

// A pointer shape of `width` × `height` table values as ARGB32 premultiplied: the transparent
// value gives alpha 0, every colour 0x00RRGGBB alpha 255. Missing values stay transparent.
QImage pointerShapeImage(const std::vector<std::uint32_t>& pixels, int width, int height,
                         InvertingPixels inverting = InvertingPixels::White);

// The frame's shape: the first entry with its pointer handle and shape group; null when the frame
// has no pointer handle or the table no such entry.
const project::PointerShape* pointerShapeOf(const project::PointerShapeTable& table, const project::Frame& f);

struct FramePointer {
    const project::PointerShape* shape = nullptr;
    QImage picture; // inverting pixels transparent
    QPoint topLeft; // the recorded position is the picture's corner
    QPoint hotSpot; // where the pointer points, in frame pixels
    ClickMark click = ClickMark::None;
    int width() const { return picture.width(); }
    int height() const { return picture.height(); }
};

// The frame's pointer as the canvas draws it; none when it is hidden, has no position or no shape.
std::optional<FramePointer> framePointer(const project::Project& project, const project::Frame& f);

// Draws the pointer onto an RGB32 `canvas`: its picture, its inverting pixels as an inversion of
// what lies below, and a ring round the hot spot for a click (red for down, green for up).
void drawFramePointer(QImage& canvas, const FramePointer& pointer, int tableWidth, int tableHeight);

inline constexpr QRgb kDownClickColour = 0xFFDC0000; // RGB(220, 0, 0)
inline constexpr QRgb kUpClickColour = 0xFF00A000;

} // namespace tavlo::render
