#pragma once
// Talk bubbles and hotspots as the canvas outlines them while their real drawing is still to
// come: the hotspot's rectangle, the bubble's rectangle laid out round its text with the tail
// as a line to its tip, and the text drawn plainly inside. Text needs a QGuiApplication (fonts);
// without one the bubble's rectangle is estimated from the font height and no text is drawn.
#include "project/project.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRect>
#include <QStringList>

namespace tavlo::render {

struct BubbleLayout {
    QFont font;
    QStringList lines;
    int lineHeight = 0;
    QRect textBlock; // centred on the bubble's position
    QRect rect;      // the text block widened by the style's margins: what the canvas hit-tests
    bool tail = false;
    QPoint tip;
};

// The frame has a bubble to show: text, or alternate speech text with speech switched on.
bool showsBubble(const project::FrameNode& f);
// The frame's hotspot rectangle (left, top, right, bottom inclusive), normalised.
QRect hotspotRectOf(const project::Frame& f);
// The bubble's font: its own, else the project's bubble font.
QFont bubbleFontOf(const project::Project& project, const project::FrameNode& f);
BubbleLayout bubbleLayout(const project::Project& project, const project::FrameNode& f);

void drawHotspotOutline(QPainter& painter, const project::Frame& f);
void drawBubbleOutline(QPainter& painter, const project::FrameNode& f, const BubbleLayout& layout);
// Which of the frame's overlays to draw.
struct OverlayParts {
    bool bubble = false, hotspot = false;
};
// The parts in the frame's own order: hotspot then bubble, or bubble then hotspot when the frame
// puts its hotspot above the bubble text.
void drawOverlayOutlines(QPainter& painter, const project::Project& project, const project::FrameNode& f,
                         OverlayParts parts);

} // namespace tavlo::render
