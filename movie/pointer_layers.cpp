/*
 * Builds the pointer pictures of the movie from the project's pointer shape table: each shape
 * becomes an ARGB picture, with an optional soft black shadow and an optional coloured halo, and
 * each picture becomes a scaled SWF rectangle at its own fixed depth. PointerLayers::build fills
 * one set per shape, and find looks a set up later by the shape's handle and group. Pointers
 * returned by find point into the list that the next build clears.
 */
#include "movie/pointer_layers.h"

#include "render/pointer_picture.h"

#include <algorithm>
#include <cmath>

namespace tavlo::movie {

// The rendered QImage holds one 32-bit ARGB word per pixel; it is split into bytes in A, R, G, B
// order, so byte 0 of each pixel is alpha.
ArgbPicture pointerPicture(const std::vector<std::uint32_t>& pixels, int width, int height) {
    const QImage image = render::pointerShapeImage(pixels, width, height, render::InvertingPixels::White);
    ArgbPicture p;
    p.width = image.width();
    p.height = image.height();
    p.bytes.resize(std::size_t(p.width) * std::size_t(p.height) * 4);
    std::uint8_t* o = p.bytes.data();
    for (int y = 0; y < p.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        for (int x = 0; x < p.width; ++x, o += 4) {
            const std::uint32_t v = row[x];
            o[0] = std::uint8_t(v >> 24);
            o[1] = std::uint8_t(v >> 16);
            o[2] = std::uint8_t(v >> 8);
            o[3] = std::uint8_t(v);
        }
    }
    return p;
}

// The shadow's alpha is 4 times the number of opaque pixels in the 5 x 5 square around each pixel,
// clipped at the edges: a fully opaque neighbourhood of 25 gives 100, a single lone pixel gives 4
// to each of its neighbours. The shadow has the picture's size.
ArgbPicture pointerShadow(const ArgbPicture& picture) {
    const int w = picture.width, h = picture.height;
    ArgbPicture s;
    s.width = w;
    s.height = h;
    s.bytes.assign(std::size_t(w) * h * 4, 0);
    // Opaque counts through a summed-area table: each pixel's square is four look-ups.
    std::vector<int> sum(std::size_t(w + 1) * (h + 1), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            sum[std::size_t(y + 1) * (w + 1) + x + 1] =
                (picture.alpha(x, y) != 0) + sum[std::size_t(y) * (w + 1) + x + 1] +
                sum[std::size_t(y + 1) * (w + 1) + x] - sum[std::size_t(y) * (w + 1) + x];
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int x0 = std::max(0, x - 2), x1 = std::min(w, x + 3);
            const int y0 = std::max(0, y - 2), y1 = std::min(h, y + 3);
            const int count = sum[std::size_t(y1) * (w + 1) + x1] - sum[std::size_t(y0) * (w + 1) + x1] -
                              sum[std::size_t(y1) * (w + 1) + x0] + sum[std::size_t(y0) * (w + 1) + x0];
            s.bytes[(std::size_t(y) * w + x) * 4] = std::uint8_t(4 * count); // black: colour stays 0
        }
    return s;
}

// For a 32 x 32 pointer this gives 21; nonpositive sizes give 0, which pointerHalo treats as no
// halo.
int haloRadius(int width, int height) {
    return std::max(0, (width + height) / 3);
}

ArgbPicture pointerHalo(const ArgbPicture& picture, int r, std::uint32_t colour) {
    ArgbPicture out;
    if (r <= 0 || picture.width <= 0 || picture.height <= 0) return out;
    const int w = picture.width, h = picture.height;
    // The halo extends r pixels past the picture on every side, so it is larger than the pointer
    // and centred on it.
    const int hw = w + 2 * r, hh = h + 2 * r;
    // r0 is the corner distance, so a kernel weight falls from 1 at the centre to 0 in the
    // corners, e.g. r = 21: r0 is about 29.7 and a point 21 away weighs about 0.29.
    const double r0 = std::sqrt(2.0 * r * r);
    const int side = 2 * r + 1;
    std::vector<float> kernel(std::size_t(side) * side);
    for (int j = -r; j <= r; ++j)
        for (int i = -r; i <= r; ++i)
            kernel[std::size_t(j + r) * side + (i + r)] = float((r0 - std::sqrt(double(i * i + j * j))) / r0);
    // Every weight is positive, so the capped sum is the full sum capped: each opaque pixel adds its
    // kernel around itself, which costs the opaque pixels rather than every halo pixel.
    std::vector<float> acc(std::size_t(hw) * hh, 0.0f);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px) {
            if (picture.alpha(px, py) == 0) continue;
            // The opaque point (px, py) reaches halo pixels (px - j, py - i) + r in halo coordinates.
            for (int j = -r; j <= r; ++j) {
                float* row = &acc[std::size_t(py - j + r) * hw + std::size_t(px + r)];
                const float* k = &kernel[std::size_t(j + r) * side];
                // The row index runs from py to py + 2r and the column from px to px + 2r, always
                // inside the enlarged canvas.
                for (int i = -r; i <= r; ++i) row[-i] += k[i + r];
            }
        }
    out.width = hw;
    out.height = hh;
    out.bytes.assign(std::size_t(hw) * hh * 4, 0);
    const int cr = int(colour >> 16 & 0xFF), cg = int(colour >> 8 & 0xFF), cb = int(colour & 0xFF);
    for (std::size_t i = 0; i < acc.size(); ++i) {
        // Summed weights are capped at an alpha of 60, keeping the halo faint however many opaque
        // pixels overlap; colour channels are premultiplied by that alpha.
        const int o = int(std::min(acc[i], 60.0f));
        if (o <= 0) continue;
        std::uint8_t* p = &out.bytes[i * 4];
        p[0] = std::uint8_t(o);
        p[1] = std::uint8_t(cr * o / 255);
        p[2] = std::uint8_t(cg * o / 255);
        p[3] = std::uint8_t(cb * o / 255);
    }
    return out;
}

namespace {

std::unique_ptr<swf::SwfRectangle> layer(swf::SwfContext& ctx, const ArgbPicture& p, std::uint16_t depth,
                                         const PointerLayerOptions& o) {
    if (p.width <= 0 || p.height <= 0) return nullptr;
    auto r = std::make_unique<swf::SwfRectangle>(ctx, 0, 0, p.width - 1, p.height - 1, 5, p.width, p.height,
                                                 0, true, p.bytes.data(), nullptr);
    // The scale is a 16.16 fixed-point factor: 20 twips per pixel at scale 1 gives 1310720.
    r->scale(int(std::trunc(o.twipsPerPixel * 65536.0 * o.scaleX)),
             int(std::trunc(o.twipsPerPixel * 65536.0 * o.scaleY)));
    r->depth = depth;
    return r;
}

} // namespace

void PointerLayers::build(swf::SwfContext& ctx, const project::PointerShapeTable& table,
                          const PointerLayerOptions& o, const std::function<void(int, int)>& done) {
    sets_.clear();
    const int w = table.width, h = table.height;
    radius_ = haloRadius(w, h);
    // With an empty table size no sets are made, but the earlier sets are already gone.
    if (w <= 0 || h <= 0) return;
    const int n = int(table.shapes.size());
    for (int k = 0; k < n; ++k) {
        const project::PointerShape& shape = table.shapes[std::size_t(k)];
        PointerLayerSet set;
        set.handle = shape.handle;
        set.group = shape.group;
        set.hotX = shape.hotX;
        set.hotY = shape.hotY;
        set.inverts = shape.inverts;
        const ArgbPicture picture = pointerPicture(shape.pixels, w, h);
        set.picture = layer(ctx, picture, kPointerDepth, o);
        if (o.shadow) set.shadow = layer(ctx, pointerShadow(picture), kShadowDepth, o);
        if (o.halo) set.halo = layer(ctx, pointerHalo(picture, radius_, o.haloColour), kHaloDepth, o);
        sets_.push_back(std::move(set));
        // The callback receives the shapes done so far and the total, e.g. 3 of 10.
        if (done) done(k + 1, n);
    }
}

// A linear search; the first set matching both handle and group wins, and null means the shape was
// never built.
PointerLayerSet* PointerLayers::find(std::int32_t handle, std::int32_t group) {
    for (PointerLayerSet& s : sets_)
        if (s.handle == handle && s.group == group) return &s;
    return nullptr;
}

} // namespace tavlo::movie
