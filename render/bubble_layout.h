#pragma once
// Talk-bubble layout: where a bubble's text, shape, tail and navigation buttons go on a drawing
// surface. The canvas draws and hit-tests from it, and the movie builds its bubble from the same
// numbers, so everything a drawing needs is in the result.
//
// Rectangles are QRect(left, top, width, height); "right" and "bottom" below mean left + width and
// top + height.
#include "project/project.h"
#include "render/bubble_lines.h"
#include "render/text_metrics.h"

#include <QFont>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace tavlo::render {

// The bubble styles, by their stored index.
enum BubbleStyleIndex : int {
    kRoundBubble = 0,
    kSquareBubble = 1,
    kTitleStyle = 2,
    kPanelStyle = 3,
    kTransparentPanelStyle = 4,
    kBevelPanelStyle = 5,
    kTransparentBevelPanelStyle = 6
};
enum class BubbleAlign : int { Centre = 0, Left = 1, Right = 2 };

// Movie coordinates onto the drawing surface: x × scale + origin. The origin is where the movie's
// top-left corner lies (the frame picture's place in the recorded screen, the canvas view).
struct CanvasScale {
    double x = 1.0, y = 1.0;
    QPoint origin;
};

// The animation's state at a moment: every coordinate becomes x × zoom + offset and the font
// grows by zoom; shapes and text are drawn at opacity.
struct BubbleMotion {
    double opacity = 1.0;
    double zoom = 1.0;
    QPointF offset;
};

struct BubbleInput {
    QStringList lines;            // the visible lines (bubbleLines)
    project::LogFont font{};      // the stored font record
    double fontScale = 1.0;       // the canvas scale ((s_x + s_y) / 2), zoom not included
    QPoint centre;                // the text block's centre on the surface, before motion
    std::optional<QPoint> tip;    // the tail tip on the surface, before motion
    QRect movieRect;              // the movie on the surface, before motion (panels stay in it)
    int style = kRoundBubble;     // 0..6; anything else lays out as a round bubble
    std::uint32_t textColour = 0; // COLORREF 0x00BBGGRR
    std::uint32_t bubbleColour = 0xC2FFFF;
    std::uint32_t shadowColour = 0;
    BubbleAlign align = BubbleAlign::Centre;
    bool underline = false, shadow = false;
    bool navigation = false; // back/forward buttons inside the bubble
    bool backButton = false; // an earlier frame has a bubble: the back button is shown
    BubbleMotion motion;
};

// The tail triangle: base, base, tip.
struct BubbleTail {
    QPoint base1, base2, tip;
};

struct BubbleLayout {
    int style = kRoundBubble;
    QFont font;
    QStringList lines;
    std::vector<int> lineWidths;
    bool linesCut = false; // more lines than a bubble holds were left out (set by the frame form)
    int textWidth = 0;     // W: the widest line
    int lineHeight = 0;    // h: extent height + external leading
    int extentHeight = 0;  // of one line
    int ascent = 0;        // baseline below a line's top
    QSize mExtent;         // w_M, h_M: the extent of "M"
    int blankWidth = 0;
    QPoint centre;   // (c_x, c_y): the text's centre, motion applied
    QRect textBlock; // the lines, and the navigation line when one was added
    bool navigationLine = false;
    QRect hitRect;                  // the bubble's outer rectangle: what the canvas hit-tests
    std::optional<BubbleTail> tail; // drawn as it stands (panel tails already end on the panel)
    // Shapes by style: round and square bubbles draw `shapeRect` (R) with `cornerDiameter`; panels
    // fill `shapeRect` (P, inside `movieRect`); bevelled panels fill `shapeRect` (the face) and the
    // bevel out to `outerRect`, `bevelWidth` wide. Titles draw no shape.
    QRect shapeRect;
    QRect outerRect;
    QRect movieRect;
    int cornerDiameter = 0;
    bool cornerQuirk = false; // d = 20: the last three arcs are 21 across, one pixel further in
    int bevelWidth = 0;
    std::uint32_t textColour = 0, bubbleColour = 0, shadowColour = 0; // COLORREF
    BubbleAlign align = BubbleAlign::Centre;
    bool underline = false, shadow = false;
    int shadowOffset = 0;       // o: the shadow lies (+o, +o) from the text
    int underlineThickness = 0; // extent / 19 + 1 bold, extent / 21 + 1 otherwise
    bool navigation = false;
    QRect backButton;    // empty when no earlier frame has a bubble
    QRect forwardButton; // empty without navigation

    // The left end of line i, by the alignment.
    int lineLeft(int i) const;
    int lineTop(int i) const { return textBlock.top() + i * lineHeight; }
};

// The frame has a bubble to show: text, or alternate speech text with speech switched on.
bool showsBubble(const project::FrameNode& f);
// Whether a frame before `f` in its row (not marked deleted) shows a bubble: the back button's
// target exists.
bool earlierFrameHasBubble(const project::Project& project, const project::FrameNode& f);
// Whether the style draws a tail at all.
bool styleDrawsTail(int style);

BubbleLayout layoutBubble(const BubbleInput& input, const TextMetrics& metrics);
// The frame's bubble at a canvas scale, with the frame's font or the project's bubble font, measured
// by the fonts themselves.
BubbleLayout layoutBubble(const project::Project& project, const project::FrameNode& f,
                          const CanvasScale& scale, const BubbleMotion& motion = {});

} // namespace tavlo::render
