/*
 * Encodes changed rectangles of a frame into movie shapes and keeps the bitmaps it makes, so that
 * a later identical rectangle reuses one until clear() empties the caches. Each encode call makes
 * one pass that builds the palette, two content keys and the drawn-pixel mask, and that also
 * writes `previous` and ages `unchangedAge`, so callers must pass the same buffers frame after
 * frame. The shape kind is then tried in a fixed order: plain, see-through reuse, opaque reuse,
 * true colour, palette.
 */
#include "movie/region_encoder.h"

#include "movie/lossless_estimate.h"
#include "project/image/jpeg_codec.h"

#include <cstring>

namespace tavlo::movie {

namespace {

// The weights of the pixel sum: a fixed sequence restarted for every rectangle.
struct Weights {
    // A fresh Weights is made in each encode, so the sequence restarts at the same state and equal
    // pixels give equal sums wherever the rectangle lies. next() yields values from 0 to 32767.
    std::uint32_t state = 13;
    std::uint32_t next() {
        state = state * 1103515245u + 12345u;
        return (state >> 16) & 0x7FFF;
    }
};

} // namespace

RegionEncoder::RegionEncoder(swf::SwfContext& ctx, int twipsPerPixel, int jpegQuality)
    : ctx_(ctx), twips_(twipsPerPixel), quality_(jpegQuality) {}

void RegionEncoder::clear() {
    opaqueReuse_.clear();
    transparentReuse_.clear();
    imageBytes_ = 0;
}

int RegionEncoder::addColour(std::uint32_t v) {
    // Shifting the 32-bit product right by 22 keeps its top 10 bits, giving a slot from 0 to 1023.
    // Probing steps by one and wraps through the mask, which needs kSlots to be a power of two.
    std::uint32_t slot = (v * 2654435761u) >> 22;
    for (;; slot = (slot + 1) & (kSlots - 1)) {
        // A slot stamped with an older generation counts as free, so no clearing is needed per
        // rectangle. Probing always ends because at most 256 colours reach 1024 slots.
        if (slotGeneration_[slot] != generation_) {
            slotGeneration_[slot] = generation_;
            slotColour_[slot] = v;
            slotIndex_[slot] = std::uint16_t(palette_.size());
            palette_.push_back(v);
            return slotIndex_[slot];
        }
        if (slotColour_[slot] == v) return slotIndex_[slot];
    }
}

std::shared_ptr<swf::SwfBitmap> RegionEncoder::paletteBitmap(int w, int h, std::int64_t transparentPixels,
                                                             bool& transparent) {
    const int indexRow = (w + 3) & ~3;
    const int c = int(palette_.size());
    plane_.resize(std::size_t(c) * 3);
    for (int i = 0; i < c; ++i) {
        plane_[std::size_t(i) * 3] = std::uint8_t(palette_[std::size_t(i)] >> 16);
        plane_[std::size_t(i) * 3 + 1] = std::uint8_t(palette_[std::size_t(i)] >> 8);
        plane_[std::size_t(i) * 3 + 2] = std::uint8_t(palette_[std::size_t(i)]);
    }
    transparent = false;
    // With no transparent pixels there is nothing to leave see-through, and mask_ may not even be
    // sized then, so the opaque bitmap is made at once.
    if (transparentPixels == 0)
        return swf::SwfBitmap::lossless(ctx_, 3, w, h, c, false, indices_.data(), plane_.data());

    // The see-through candidate: the colours drawn pixels use, renumbered in order of first use,
    // then the transparent colour.
    int renumbered[256];
    std::fill(std::begin(renumbered), std::end(renumbered), -1);
    alphaTable_.clear();
    alphaIndices_.assign(indices_.size(), 0);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* idx = indices_.data() + std::size_t(y) * indexRow;
        const std::uint8_t* mask = mask_.data() + std::size_t(y) * w;
        std::uint8_t* out = alphaIndices_.data() + std::size_t(y) * indexRow;
        for (int x = 0; x < w; ++x) {
            if (!mask[x]) continue;
            // Example: drawn pixels using palette colours 3 and then 1 renumber them to 0 and 1,
            // the transparent colour becomes 2, and the table holds three RGBA entries. The
            // palette here has at most 255 colours, so the transparent index fits a byte.
            int& to = renumbered[idx[x]];
            if (to < 0) {
                to = int(alphaTable_.size() / 4);
                const std::uint8_t* rgb = plane_.data() + std::size_t(idx[x]) * 3;
                alphaTable_.insert(alphaTable_.end(), {rgb[0], rgb[1], rgb[2], 255});
            }
            out[x] = std::uint8_t(to);
        }
    }
    const int clear = int(alphaTable_.size() / 4);
    alphaTable_.insert(alphaTable_.end(), {0, 0, 0, 0});
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* mask = mask_.data() + std::size_t(y) * w;
        std::uint8_t* out = alphaIndices_.data() + std::size_t(y) * indexRow;
        for (int x = 0; x < w; ++x)
            if (!mask[x]) out[x] = std::uint8_t(clear);
    }
    // Both candidates are weighed by the quick estimate; only the one kept is packed. The
    // see-through one must be smaller: on a tie the opaque one covers what lies beneath.
    const std::size_t pixels = std::size_t(indexRow) * h;
    const std::size_t opaqueSize = measureLossless(indices_.data(), pixels) + plane_.size();
    const std::size_t alphaSize = measureLossless(alphaIndices_.data(), pixels) + alphaTable_.size();
    transparent = alphaSize < opaqueSize;
    if (transparent)
        return swf::SwfBitmap::lossless(ctx_, 3, w, h, clear + 1, true, alphaIndices_.data(), alphaTable_.data());
    return swf::SwfBitmap::lossless(ctx_, 3, w, h, c, false, indices_.data(), plane_.data());
}

EncodedRegion RegionEncoder::encode(const std::uint32_t* current, std::uint32_t* previous, int stride,
                                    const Region& r, bool allowPlain, std::uint8_t* unchangedAge) {
    const int w = r.width(), h = r.height();
    const int indexRow = (w + 3) & ~3; // index rows are padded to 32 bits
    colours_.resize(std::size_t(w) * h);
    indices_.assign(std::size_t(indexRow) * h, 0);
    if (unchangedAge) mask_.resize(std::size_t(w) * h);
    palette_.clear();
    // Generation 0 would match unstamped slots, so on wrap every stamp is reset and counting
    // restarts at 1.
    if (++generation_ == 0) { // after 2^32 rectangles: start the slots afresh
        std::fill(slotGeneration_.begin(), slotGeneration_.end(), 0);
        generation_ = 1;
    }

    Weights weights;
    // Both checks are xor-then-multiply hashes over whole pixel values. sum and check key the full
    // rectangle, while drawnSum and drawnCheck cover only what will be drawn.
    std::uint64_t sum = 0, check = 0xCBF29CE484222325ull;
    std::uint64_t drawnSum = 0, drawnCheck = 0xCBF29CE484222325ull;
    std::int64_t transparentPixels = 0;
    bool manyColours = false;
    for (int y = 0; y < h; ++y) {
        const std::size_t row = std::size_t(r.y0 + y) * stride + r.x0;
        const std::uint32_t* src = current + row;
        std::uint32_t* shown = previous + row;
        std::uint8_t* age = unchangedAge ? unchangedAge + row : nullptr;
        std::uint32_t* out = colours_.data() + std::size_t(y) * w;
        std::uint8_t* idx = indices_.data() + std::size_t(y) * indexRow;
        std::uint8_t* mask = age ? mask_.data() + std::size_t(y) * w : nullptr;
        for (int x = 0; x < w; ++x) {
            const std::uint32_t v = src[x] & 0xFFFFFF;
            const std::uint64_t product = std::uint64_t(v + 1) * (weights.next() + 1);
            sum += product;
            check = (check ^ v) * 0x100000001B3ull;
            out[x] = v;
            if (!manyColours) {
                int i = addColour(v);
                // Once the palette reaches 256 colours the rectangle is headed for true colour, so
                // palette indices stop being filled.
                if (palette_.size() > 255) manyColours = true;
                idx[x] = std::uint8_t(i);
            }
            // Without transparent updates every pixel is drawn and only the all-pixel key counts.
            if (!age) continue;
            // A pixel is redrawn when it differs from what is shown or has aged to
            // kMaxUnchangedAge. An unchanged pixel starting at age 0 is left out eight times, at
            // ages 1 to 8, and drawn on the ninth frame.
            if (src[x] != shown[x] || age[x] >= kMaxUnchangedAge) {
                mask[x] = 255;
                age[x] = 0;
                drawnSum += product;
                drawnCheck = (drawnCheck ^ v) * 0x100000001B3ull;
            } else {
                mask[x] = 0;
                ++age[x];
                ++transparentPixels;
                drawnCheck = (drawnCheck ^ 0x1000000u) * 0x100000001B3ull; // a value no pixel has
            }
        }
        std::memcpy(shown, src, std::size_t(w) * 4);
    }

    EncodedRegion result;
    result.colours = int(palette_.size());
    const ReuseKey opaqueKey{sum, check, w, h}, transparentKey{drawnSum, drawnCheck, w, h};
    std::shared_ptr<swf::SwfBitmap> made;
    // The first kind that fits is taken. A single colour, when plain is allowed, makes a filled
    // rectangle with no bitmap and nothing cached. The see-through cache is searched only when
    // some pixel is transparent; a miss still tries the opaque cache.
    if (allowPlain && palette_.size() == 1) {
        const std::uint32_t c = palette_[0];
        result.shape = std::make_unique<swf::SwfRectangle>(ctx_, r.x0, r.y0, r.x1, r.y1);
        result.shape->setFillColour({std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c), 255});
        result.shape->setLineWidth(0);
        result.kind = EncodedRegion::Kind::Plain;
    } else if (auto hit = transparentPixels ? transparentReuse_.find(transparentKey) : transparentReuse_.end();
               hit != transparentReuse_.end()) {
        result.shape = std::make_unique<swf::SwfRectangle>(ctx_, r.x0, r.y0, r.x1, r.y1, hit->second, w, h);
        result.kind = EncodedRegion::Kind::Reused;
        result.opaque = false;
    } else if (auto same = opaqueReuse_.find(opaqueKey); same != opaqueReuse_.end()) {
        result.shape = std::make_unique<swf::SwfRectangle>(ctx_, r.x0, r.y0, r.x1, r.y1, same->second, w, h);
        result.kind = EncodedRegion::Kind::Reused;
    } else if (manyColours) {
        // For true colour each pixel becomes four bytes, 255 and then red, green and blue. The
        // estimate of that data is added to imageBytes_ whether or not JPEG wins.
        plane_.resize(std::size_t(w) * h * 4);
        std::uint8_t* p = plane_.data();
        for (std::uint32_t v : colours_) {
            p[0] = 255;
            p[1] = std::uint8_t(v >> 16);
            p[2] = std::uint8_t(v >> 8);
            p[3] = std::uint8_t(v);
            p += 4;
        }
        const std::size_t measured = measureLossless(plane_.data(), plane_.size());
        imageBytes_ += measured;
        std::vector<std::uint8_t> jpeg;
        // JPEG is tried only for rectangles at least 16 by 16 whose lossless estimate is 601 bytes
        // or more. At 16 by 16 the capacity is 768 + 1024 = 1792 bytes.
        if (measured >= 601 && w >= 16 && h >= 16) {
            // A JPEG larger than its block counts as failed: the lossless data is used instead.
            const std::size_t capacity = std::size_t(w) * h * 3 + 1024;
            if (!project::encodeJpeg(colours_.data(), w, h, quality_, jpeg) || jpeg.size() > capacity)
                jpeg.clear();
        }
        if (!jpeg.empty() && jpeg.size() < measured) {
            made = swf::SwfBitmap::jpeg(ctx_, w, h, jpeg.data(), jpeg.size());
            result.kind = EncodedRegion::Kind::Jpeg;
        } else {
            made = swf::SwfBitmap::lossless(ctx_, 5, w, h, 0, false, plane_.data(), nullptr);
            result.kind = EncodedRegion::Kind::Lossless32;
        }
    } else {
        bool transparent = false;
        made = paletteBitmap(w, h, transparentPixels, transparent);
        result.kind = EncodedRegion::Kind::Palette8;
        result.opaque = !transparent;
    }
    if (made) {
        result.shape = std::make_unique<swf::SwfRectangle>(ctx_, r.x0, r.y0, r.x1, r.y1, made, w, h);
        // True-colour bitmaps draw every pixel and leave opaque true, so they go into the opaque
        // cache. Only a see-through palette bitmap is keyed by its drawn pixels.
        if (result.opaque)
            opaqueReuse_.emplace(opaqueKey, std::move(made));
        else
            transparentReuse_.emplace(transparentKey, std::move(made));
    }
    // Shapes are built in pixel units and scaled here by twips per pixel, passed shifted left 16
    // bits.
    result.shape->scale(twips_ << 16, twips_ << 16);
    return result;
}

} // namespace tavlo::movie
