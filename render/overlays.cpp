/*
 * Draws a frame's bubble and hotspot in the frame's z-order, then the hotspot's selection frame
 * above both when it is selected.
 */
#include "render/overlays.h"

#include "render/bubble_draw.h"
#include "render/bubble_layout.h"

#include <algorithm>

namespace tavlo::render {

QRect hotspotRectOf(const project::Frame& f) {
    const std::int32_t* r = f.hotspotRect;
    return QRect(QPoint(std::min(r[0], r[2]), std::min(r[1], r[3])),
                 QPoint(std::max(r[0], r[2]), std::max(r[1], r[3])));
}

void drawOverlays(QPainter& painter, const project::Project& project, const project::FrameNode& f,
                  OverlayParts parts, const BubbleMotionOf& motion) {
    auto bubble = [&] {
        if (!parts.bubble) return;
        // The motion callback needs the bubble's outer rectangle at rest, so the bubble is laid
        // out at rest first and laid out again with the motion it returns.
        const BubbleLayout atRest = layoutBubble(project, f, CanvasScale{});
        if (!motion) {
            drawBubble(painter, atRest, BubbleMotion{}, true);
            return;
        }
        const BubbleMotion m = motion(f, atRest.hitRect);
        drawBubble(painter, layoutBubble(project, f, CanvasScale{}, m), m, true);
    };
    const QSize movie(project.frameWidth, project.frameHeight);
    auto hotspot = [&] {
        if (parts.hotspot) drawHotspot(painter, f, movie, parts.hotspotMoment);
    };
    if (f.frame.hotspotOverText) {
        bubble();
        hotspot();
    } else {
        hotspot();
        bubble();
    }
    // Drawn last, so the selection frame lies over the bubble whichever order was used.
    if (parts.hotspot && parts.hotspotSelected) drawHotspotSelection(painter, f.frame, movie);
}

} // namespace tavlo::render
