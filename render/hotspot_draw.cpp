/*
 * Draws a frame's hotspot in its style at one HotspotMoment, and exposes the arithmetic behind the
 * animations: the pulse wave, outline width, zoom-in margin, magnifier rectangles and ripple
 * rings. drawHotspot takes the area from hotspotArea, saves the painter state and dispatches on
 * the style to one drawing helper. Those helpers read the moment's counter, preview flag, entrance
 * state and click time. Image hotspots come from a global cache of decoded and scaled images
 * behind one mutex, which reloads an image when its file's modification time or size changes.
 */
#include "render/hotspot_draw.h"

#include "render/bubble_draw.h"

#include <QImageReader>
#include <QPainterPath>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>

namespace tavlo::render {

namespace {

// One past the last column, unlike QRect::right(), which is left + width − 1; all edge arithmetic
// here uses this exclusive form.
int right(const QRect& r) {
    return r.left() + r.width();
}
int bottom(const QRect& r) {
    return r.top() + r.height();
}

// From stored edges, right and bottom excluded.
QRect fromEdges(int l, int t, int r, int b) {
    // A right or bottom edge before its left or top gives width or height 0, an empty rectangle.
    return QRect(l, t, std::max(0, r - l), std::max(0, b - t));
}

QRect clampedInto(const QRect& r, QSize movie) {
    // Each edge is clamped into 0..movie size, so a rectangle wholly outside the movie ends up
    // empty; a negative movie size counts as 0.
    const int w = std::max(0, movie.width()), h = std::max(0, movie.height());
    return fromEdges(std::clamp(r.left(), 0, w), std::clamp(r.top(), 0, h), std::clamp(right(r), 0, w),
                     std::clamp(bottom(r), 0, h));
}

// Painter state for one drawing, restored on the way out.
struct Saved {
    QPainter& p;
    // Every return path of drawHotspot and drawHotspotSelection restores the clip, opacity, pen
    // and hints that the helpers set, so none of them carries over to the overlays drawn
    // afterwards.
    explicit Saved(QPainter& painter) : p(painter) { p.save(); }
    ~Saved() { p.restore(); }
};

void fill(QPainter& painter, const QRect& r, std::uint32_t colorref, int alpha) {
    if (alpha <= 0 || r.isEmpty()) return;
    painter.fillRect(r, colourOfColorref(colorref, std::min(alpha, 255)));
}

// The outline kinds: an ellipse of width t inside the area, or the ring between the area and the
// area shrunk by t (the nested rectangles, filled at once so no pixel is blended twice).
void drawOutline(QPainter& painter, const QRect& area, bool ellipse, int t, QColor colour) {
    if (area.isEmpty()) return;
    if (ellipse) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        QPen pen(colour, t);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so insetting by half its width keeps the whole stroke
        // inside the area: t = 5 on a 100-wide area draws a 95-wide ellipse whose stroke just
        // reaches the area's edges.
        const double half = t / 2.0;
        painter.drawEllipse(QRectF(area).adjusted(half, half, -half, -half));
        return;
    }
    QPainterPath ring;
    ring.setFillRule(Qt::OddEvenFill);
    ring.addRect(area);
    const QRect inner = area.adjusted(t, t, -t, -t);
    // When t is half the short side or more, there is no hole and the whole area is filled.
    if (inner.width() > 0 && inner.height() > 0) ring.addRect(inner);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(ring, colour);
}

void drawOutlineKind(QPainter& painter, const project::Frame& f, const QRect& area, QSize movie,
                     const HotspotMoment& m) {
    const int kind = f.hotspotStyle;
    const bool ellipse = kind == kEllipseHotspot || kind == kZoomEllipseHotspot;
    const bool zooms = kind == kZoomEllipseHotspot || kind == kZoomCircleHotspot;
    const int t = outlineWidth(f.hotspotThickness, area.size());
    int phase = m.counter;
    QRect drawn = area;
    // While the zoom-in runs, the outline is grown by the margin and drawn at phase 0, at full
    // kOutlineAlpha. After the zoom-in, a hotspot still in its entrance counts its pulse from the
    // zoom's end, while one carried over pulses on the raw counter.
    if (zooms) {
        const int step = zoomInStep(m);
        if (step > 0) {
            const QPoint margin = zoomInMargin(step, movie, area.size(), t);
            drawn = area.adjusted(-margin.x(), -margin.y(), margin.x(), margin.y());
            phase = 0;
        } else if (!m.entranceDone) {
            phase = m.counter - kZoomInSteps;
        }
    }
    drawOutline(painter, drawn, ellipse, t, colourOfColorref(f.hotspotColour, outlinePulseAlpha(phase)));
}

void drawMagnified(QPainter& painter, const QRect& area, int f) {
    // Only a painter on a QImage can be read back, so other devices and a factor of 0 draw
    // nothing.
    if (f <= 0 || area.isEmpty() || painter.device() == nullptr ||
        painter.device()->devType() != QInternal::Image)
        return;
    const auto* image = static_cast<const QImage*>(painter.device());
    const QRect source = area.intersected(image->rect());
    if (source.isEmpty()) return;
    // The pixels under the hotspot before anything is drawn over them.
    const QImage under = image->copy(source);
    painter.setClipRect(magnifierClip(source));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(magnifiedTarget(source, f), under);
}

void drawRipple(QPainter& painter, const project::Frame& f, const QRect& hotspot, int counter) {
    const QRect area = rippleArea(hotspot, f.hotspotRippleFixed != 0);
    if (area.isEmpty()) return;
    // The two rings sit q apart and move outward as the counter grows. When p wraps from q − 1 to
    // 0, the ring at p + q lands where the inner one was, so the pair reads as one continuous
    // outward motion.
    const int q = rippleSpacing(area), p = ripplePosition(area, counter);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    for (int r : {p, p + q}) {
        const RippleRing ring = rippleRing(area, r);
        // A ring at or past half the area's width has faded out completely and is skipped.
        if (ring.alpha <= 0 && ring.whiteAlpha <= 0) continue;
        painter.setPen(QPen(colourOfColorref(f.hotspotColour, ring.alpha), 1));
        painter.drawEllipse(ring.ellipse);
        const QRectF white = ring.ellipse.adjusted(1, 1, -1, -1);
        if (white.width() <= 0 || white.height() <= 0) continue;
        painter.setPen(QPen(QColor(255, 255, 255, ring.whiteAlpha), 1));
        painter.drawEllipse(white);
    }
}

// Around the hotspot: above and below across the movie, left and right between its sides.
void drawHighlight(QPainter& painter, const project::Frame& f, const QRect& area, QSize movie,
                   const HotspotMoment& m) {
    int alpha = coverAlpha(f.hotspotTransparency);
    // At its entrance in the preview, the highlight fades in linearly: a counter at half of
    // kHighlightFadeRedraws gives half the alpha.
    if (m.preview && !m.entranceDone)
        alpha = alpha * std::clamp(m.counter, 0, kHighlightFadeRedraws) / kHighlightFadeRedraws;
    const int w = movie.width(), h = movie.height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    // The side strips cover only the hotspot's rows, so no corner is filled twice and every
    // covered pixel gets the same alpha.
    fill(painter, fromEdges(0, 0, w, area.top()), f.hotspotColour, alpha);
    fill(painter, fromEdges(0, bottom(area), w, h), f.hotspotColour, alpha);
    fill(painter, fromEdges(0, area.top(), area.left(), bottom(area)), f.hotspotColour, alpha);
    fill(painter, fromEdges(right(area), area.top(), w, bottom(area)), f.hotspotColour, alpha);
}

// The image's opacity at the moment: (100 − transparency) %, faded in when it appears and out
// once clicked (preview only; times in hundredths of a second, one redraw every 50 ms).
double imageOpacity(const project::Frame& f, const HotspotMoment& m) {
    double opacity = std::clamp(100 - int(f.hotspotMediaTransparency), 0, 100) / 100.0;
    if (!m.preview) return opacity;
    // Transparency 20 with a fade-in of 50 (0.5 s), 5 redraws in at 50 ms: progress is 5 × 50 /
    // 500 = 0.5, so opacity is 0.8 × 0.5 = 0.4. A fade time of 0 or less means no fade.
    auto progress = [](int redraws, int hundredths) {
        if (hundredths <= 0) return 1.0;
        return std::clamp(double(redraws) * kHotspotRedrawMs / (hundredths * 10.0), 0.0, 1.0);
    };
    if (!m.entranceDone) opacity *= progress(m.counter, f.hotspotFadeIn);
    // After a click, the fade-out counts from clickedAt and reaches 0 once the fade-out time has
    // passed; it multiplies with any fade-in still running.
    if (m.clickedAt >= 0) opacity *= 1.0 - progress(m.counter - m.clickedAt, f.hotspotFadeOut);
    return opacity;
}

// Images scaled to the size last drawn, per path.
struct CachedImage {
    QImage image, scaled;
    // -1 matches no real file time or size, so a new entry always loads on first use; image is
    // full size, and scaled holds the last size asked for.
    std::int64_t modified = -1, size = -1;
};
std::mutex cacheMutex;
std::map<std::string, CachedImage> imageCache;
constexpr std::size_t kCachedImages = 32; // a project rarely shows more; past that, start afresh

QImage loadBounded(const std::string& path) {
    QImageReader reader(QString::fromStdString(path));
    const QSize size = reader.size();
    // The header size is checked first, so an oversized image is refused without being decoded;
    // the second check covers readers that cannot tell the size beforehand.
    if (size.isValid() && (size.width() > kLargestHotspotImage || size.height() > kLargestHotspotImage))
        return {};
    QImage image = reader.read();
    if (image.width() > kLargestHotspotImage || image.height() > kLargestHotspotImage) return {};
    if (!image.isNull()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QImage scaledHotspotImage(const std::string& path, QSize size) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    std::lock_guard lock(cacheMutex);
    // A missing file has already returned a null image without touching the cache; at 32 images, a
    // new path empties the whole cache rather than evicting one entry.
    if (imageCache.size() >= kCachedImages && !imageCache.contains(path)) imageCache.clear();
    CachedImage& c = imageCache[path];
    // The POSIX modification time is taken in nanoseconds, and a change in it or in the file size
    // reloads the image and drops the scaled copy.
    const std::int64_t modified = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    if (c.modified != modified || c.size != std::int64_t(st.st_size)) {
        c = CachedImage{loadBounded(path), {}, modified, std::int64_t(st.st_size)};
    }
    if (c.image.isNull() || size.isEmpty()) return c.image;
    // Only the last scaled size is kept, so two sizes asked for in turn rescale on every call.
    if (c.scaled.size() != size)
        c.scaled = c.image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return c.scaled;
}

void drawImageKind(QPainter& painter, const project::FrameNode& f, const QRect& area, const HotspotMoment& m) {
    if (!f.data.hotspotMedia || area.isEmpty()) return;
    const double opacity = imageOpacity(f.frame, m);
    if (opacity <= 0) return;
    const QImage image = scaledHotspotImage(*f.data.hotspotMedia, area.size());
    if (image.isNull()) return;
    painter.setOpacity(opacity);
    painter.drawImage(area.topLeft(), image);
}

} // namespace

int triangleWave(int n) {
    // The remainder is made non-negative, so negative n works too: 25 gives 15 and −5 gives 5.
    // Over 40 redraws the wave rises 0..20 and falls back.
    const int m = ((n % 40) + 40) % 40;
    return m > 20 ? 40 - m : m;
}

int outlinePulseAlpha(int phase) {
    // With triangleWave at most 20, the alpha runs from kOutlineAlpha down to kOutlineAlpha − 160.
    return kOutlineAlpha - 8 * triangleWave(phase);
}

int coverAlpha(int transparencyPercent) {
    // 30 % gives 70 × 255 / 100 = 178.
    return (100 - std::clamp(transparencyPercent, 0, 100)) * 255 / 100;
}

int outlineWidth(int thickness, QSize area) {
    // Thickness 6 on a 100×40 area: min(6, 21) = 6, made odd gives 5. Thickness 0 becomes −1 and
    // is raised to 1.
    int t = std::min(thickness, std::min(area.width(), area.height()) / 2 + 1);
    if (t % 2 == 0) --t;
    return std::max(1, t);
}

QRect hotspotArea(const project::Frame& f, QSize movie) {
    const std::int32_t* r = f.hotspotRect;
    const QRect area = fromEdges(std::min(r[0], r[2]), std::min(r[1], r[3]), std::max(r[0], r[2]),
                                 std::max(r[1], r[3]));
    return f.hotspotStyle == kImageHotspot ? area : clampedInto(area, movie);
}

QPoint zoomInMargin(int step, QSize movie, QSize area, int outline) {
    if (step <= 0) return {};
    const double longest = std::max(movie.width(), movie.height());
    // 20 × 0.05 is 1, so the margin is longest × (2/3)^(21 − step), less half the outline and 3
    // pixels. At step 21 it is about the whole longest side, and each step lower is two thirds of
    // that.
    const double m = 20.0 * std::pow(2.0 / 3.0, 21 - step) * 0.05 * longest - outline / 2 - 3;
    if (m <= 0) return {};
    const int w = std::max(1, area.width()), h = std::max(1, area.height());
    // The longer side gets m and the shorter side a proportional share: an area of 200×100 with m
    // = 90 gives (90, 45).
    if (w >= h) return {int(m), int(m * h / w)};
    return {int(m * w / h), int(m)};
}

int zoomInStep(const HotspotMoment& m) {
    if (m.entranceDone || m.counter >= kZoomInSteps) return 0;
    return kZoomInSteps - std::max(0, m.counter);
}

std::vector<QRect> nestedOutline(const QRect& area, int t) {
    std::vector<QRect> out;
    for (int i = 0; i < t; ++i) {
        const QRect r = area.adjusted(i, i, -i, -i);
        if (r.width() <= 0 || r.height() <= 0) break;
        out.push_back(r);
    }
    return out;
}

QRectF magnifiedTarget(const QRect& area, int f) {
    // f = 10 on an area 200 wide grows it by 15 pixels on each side, which is exactly the
    // magnifierClip of 7.5 %; the clip trims larger factors.
    const double dx = f * 0.0075 * area.width(), dy = f * 0.0075 * area.height();
    return QRectF(area).adjusted(-dx, -dy, dx, dy);
}

QRect magnifierClip(const QRect& area) {
    const int dx = int(std::lround(area.width() * 0.075)), dy = int(std::lround(area.height() * 0.075));
    return area.adjusted(-dx, -dy, dx, dy);
}

int magnification(int kind, const HotspotMoment& m) {
    if (kind == kPulseHotspot) return triangleWave(m.counter);
    if (kind != kMagnifyHotspot) return 0;
    return m.entranceDone ? kMagnifySteps : std::clamp(m.counter, 0, kMagnifySteps);
}

QRect rippleArea(const QRect& hotspot, bool fixed) {
    if (fixed) return hotspot;
    const int dx = hotspot.width() / 2, dy = hotspot.height() / 2;
    // The area grows by half its size on each side: 100×60 becomes 200×120 around the same centre.
    return hotspot.adjusted(-dx, -dy, dx, dy);
}

int rippleSpacing(const QRect& area) {
    return std::max(1, area.width() / 4);
}

int rippleHold(const QRect& area) {
    return std::min(area.width(), area.height()) >= 61 ? 1 : 2;
}

int ripplePosition(const QRect& area, int counter) {
    // For an area 200 wide: q = 50 and hold 1, so counter 130 gives 30, with rings at 30 and 80.
    return (std::max(0, counter) / rippleHold(area)) % rippleSpacing(area);
}

RippleRing rippleRing(const QRect& area, int r) {
    const double w = std::max(1, area.width()), h = std::max(1, area.height());
    const double rx = w >= h ? r : r * w / h, ry = w >= h ? r * h / w : r;
    const QPointF c(area.left() + w / 2, area.top() + h / 2);
    RippleRing ring;
    ring.ellipse = QRectF(c.x() - rx, c.y() - ry, 2 * rx, 2 * ry);
    // fade uses the width even when the height is longer: w = 200 and r = 30 give fade 0.7, alpha
    // 105 and white alpha 178.
    const double fade = std::max(0.0, 1.0 - 2.0 * r / w);
    ring.alpha = int(fade * 150);
    ring.whiteAlpha = int(fade * 255);
    return ring;
}

bool hotspotKeepsRedrawing(int kind, bool preview) {
    switch (kind) {
    case kMouseHotspot:
    case kShadeHotspot:
    case kFlashMovieHotspot:
        return false;
    case kHighlightHotspot:
    case kImageHotspot:
        return preview;
    // Kinds not listed above animate in both modes; a number outside the known kinds never does.
    default:
        return kind >= 0 && kind < kHotspotKindCount;
    }
}

QImage hotspotImage(const std::string& path) {
    return scaledHotspotImage(path, {});
}

void drawHotspot(QPainter& painter, const project::FrameNode& node, QSize movie, const HotspotMoment& m) {
    const project::Frame& f = node.frame;
    if (!f.hotspotOn) return;
    const QRect area = hotspotArea(f, movie);
    const Saved saved(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    switch (f.hotspotStyle) {
    case kRippleHotspot:
        drawRipple(painter, f, area, m.counter);
        break;
    case kGlowHotspot:
        // The glow's alpha runs 0..127 (20 × 255 / 40 at most), on the area inset by 2 pixels.
        fill(painter, area.adjusted(2, 2, -2, -2), f.hotspotColour, triangleWave(m.counter) * 255 / 40);
        break;
    case kPulseHotspot:
    case kMagnifyHotspot:
        drawMagnified(painter, area, magnification(f.hotspotStyle, m));
        break;
    case kEllipseHotspot:
    case kRectangleHotspot:
    case kZoomEllipseHotspot:
    case kZoomCircleHotspot:
        drawOutlineKind(painter, f, area, movie, m);
        break;
    case kShadeHotspot:
        fill(painter, area, f.hotspotColour, coverAlpha(f.hotspotTransparency));
        break;
    case kHighlightHotspot:
        drawHighlight(painter, f, area, movie, m);
        break;
    case kImageHotspot:
        drawImageKind(painter, node, area, m);
        break;
    case kFlashMovieHotspot:
        fill(painter, area, kFlashMovieGrey, coverAlpha(f.hotspotMediaTransparency));
        break;
    default: // "鼠标热点" and a kind not yet chosen: nothing to see
        break;
    }
}

void drawHotspotSelection(QPainter& painter, const project::Frame& f, QSize movie) {
    const QRect area = hotspotArea(f, movie);
    // The border pixels: QPainter strokes a rectangle's width + 1 columns.
    const QRect border(area.topLeft(), QSize(std::max(0, area.width() - 1), std::max(0, area.height() - 1)));
    const Saved saved(painter);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    // The border is two strokes: a 3-pixel mitred line with a 1-pixel black dotted line over its
    // middle.
    QPen solid(colourOfColorref(kSelectionColour), 3);
    solid.setJoinStyle(Qt::MiterJoin);
    painter.setPen(solid);
    painter.drawRect(border);
    painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
    painter.drawRect(border);
}

} // namespace tavlo::render
