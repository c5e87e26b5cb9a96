#pragma once
// Drawing a laid-out talk bubble with anti-aliasing: its shape, tail, text (shadow, underline) and
// navigation buttons.
#include "render/bubble_layout.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <cstdint>

namespace tavlo::render {

// A stored colour 0x00BBGGRR with an alpha.
QColor colourOfColorref(std::uint32_t colorref, int alpha = 255);
// Each channel plus `delta`, kept in 0..255 (bevel sides, navigation colours).
std::uint32_t shiftedColorref(std::uint32_t colorref, int delta);

// The three colours of the navigation arrows, derived from the bubble colour (COLORREFs); none of
// them equals the bubble colour.
struct NavigationColours {
    std::uint32_t light = 0, dark = 0, bright = 0;
};
NavigationColours navigationColours(std::uint32_t bubbleColour);

// The rounded rectangle as four quarter arcs (top-left, top-right, bottom-right, bottom-left) of
// diameter d; with `quirk` (d = 20) the last three are 21 across and sit one pixel further in.
QPainterPath roundedBubblePath(const QRectF& r, int d, bool quirk);

// Draws the bubble at the motion's opacity (the layout already holds its zoom and offset). The
// navigation buttons are left out when not shown (video output).
void drawBubble(QPainter& painter, const BubbleLayout& layout, const BubbleMotion& motion,
                bool navigationShown);

} // namespace tavlo::render
