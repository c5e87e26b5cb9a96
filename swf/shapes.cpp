/*
 * Builds the bitmap definition tags and the DefineShape3 outlines for rectangles, rounded
 * rectangles, ellipses and paths. The bitmap factories compress or wrap their payloads and hand
 * them to the context's payload cache, and a bitmap's tag goes into the frame tags only on the
 * first emitInto call. SwfShape holds the fill, line and placement state set through its setters.
 * define turns that state into at most one fill style and one line style, asks the subclass's
 * outline for a start point and relative edges, and appends the shape tag under a fresh character
 * id. transformMatrix builds the placement matrix from the box, translation, scale and rotation.
 */
#include "swf/shapes.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>

namespace tavlo::swf {

namespace {

// zlib at level 9 over one or two consecutive inputs (colour table, then pixels) without joining
// them first.
std::vector<uint8_t> deflate9(const uint8_t* data, size_t length, const uint8_t* more = nullptr,
                              size_t moreLength = 0) {
    z_stream z{};
    if (deflateInit(&z, 9) != Z_OK) return {};
    // One output buffer sized by deflateBound for both inputs together holds the whole compressed
    // stream, so the two inputs never have to be joined in memory.
    std::vector<uint8_t> out(deflateBound(&z, uLong(length + moreLength)));
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(length);
    // With a second input pending, Z_NO_FLUSH keeps the stream open; otherwise Z_FINISH ends it
    // here, and only Z_STREAM_ERROR counts as failure.
    bool ok = deflate(&z, more ? Z_NO_FLUSH : Z_FINISH) != Z_STREAM_ERROR;
    if (ok && more) {
        z.next_in = const_cast<Bytef*>(more);
        z.avail_in = uInt(moreLength);
        // The two-part case succeeds only if the stream has really ended.
        ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
    }
    out.resize(z.total_out);
    deflateEnd(&z);
    // Any failure, including a failed deflateInit, gives an empty vector instead of partial
    // output.
    return ok ? out : std::vector<uint8_t>();
}

int32_t trunc32(double v) {
    // Rounds toward zero, so -1.7 gives -1 and 1.7 gives 1.
    return int32_t(std::trunc(v));
}

} // namespace

std::shared_ptr<SwfBitmap> SwfBitmap::jpeg(SwfContext& ctx, int width, int height, const uint8_t* data,
                                           size_t length) {
    DefineBitsJpeg2 t;
    t.id = ctx.nextCharacterId();
    t.data = ctx.cachePayload(data, length);
    uint16_t id = t.id;
    return std::shared_ptr<SwfBitmap>(new SwfBitmap(id, width, height, std::move(t)));
}

std::shared_ptr<SwfBitmap> SwfBitmap::jpegAlpha(SwfContext& ctx, int width, int height, const uint8_t* jpeg,
                                                size_t jpegLength, const uint8_t* alpha, size_t alphaLength) {
    DefineBitsJpeg3 t;
    t.id = ctx.nextCharacterId();
    // A complete JPEG stream goes in as it is: wrapping it in a second pair of start and end markers
    // makes players reject the picture. Data without a start marker still gets the pair.
    if (jpegLength >= 2 && jpeg[0] == 0xFF && jpeg[1] == 0xD8) {
        t.jpeg = ctx.cachePayload(jpeg, jpegLength);
    } else {
        // Three bytes of data become seven: FF D8, the data, then FF D9.
        std::vector<uint8_t> data = {0xFF, 0xD8};
        data.insert(data.end(), jpeg, jpeg + jpegLength);
        data.insert(data.end(), {0xFF, 0xD9});
        t.jpeg = ctx.cachePayload(std::move(data));
    }
    // The alpha plane is stored zlib-compressed, not raw.
    t.alpha = ctx.cachePayload(deflate9(alpha, alphaLength));
    uint16_t id = t.id;
    return std::shared_ptr<SwfBitmap>(new SwfBitmap(id, width, height, std::move(t)));
}

std::shared_ptr<SwfBitmap> SwfBitmap::lossless(SwfContext& ctx, int format, int width, int height,
                                               int colourCount, bool hasAlpha, const uint8_t* pixels,
                                               const uint8_t* colours) {
    DefineBitsLossless t;
    t.id = ctx.nextCharacterId();
    t.alpha = hasAlpha;
    t.format = uint8_t(format);
    int rowWidth = width;
    size_t tableBytes = 0;
    if (format == 3) {
        // Index rows are padded to whole 32-bit words, and the padded width is the one written.
        rowWidth = (width + 3) & ~3;
        colourCount = std::clamp(colourCount, 1, 256);
        // The count is clamped to 1..256 and stored minus one, so 256 entries still fit in a byte.
        t.colorTableSize = uint8_t(colourCount - 1);
        tableBytes = size_t(colourCount) * (hasAlpha ? 4 : 3);
    }
    // For format 3 the padded width is written to the tag, while the SwfBitmap built below keeps
    // the caller's unpadded width.
    t.width = uint16_t(rowWidth);
    t.height = uint16_t(height);
    // Bits per pixel are 1 << format: 8 for format 3, 16 for 4, 32 for 5. For example, format 5 at
    // 10x2 gives 10*2*32/8 = 80 bytes.
    size_t pixelBytes = size_t(rowWidth) * size_t(height) * (size_t(1) << format) / 8;
    std::vector<uint8_t> packed =
        tableBytes ? deflate9(colours, tableBytes, pixels, pixelBytes) : deflate9(pixels, pixelBytes);
    t.data = ctx.cachePayload(std::move(packed));
    uint16_t id = t.id;
    return std::shared_ptr<SwfBitmap>(new SwfBitmap(id, width, height, std::move(t)));
}

void SwfBitmap::emitInto(FrameTags& tags) {
    if (emitted_) return;
    // The tag is moved out here, so the emitted_ flag is what stops a second shape from appending
    // the now-empty tag.
    appendTag(tags, std::move(tag_));
    emitted_ = true;
}

void SwfShape::setFillColour(Rgba c) {
    fill_ = Fill::Solid;
    fillColour_ = c;
}

void SwfShape::setLinearGradient(Rgba c0, Rgba c1) {
    fill_ = Fill::Linear;
    gradient0_ = c0;
    gradient1_ = c1;
}

void SwfShape::setRadialGradient(Rgba c0, Rgba c1) {
    fill_ = Fill::Radial;
    gradient0_ = c0;
    gradient1_ = c1;
}

void SwfShape::setJpegFill(int width, int height, const uint8_t* data, size_t length) {
    setBitmapFill(SwfBitmap::jpeg(ctx_, width, height, data, length), width, height);
}

void SwfShape::setJpegAlphaFill(int width, int height, const uint8_t* jpeg, size_t jpegLength,
                                const uint8_t* alpha, size_t alphaLength) {
    setBitmapFill(SwfBitmap::jpegAlpha(ctx_, width, height, jpeg, jpegLength, alpha, alphaLength), width,
                  height);
}

void SwfShape::setLosslessFill(int format, int width, int height, int colourCount, bool hasAlpha,
                               const uint8_t* pixels, const uint8_t* colours) {
    setBitmapFill(SwfBitmap::lossless(ctx_, format, width, height, colourCount, hasAlpha, pixels, colours),
                  width, height);
}

void SwfShape::setBitmapFill(std::shared_ptr<SwfBitmap> bitmap, int width, int height) {
    fill_ = Fill::Bitmap;
    bitmap_ = std::move(bitmap);
    bitmapWidth_ = width;
    bitmapHeight_ = height;
}

Matrix transformMatrix(int x0, int y0, int x1, int y1, int tx, int ty, int sxRaw, int syRaw, int rotation) {
    const double pi = 3.14159265358979323846;
    // Rotation is in 1/65536 degrees, so 90*65536 becomes pi/2 radians.
    double a = rotation / 65536.0 * pi / 180.0;
    double sx = sxRaw / 65536.0, sy = syRaw / 65536.0;
    double ca = std::cos(a), sa = std::sin(a);
    // The box centre is truncated; for example, x0=0 and x1=99 give cx=49.
    double cx = std::trunc((double(x0) + x1) * 0.5), cy = std::trunc((double(y0) + y1) * 0.5);
    Matrix m;
    m.scale = std::array<Fixed16, 2>{Fixed16{trunc32(ca * sx * 65536)}, Fixed16{trunc32(ca * sy * 65536)}};
    m.rotate = std::array<Fixed16, 2>{Fixed16{trunc32(sx * sa * 65536)}, Fixed16{trunc32(-sa * sy * 65536)}};
    // The translation is corrected so that rotation and scale turn about the box centre. With no
    // rotation and a scale of 1.0 the correction is trunc(cx - cx) = 0, leaving translateX equal
    // to tx.
    m.translateX = Twips(tx - trunc32(sx * (ca * cx - sa * cy - cx)));
    m.translateY = Twips(ty - trunc32(sy * (sa * cx + ca * cy - cy)));
    return m;
}

bool SwfShape::hasMatrix() const {
    // 0x10000 is 1.0 in 16.16, so only the untouched default state reports no matrix.
    return tx_ != 0 || ty_ != 0 || rotation_ != 0 || sx_ != 0x10000 || sy_ != 0x10000;
}

Matrix SwfShape::matrix() const {
    return transformMatrix(x0_, y0_, x1_, y1_, tx_, ty_, sx_, sy_, rotation_);
}

void SwfShape::define(FrameTags& tags, SwfMovie&) {
    Shape shape;
    int cx = (x0_ + x1_) / 2, cy = (y0_ + y1_) / 2;
    switch (fill_) {
    case Fill::None:
        break;
    case Fill::Solid: {
        FillStyle f;
        f.type = FillType::Solid;
        f.color = fillColour_;
        shape.fills.push_back(f);
        break;
    }
    case Fill::Linear:
    case Fill::Radial: {
        FillStyle f;
        // The gradient ratios 0 and 255 put the two colours at the two ends of the gradient.
        f.gradient = {{0, gradient0_}, {255, gradient1_}};
        int32_t sx, sy;
        if (fill_ == Fill::Linear) {
            f.type = FillType::LinearGradient;
            // The raw scale is the inclusive box size; for example, x0=0 and x1=99 give 100.
            sx = x1_ - x0_ + 1;
            sy = y1_ - y0_ + 1;
        } else {
            f.type = FillType::RadialGradient;
            double w = double(x1_) - x0_ + 1, h = double(y1_) - y0_ + 1;
            // The radius spans twice the diagonal: w=300 and h=400 give 2*500 = 1000.
            sx = sy = trunc32(2 * std::sqrt(w * w + h * h));
        }
        f.matrix.scale = std::array<Fixed16, 2>{Fixed16{sx}, Fixed16{sy}};
        f.matrix.translateX = Twips(cx);
        f.matrix.translateY = Twips(cy);
        shape.fills.push_back(f);
        break;
    }
    case Fill::Bitmap: {
        // Without a bitmap no fill style is added, and fillStyle1 below becomes 0.
        if (!bitmap_) break;
        bitmap_->emitInto(tags);
        FillStyle f;
        f.type = FillType::ClippedBitmap;
        f.bitmapId = bitmap_->id();
        // Sizes below 1 are raised to 1 so the division below cannot be by zero.
        int64_t bw = std::max(1, bitmapWidth_), bh = std::max(1, bitmapHeight_);
        // The scale is box size over pixel size in 16.16, computed in 64 bits so the shift cannot
        // overflow. A box 200 wide with a 100-pixel bitmap gives (200 << 16) / 100 = 0x20000.
        f.matrix.scale = std::array<Fixed16, 2>{Fixed16{int32_t((int64_t(x1_ - x0_ + 1) << 16) / bw)},
                                                Fixed16{int32_t((int64_t(y1_ - y0_ + 1) << 16) / bh)}};
        f.matrix.translateX = Twips(x0_);
        f.matrix.translateY = Twips(y0_);
        shape.fills.push_back(f);
        break;
    }
    }
    // A width of zero or below adds no line style, which is how image rectangles drop their
    // outline.
    if (lineWidth_ > 0) shape.lines.push_back({uint16_t(lineWidth_), lineColour_});

    int32_t startX = 0, startY = 0;
    std::vector<ShapeRecord> edges;
    outline(edges, startX, startY);
    StyleChange start;
    start.moveTo = std::array<Twips, 2>{Twips(startX), Twips(startY)};
    // Style indices are 1-based, and 0 selects no style.
    start.fillStyle1 = shape.fills.empty() ? 0u : 1u;
    start.lineStyle = shape.lines.empty() ? 0u : 1u;
    shape.records.push_back(start);
    shape.records.insert(shape.records.end(), edges.begin(), edges.end());

    // The shape's id is taken at define time, after any bitmap ids, which were taken when the
    // bitmaps were made.
    characterId = ctx_.nextCharacterId();
    DefineShape3 d;
    d.id = uint16_t(characterId);
    d.bounds = Rect{Twips(x0_), Twips(x1_), Twips(y0_), Twips(y1_)};
    d.shape = std::move(shape);
    appendTag(tags, std::move(d));
}

namespace {

ShapeRecord line(int dx, int dy) {
    return StraightEdge{Twips(dx), Twips(dy)};
}
ShapeRecord curve(int cdx, int cdy, int adx, int ady) {
    return CurvedEdge{Twips(cdx), Twips(cdy), Twips(adx), Twips(ady)};
}

} // namespace

SwfRectangle::SwfRectangle(SwfContext& ctx, int x0, int y0, int x1, int y1, int jpegWidth, int jpegHeight,
                           const uint8_t* jpegData, size_t jpegLength)
    : SwfShape(ctx, x0, y0, x1, y1) {
    setLineWidth(0);
    setJpegFill(jpegWidth, jpegHeight, jpegData, jpegLength);
}

SwfRectangle::SwfRectangle(SwfContext& ctx, int x0, int y0, int x1, int y1, int format, int width, int height,
                           int colourCount, bool hasAlpha, const uint8_t* pixels, const uint8_t* colours)
    : SwfShape(ctx, x0, y0, x1, y1) {
    setLineWidth(0);
    setLosslessFill(format, width, height, colourCount, hasAlpha, pixels, colours);
}

SwfRectangle::SwfRectangle(SwfContext& ctx, int x0, int y0, int x1, int y1,
                           std::shared_ptr<SwfBitmap> existing, int width, int height)
    : SwfShape(ctx, x0, y0, x1, y1) {
    setLineWidth(0);
    setBitmapFill(std::move(existing), width, height);
}

void SwfRectangle::outline(std::vector<ShapeRecord>& r, int32_t& sx, int32_t& sy) const {
    sx = x0();
    sy = y0();
    // Edges are one unit longer than x1-x0, so the box covers both end coordinates. The four edges
    // sum to zero and close back at the start.
    r.push_back(line(x1() - x0() + 1, 0));
    r.push_back(line(0, y1() - y0() + 1));
    r.push_back(line(x0() - x1() - 1, 0));
    r.push_back(line(0, y0() - y1() - 1));
}

void SwfRoundRectangle::outline(std::vector<ShapeRecord>& out, int32_t& sx, int32_t& sy) const {
    int r = radius_;
    // The radius is clamped to half the inclusive width and height.
    r = std::min(r, (x1() - x0() + 1) / 2);
    r = std::min(r, (y1() - y0() + 1) / 2);
    // With x0=0, x1=99 and r=10, w is 80. Starting at 10, the straight edge reaches 90 and the
    // corner curve reaches 100, matching the rectangle's right edge.
    int w = x1() - x0() - 2 * r < 0 ? 1 : x1() - x0() - 2 * r + 1;
    int h = y1() - y0() - 2 * r <= 0 ? 1 : y1() - y0() - 2 * r + 1;
    sx = x0() + r;
    sy = y0();
    out.push_back(line(w, 0));
    // Each corner is a quadratic curve whose control point sits on the box corner.
    out.push_back(curve(r, 0, 0, r));
    out.push_back(line(0, h));
    out.push_back(curve(0, r, -r, 0));
    out.push_back(line(-w, 0));
    out.push_back(curve(-r, 0, 0, -r));
    out.push_back(line(0, -h));
    out.push_back(curve(0, -r, r, 0));
}

void SwfEllipse::outline(std::vector<ShapeRecord>& out, int32_t& sx, int32_t& sy) const {
    // Integer halving drops one unit from odd sizes. Each curve's control point lies on a corner
    // of the box, and the outline starts at the top centre.
    int hw = (x1() - x0()) / 2, hh = (y1() - y0()) / 2;
    sx = x0() + hw;
    sy = y0();
    out.push_back(curve(-hw, 0, 0, hh));
    out.push_back(curve(0, hh, hw, 0));
    out.push_back(curve(hw, 0, 0, -hh));
    out.push_back(curve(0, -hh, -hw, 0));
}

SwfPath::SwfPath(SwfContext& ctx, const int* xs, const int* ys, int n)
    : SwfPath(ctx, n > 0 ? xs[0] : 0, n > 0 ? ys[0] : 0) {
    for (int i = 0; i + 1 < n; ++i) lineTo(xs[i + 1] - xs[i], ys[i + 1] - ys[i]);
    // A closing edge is added only when the last point differs from the first. The triangle
    // (0,0),(10,0),(0,10) gets edges (10,0) and (-10,10), then closes with (0,-10).
    if (n > 1 && (xs[0] != xs[n - 1] || ys[0] != ys[n - 1])) lineTo(xs[0] - xs[n - 1], ys[0] - ys[n - 1]);
}

void SwfPath::grow(int x, int y) {
    // Capacity grows eight segments at a time when full.
    if (segments_.size() == segments_.capacity()) segments_.reserve(segments_.size() + 8);
    endX_ = x;
    endY_ = y;
    // The bounding box widens to take in the new end point.
    setBounds(std::min(x0(), x), std::min(y0(), y), std::max(x1(), x), std::max(y1(), y));
}

void SwfPath::lineTo(int dx, int dy) {
    grow(endX_ + dx, endY_ + dy);
    segments_.push_back(line(dx, dy));
}

void SwfPath::curveTo(int controlDx, int controlDy, int anchorDx, int anchorDy) {
    // The anchor offset is relative to the control point, so the end point is the sum of both
    // offsets.
    grow(endX_ + controlDx + anchorDx, endY_ + controlDy + anchorDy);
    segments_.push_back(curve(controlDx, controlDy, anchorDx, anchorDy));
}

void SwfPath::outline(std::vector<ShapeRecord>& r, int32_t& sx, int32_t& sy) const {
    // A path's start point never changes; its segments are copied out unchanged.
    sx = startX_;
    sy = startY_;
    r.insert(r.end(), segments_.begin(), segments_.end());
}

} // namespace tavlo::swf
