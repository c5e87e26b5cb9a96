#include "render/composition.h"

#include "render/bubble_layout.h"
#include "render/chapter_entry.h"
#include "render/frame_picture.h"
#include "render/mouse_path.h"
#include "render/overlays.h"

#include <QPainter>


namespace tavlo::render {

namespace {

bool marksShown(CompositionMode mode) {
    return mode == CompositionMode::Editing || mode == CompositionMode::Preview;
}

bool earlierOverlaysShown(const CompositionOptions& o) {
    if (o.mode == CompositionMode::Preview) return true;
    return o.mode == CompositionMode::Editing && !o.hideOtherOverlays;
}

// The picture into an RGB32 image of its size; the byte above each colour becomes 0xFF, as the
// format asks.
void copyPicture(const project::PixelBuffer& picture, QImage& out) {
    if (out.width() != picture.width || out.height() != picture.height ||
        out.format() != QImage::Format_RGB32)
        out = QImage(picture.width, picture.height, QImage::Format_RGB32);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint32_t* src = picture.row(y);
        auto* dst = reinterpret_cast<std::uint32_t*>(out.scanLine(y));
        for (int x = 0; x < picture.width; ++x) dst[x] = src[x] | 0xFF000000u;
    }
}

HotspotMoment hotspotMomentOf(const CompositionOptions& o, bool ownFrame) {
    if (!o.hotspotCounter) return kHotspotAtRest;
    HotspotMoment m;
    m.counter = *o.hotspotCounter;
    m.preview = o.mode == CompositionMode::Preview;
    // A hotspot carried over from an earlier frame made its entrance there.
    m.entranceDone = !ownFrame;
    if (ownFrame) m.clickedAt = o.hotspotClickedAt;
    return m;
}

bool earlierHotspotShown(const project::FrameNode& f, int current) {
    return f.frame.hotspotOn && f.frame.hotspotShowUntil && f.frame.hotspotShowUntilFrame >= current;
}

// Earlier frames whose bubble or hotspot is set to stay up to this frame or later (numbers count
// from 1), each pair in its frame's own order.
void drawEarlierOverlays(QPainter& painter, const project::Project& p, int index,
                         const CompositionOptions& o) {
    const auto& frames = p.frames();
    const int current = index + 1;
    for (int i = 0; i < index; ++i) {
        const project::FrameNode& f = *frames[std::size_t(i)];
        if (f.frame.deleted && !o.showDeletedFrames) continue;
        OverlayParts parts;
        parts.bubble = f.frame.bubbleShowUntil && f.frame.bubbleShowUntilFrame >= current && showsBubble(f);
        parts.hotspot = earlierHotspotShown(f, current);
        parts.hotspotMoment = hotspotMomentOf(o, false);
        if (parts.bubble || parts.hotspot) drawOverlays(painter, p, f, parts, o.bubbleMotion);
    }
}

// The zoom rectangle as a 3-pixel line with a dotted line over its middle.
void drawZoomFrame(QPainter& painter, const project::Frame& f, bool dragging) {
    const std::int32_t* z = f.zoomRect;
    const QRect r(QPoint(std::min(z[0], z[2]), std::min(z[1], z[3])),
                  QPoint(std::max(z[0], z[2]), std::max(z[1], z[3])));
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    QPen solid(QColor::fromRgb(dragging ? kZoomDraggedColour : kZoomFrameColour), 3);
    solid.setJoinStyle(Qt::MiterJoin);
    painter.setPen(solid);
    painter.drawRect(r);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(r);
}

// Reused between calls: a full-HD picture is 8 MB.
thread_local project::PixelBuffer scratchPicture;

} // namespace

bool composeFrame(const project::Project& p, project::FrameStore& store, int index,
                  const CompositionOptions& o, QImage& out, bool* sourceMissing) {
    if (index < 0 || index >= p.frameCount()) return false;
    // 1, 2: the picture with its image edits.
    if (!framePicture(p, store, index, scratchPicture, sourceMissing)) return false;
    copyPicture(scratchPicture, out);
    const project::FrameNode& node = *p.frames()[std::size_t(index)];
    // 3: the pointer.
    if (auto pointer = framePointer(p, node.frame))
        drawFramePointer(out, *pointer, p.pointerShapes.width, p.pointerShapes.height);
    if (!marksShown(o.mode)) return true;
    // 4: the mouse path.
    drawMousePath(out, p, index, mousePath(p, index, o));
    QPainter painter(&out);
    // 5: overlays of earlier frames still shown.
    if (earlierOverlaysShown(o)) drawEarlierOverlays(painter, p, index, o);
    for (const project::FrameNode* leaving : o.leavingBubbles)
        if (leaving != &node) drawOverlays(painter, p, *leaving, {true, false}, o.bubbleMotion);
    // 6: the zoom frame being edited.
    if (o.zoomEditing && o.mode == CompositionMode::Editing)
        drawZoomFrame(painter, node.frame, o.zoomDragging);
    // 7: the frame's own hotspot and bubble.
    OverlayParts own;
    own.bubble = showsBubble(node);
    own.hotspot = node.frame.hotspotOn != 0;
    own.hotspotSelected = o.hotspotSelection && o.mode == CompositionMode::Editing;
    own.hotspotMoment = hotspotMomentOf(o, true);
    drawOverlays(painter, p, node, own, o.bubbleMotion);
    // 8: the chapter style's sample heading.
    if (o.chapterSample) drawChapterSample(painter, p, *o.chapterSample);
    return true;
}

bool hotspotsAnimate(const project::Project& p, int index, const CompositionOptions& o) {
    if (index < 0 || index >= p.frameCount() || !marksShown(o.mode)) return false;
    const bool preview = o.mode == CompositionMode::Preview;
    auto animates = [&](const project::FrameNode& f) {
        return f.frame.hotspotOn && hotspotKeepsRedrawing(f.frame.hotspotStyle, preview);
    };
    const auto& frames = p.frames();
    if (animates(*frames[std::size_t(index)])) return true;
    if (!earlierOverlaysShown(o)) return false;
    for (int i = 0; i < index; ++i) {
        const project::FrameNode& f = *frames[std::size_t(i)];
        if (f.frame.deleted && !o.showDeletedFrames) continue;
        if (earlierHotspotShown(f, index + 1) && animates(f)) return true;
    }
    return false;
}

} // namespace tavlo::render
