/*
 * Turns a frame's recorded pointer into something drawable. framePointer finds the frame's shape
 * in the project's pointer table and converts it to an image with its inverting pixels left
 * transparent. It then places the image at the recorded position, with the hot spot as an offset
 * from that corner. drawFramePointer inverts the canvas under the inverting pixels, draws the
 * image over them and rings the hot spot when the frame marks a click.
 */
#include "render/pointer_picture.h"

#include "platform/pointer_source.h"

#include <QPainter>

#include <algorithm>

namespace tavlo::render {

namespace {

constexpr int kClickRingRadius = 8;

} // namespace

// A frame with both clickDown and clickUp reports Down.
ClickMark clickMarkOf(const project::Frame& f) {
    if (f.clickDown) return ClickMark::Down;
    if (f.clickUp) return ClickMark::Up;
    return ClickMark::None;
}

QImage pointerShapeImage(const std::vector<std::uint32_t>& pixels, int width, int height,
                         InvertingPixels inverting) {
    // Negative sizes become an empty image. A table shorter than width × height stops the fill
    // early and leaves the rest transparent.
    width = std::max(0, width);
    height = std::max(0, height);
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    const std::size_t available = pixels.size();
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const std::size_t i = std::size_t(y) * std::size_t(width) + std::size_t(x);
            if (i >= available) return image;
            const std::uint32_t v = pixels[i];
            if (v == platform::kPointerTransparent) continue;
            if (v == platform::kPointerInverts && inverting == InvertingPixels::Transparent) continue;
            // The table holds 0x00RRGGBB; an inverting value's low bytes are white.
            row[x] = 0xFF000000u | (v & 0xFFFFFFu);
        }
    }
    return image;
}

const project::PointerShape* pointerShapeOf(const project::PointerShapeTable& table,
                                            const project::Frame& f) {
    // Handle 0 never matches, even an entry stored with handle 0.
    if (f.pointerHandle == 0) return nullptr;
    for (const project::PointerShape& s : table.shapes)
        if (s.handle == f.pointerHandle && s.group == f.pointerShapeGroup) return &s;
    return nullptr;
}

std::optional<FramePointer> framePointer(const project::Project& project, const project::Frame& f) {
    if (f.pointerHidden || f.pointerX == project::kNoPointer || f.pointerY == project::kNoPointer)
        return std::nullopt;
    const project::PointerShapeTable& table = project.pointerShapes;
    const project::PointerShape* shape = pointerShapeOf(table, f);
    // A table with no area has no drawable shape, so the frame gets no pointer.
    if (!shape || table.width <= 0 || table.height <= 0) return std::nullopt;
    FramePointer p;
    p.shape = shape;
    p.picture = pointerShapeImage(shape->pixels, table.width, table.height, InvertingPixels::Transparent);
    p.topLeft = QPoint(f.pointerX, f.pointerY);
    // Recorded at (100, 40) with hot spot (3, 5), the pointer points at (103, 45).
    p.hotSpot = p.topLeft + QPoint(shape->hotX, shape->hotY);
    p.click = clickMarkOf(f);
    return p;
}

void drawFramePointer(QImage& canvas, const FramePointer& pointer, int tableWidth, int tableHeight) {
    // Inverting pixels first: they flip what lies below the pointer, never the pointer's own colours.
    if (pointer.shape) {
        const std::vector<std::uint32_t>& px = pointer.shape->pixels;
        for (int y = 0; y < tableHeight; ++y) {
            const int cy = pointer.topLeft.y() + y;
            if (cy < 0 || cy >= canvas.height()) continue;
            auto* row = reinterpret_cast<std::uint32_t*>(canvas.scanLine(cy));
            for (int x = 0; x < tableWidth; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(tableWidth) + std::size_t(x);
                const int cx = pointer.topLeft.x() + x;
                // XOR with 0x00FFFFFF flips the three colour bytes and keeps the top byte, so
                // white turns black.
                if (i < px.size() && px[i] == platform::kPointerInverts && cx >= 0 && cx < canvas.width())
                    row[cx] ^= 0x00FFFFFFu;
            }
        }
    }
    QPainter painter(&canvas);
    painter.drawImage(pointer.topLeft, pointer.picture);
    if (pointer.click == ClickMark::None) return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(
        QPen(QColor::fromRgb(pointer.click == ClickMark::Down ? kDownClickColour : kUpClickColour), 2));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel shift centres the 8-pixel ring on the middle of the hot spot's pixel instead
    // of its corner.
    painter.drawEllipse(QPointF(pointer.hotSpot) + QPointF(0.5, 0.5), kClickRingRadius, kClickRingRadius);
}

} // namespace tavlo::render
