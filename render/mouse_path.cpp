/*
 * Gathers the pointer positions of nearby frames and draws them as a path over the canvas.
 * mousePath returns nothing unless it is editing with the mouse path shown and the current frame
 * has a visible position. It then collects up to kMousePathFrames earlier frames, nearest first,
 * followed by as many later ones, nearest first. drawMousePath puts those in frame order through
 * the current position, draws a leg with an arrow head between each pair, then a handle per
 * collected point.
 */
#include "render/mouse_path.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace tavlo::render {

namespace {

bool hasPosition(const project::Frame& f) {
    return f.pointerX != project::kNoPointer && f.pointerY != project::kNoPointer;
}

// Keeps the position two pixels inside the frame so a 5-pixel handle fits: in a 100-pixel-wide
// frame x runs 2 … 97, and a frame narrower than 5 pixels pins it at 2.
QPoint clampedInto(const project::Frame& f, int width, int height) {
    return QPoint(std::clamp(f.pointerX, 2, std::max(2, width - 3)),
                  std::clamp(f.pointerY, 2, std::max(2, height - 3)));
}

// Up to kMousePathFrames frames from `index` in direction `step` that have a pointer position.
void collect(const project::Project& project, int index, int step, const CompositionOptions& o,
             std::vector<PathPoint>& out) {
    const auto& frames = project.frames();
    int found = 0;
    // Frames that are deleted (unless shown) or have no position are skipped without counting
    // toward the limit, so the walk may pass many frames.
    for (int i = index + step; i >= 0 && i < int(frames.size()) && found < kMousePathFrames; i += step) {
        const project::Frame& f = frames[std::size_t(i)]->frame;
        if ((f.deleted && !o.showDeletedFrames) || !hasPosition(f)) continue;
        out.push_back({i, clampedInto(f, project.frameWidth, project.frameHeight), clickMarkOf(f)});
        ++found;
    }
}

QRgb innerColour(ClickMark click) {
    switch (click) {
    case ClickMark::Down:
        return 0xFFFF0000;
    case ClickMark::Up:
        return 0xFF00FF00;
    default:
        return 0xFFFFFFFF;
    }
}

// A small head at the leg's middle, pointing along the leg.
void drawArrow(QPainter& painter, QPoint from, QPoint to) {
    const double dx = to.x() - from.x(), dy = to.y() - from.y();
    const double length = std::hypot(dx, dy);
    // Legs shorter than 8 pixels get no head.
    if (length < 8) return;
    const double ux = dx / length, uy = dy / length;
    const QPointF mid((from.x() + to.x()) / 2.0, (from.y() + to.y()) / 2.0);
    constexpr double kBack = 5, kSide = 3;
    // Each stroke ends 5 pixels back along the leg's unit vector (ux, uy) and 3 pixels to one side
    // along its perpendicular.
    const QPointF left(mid.x() - ux * kBack - uy * kSide, mid.y() - uy * kBack + ux * kSide);
    const QPointF right(mid.x() - ux * kBack + uy * kSide, mid.y() - uy * kBack - ux * kSide);
    painter.drawLine(QLineF(mid, left).toLine());
    painter.drawLine(QLineF(mid, right).toLine());
}

} // namespace

std::vector<PathPoint> mousePath(const project::Project& project, int index, const CompositionOptions& o) {
    std::vector<PathPoint> points;
    if (o.mode != CompositionMode::Editing || !o.showMousePath) return points;
    if (index < 0 || index >= project.frameCount()) return points;
    const project::Frame& f = project.frames()[std::size_t(index)]->frame;
    if (f.pointerHidden || !hasPosition(f)) return points;
    collect(project, index, -1, o, points);
    collect(project, index, +1, o, points);
    return points;
}

void drawMousePath(QImage& canvas, const project::Project& project, int index,
                   const std::vector<PathPoint>& points) {
    if (points.empty()) return;
    // The legs run in frame order through the current frame's position.
    std::vector<QPoint> route;
    // points holds the earlier frames nearest first, so walking it backwards puts them in
    // ascending frame order ahead of the current position.
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        if (it->frame < index) route.push_back(it->at);
    route.push_back(
        clampedInto(project.frames()[std::size_t(index)]->frame, project.frameWidth, project.frameHeight));
    for (const PathPoint& p : points)
        if (p.frame > index) route.push_back(p.at);
    QPainter painter(&canvas);
    // With antialiasing off, the 1-pixel legs and arrow strokes land on whole pixels.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor::fromRgb(kMousePathColour), 1));
    for (std::size_t i = 1; i < route.size(); ++i) {
        painter.drawLine(route[i - 1], route[i]);
        drawArrow(painter, route[i - 1], route[i]);
    }
    for (const PathPoint& p : points) {
        painter.fillRect(QRect(p.at.x() - 2, p.at.y() - 2, 5, 5), QColor::fromRgb(kMousePathColour));
        painter.fillRect(QRect(p.at.x() - 1, p.at.y() - 1, 3, 3), QColor::fromRgb(innerColour(p.click)));
    }
}

} // namespace tavlo::render
