#pragma once
// Hotspots as the canvas shows them: the thirteen kinds, animated by a redraw counter n that
// advances once per redraw (every 50 ms) while a kind animates, and the selection frame of the
// hotspot being edited. The geometry the movie must repeat (ripple rings, nested outlines, the
// zoom-in margin) is in plain functions.
//
// Rectangles here exclude their right and bottom edges: QRect(left, top, width, height) with
// right = left + width, as the frame record stores them.
#include "project/project.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::render {

// The hotspot kinds, by their stored index (`hotspotStyle`).
enum HotspotKind : int {
    kRippleHotspot = 0,      // "波纹"
    kGlowHotspot = 1,        // "发光"
    kPulseHotspot = 2,       // "脉冲"
    kMagnifyHotspot = 3,     // "放大"
    kEllipseHotspot = 4,     // "椭圆"
    kRectangleHotspot = 5,   // "矩形"
    kZoomEllipseHotspot = 6, // "缩放椭圆"
    kZoomCircleHotspot = 7,  // "缩放圆形"
    kMouseHotspot = 8,       // "鼠标热点"
    kShadeHotspot = 9,       // "阴影"
    kHighlightHotspot = 10,  // "高亮"
    kImageHotspot = 11,      // "图像"
    kFlashMovieHotspot = 12, // "Flash 影片"
};
inline constexpr int kHotspotKindCount = 13;

inline constexpr int kHotspotRedrawMs = 50;        // one counter step
inline constexpr int kZoomInSteps = 20;            // the zoom kinds' entrance
inline constexpr int kMagnifySteps = 20;           // "放大" grows over these redraws once
inline constexpr int kHighlightFadeRedraws = 20;   // "高亮" fades in over these in preview
inline constexpr int kOutlineAlpha = 220;          // outlines at n = 0
inline constexpr std::uint32_t kFlashMovieGrey = 0x323232;
inline constexpr std::uint32_t kSelectionColour = 0x8080FF; // COLORREF
inline constexpr int kLargestHotspotImage = 16384;          // pixels a side; larger images are refused

// When a hotspot is drawn.
struct HotspotMoment {
    int counter = 0;           // n: redraws since the hotspot's frame was shown
    bool entranceDone = true;  // zoom-ins, "放大"'s growth and preview fade-ins are over
    bool preview = false;      // "高亮" and "图像" fade (playback only)
    int clickedAt = -1;        // preview: the counter at which the viewer clicked ("图像" fades out)
};
// A still picture as a viewer sees it: n = 0, every entrance over.
inline constexpr HotspotMoment kHotspotAtRest{};

// tri(n): n mod 40 folded into 0..20.
int triangleWave(int n);
// Outlines pulse between 220 and 60: 220 − 8 × tri(phase).
int outlinePulseAlpha(int phase);
// (100 − transparency) × 255 / 100, the transparency taken into 0..100.
int coverAlpha(int transparencyPercent);
// The outline width: min(thickness, min(w, h) / 2 + 1), made odd, at least 1.
int outlineWidth(int thickness, QSize area);

// The frame's hotspot rectangle normalised; all kinds but "图像" are clamped into the movie.
QRect hotspotArea(const project::Frame& f, QSize movie);

// The zoom kinds' entrance: step s runs from 20 (first, widest) down to 1; the outline is drawn
// larger by this margin on each side (x, y): 20 × (2/3)^(21 − s) × 0.05 × max(W, H) along the
// rectangle's longer side, the other in proportion, minus half the outline width minus 3, never
// below 0. Step 0 or less: none.
QPoint zoomInMargin(int step, QSize movie, QSize area, int outline);
// The zoom-in step at counter n (20 … 1), 0 once the entrance is over.
int zoomInStep(const HotspotMoment& m);
// The t nested 1-pixel rectangles of a rectangular outline, outermost first (fewer when the area
// is filled before t of them).
std::vector<QRect> nestedOutline(const QRect& area, int t);

// "脉冲" and "放大": the rectangle the area is stretched onto, grown on each side by
// f × 0.0075 × its width and height; the clip window, the area grown by 15 % (7.5 % a side).
QRectF magnifiedTarget(const QRect& area, int f);
QRect magnifierClip(const QRect& area);
// f at the moment: tri(n) for "脉冲", 0 … 20 once for "放大" (20 once its growth is over).
int magnification(int kind, const HotspotMoment& m);

// "波纹": the area the rings spread in (the hotspot widened by half its width and height on each
// side unless `fixed`); the ring spacing q = max(1, width / 4); how many redraws each ring
// position shows (2, or 1 when the smaller side is at least 61); the position p at counter n
// (0 … q − 1). Two rings are seen at once, at radii p and p + q.
QRect rippleArea(const QRect& hotspot, bool fixed);
int rippleSpacing(const QRect& area);
int rippleHold(const QRect& area);
int ripplePosition(const QRect& area, int counter);
struct RippleRing {
    QRectF ellipse;     // the coloured ring (1 pixel); the white ring lies 1 pixel inside it
    int alpha = 0;      // (1 − 2r / w) × 150, not below 0
    int whiteAlpha = 0; // (1 − 2r / w) × 255, not below 0
};
// The ring of radius r (along the area's longer side, the other axis in proportion).
RippleRing rippleRing(const QRect& area, int r);

// Whether a kind keeps the canvas redrawing every 50 ms: never "鼠标热点", "阴影",
// "Flash 影片"; "高亮" and "图像" only in preview; the others always.
bool hotspotKeepsRedrawing(int kind, bool preview);

// The image of an image hotspot, loaded once per path (and again when the file changes); null
// when the file is missing, unreadable or larger than 16384 pixels a side.
QImage hotspotImage(const std::string& path);

// Draws the frame's hotspot (nothing unless `hotspotOn`). The magnifying kinds read the pixels
// under the hotspot, so the painter must draw on a QImage in frame pixels.
void drawHotspot(QPainter& painter, const project::FrameNode& f, QSize movie, const HotspotMoment& m);
// The selection frame of the hotspot being edited: a 3-pixel line in 0x8080FF (COLORREF) and a
// 1-pixel black dotted line over it, along the rectangle's border.
void drawHotspotSelection(QPainter& painter, const project::Frame& f, QSize movie);

} // namespace tavlo::render
