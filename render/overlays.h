#pragma once
// A frame's overlays on the canvas: its talk bubble and its hotspot, in the frame's z-order
// (`hotspotOverText`: hotspot above the bubble), and the hotspot's selection frame while editing.
#include "project/project.h"
#include "render/bubble_layout.h"
#include "render/hotspot_draw.h"

#include <QPainter>
#include <QRect>

#include <functional>

namespace tavlo::render {

// The frame's hotspot rectangle (left, top, right, bottom inclusive), normalised: what a press
// inside picks.
QRect hotspotRectOf(const project::Frame& f);

// Which of the frame's overlays to draw, and the hotspot's moment.
struct OverlayParts {
    bool bubble = false, hotspot = false;
    bool hotspotSelected = false; // the selection frame, over both
    HotspotMoment hotspotMoment = kHotspotAtRest;
};
// How a bubble moves at this moment, given its outer rectangle at rest (preview animation).
using BubbleMotionOf = std::function<BubbleMotion(const project::FrameNode& f, const QRect& outer)>;

// The parts in the frame's own order: hotspot then bubble, or bubble then hotspot when the frame
// puts its hotspot above the bubble text. Frame pixels (the painter draws on the frame's image),
// the bubble with its navigation, at rest unless `motion` moves it.
void drawOverlays(QPainter& painter, const project::Project& project, const project::FrameNode& f,
                  OverlayParts parts, const BubbleMotionOf& motion = {});

} // namespace tavlo::render
