#pragma once
// A frame's overlays on the canvas: its talk bubble drawn for real, its hotspot still as an editing
// outline (its rectangle), in the frame's z-order (`hotspotOverText`: hotspot above the bubble).
#include "project/project.h"
#include "render/bubble_layout.h"

#include <QPainter>
#include <QRect>

#include <functional>

namespace tavlo::render {

// The frame's hotspot rectangle (left, top, right, bottom inclusive), normalised.
QRect hotspotRectOf(const project::Frame& f);
void drawHotspotOutline(QPainter& painter, const project::Frame& f);

// Which of the frame's overlays to draw.
struct OverlayParts {
    bool bubble = false, hotspot = false;
};
// How a bubble moves at this moment, given its outer rectangle at rest (preview animation).
using BubbleMotionOf = std::function<BubbleMotion(const project::FrameNode& f, const QRect& outer)>;

// The parts in the frame's own order: hotspot then bubble, or bubble then hotspot when the frame
// puts its hotspot above the bubble text. Frame pixels, the bubble with its navigation, at rest
// unless `motion` moves it.
void drawOverlays(QPainter& painter, const project::Project& project, const project::FrameNode& f,
                  OverlayParts parts, const BubbleMotionOf& motion = {});

} // namespace tavlo::render
