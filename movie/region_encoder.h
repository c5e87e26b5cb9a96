#pragma once
// Turns one changed rectangle of the frame picture into a shape for the movie: a plain rectangle
// when it holds one colour, the bitmap of an identical earlier rectangle when there is one, else a
// new bitmap — 8-bit with the rectangle's own palette up to 255 colours, beyond that JPEG or
// 32-bit lossless, whichever the size estimate favours. With transparent updates the pixels that
// did not change may be left transparent, so what is shown beneath stays in view.
#include "movie/region.h"
#include "swf/shapes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace tavlo::movie {

struct EncodedRegion {
    enum class Kind { Plain, Reused, Palette8, Lossless32, Jpeg };
    std::unique_ptr<swf::SwfRectangle> shape;
    Kind kind = Kind::Plain;
    bool opaque = true; // covers everything beneath it
    int colours = 0;    // distinct colours of the rectangle, at most 256 counted
};

// How long a pixel may stay transparent: after that many frames it is drawn again, so a picture
// is never held together by an ever deeper pile of rectangles.
constexpr std::uint8_t kMaxUnchangedAge = 8;

class RegionEncoder {
public:
    RegionEncoder(swf::SwfContext& ctx, int twipsPerPixel, int jpegQuality);

    // Encodes the pixels of `r` in `current` (rows of `stride` pixels, 0x00RRGGBB) and copies them
    // into `previous`, which then holds what the viewer sees. `allowPlain` off keeps a bitmap even
    // for one colour (pictures that are scaled or faded as a whole). `unchangedAge` (one byte per
    // pixel, same stride), when given, turns on transparent updates for the rectangle: a pixel
    // equal to `previous` is left transparent until it has been so for kMaxUnchangedAge frames.
    EncodedRegion encode(const std::uint32_t* current, std::uint32_t* previous, int stride, const Region& r,
                         bool allowPlain = true, std::uint8_t* unchangedAge = nullptr);

    // Running total of the estimated bytes of true-colour images made.
    std::uint64_t imageBytes() const { return imageBytes_; }
    std::size_t reusableBitmaps() const { return opaqueReuse_.size() + transparentReuse_.size(); }
    void clear();

private:
    // Identical bitmaps are found by a weighted sum of the pixels; the size and a second,
    // independent hash of the pixels must match as well, so that a rectangle of another shape or
    // other pixels with the same sum never takes a wrong picture. See-through bitmaps are keyed by
    // their drawn pixels, the second hash taking in which pixels are transparent.
    using ReuseKey = std::tuple<std::uint64_t, std::uint64_t, int, int>;
    using ReuseMap = std::map<ReuseKey, std::shared_ptr<swf::SwfBitmap>>;

    int addColour(std::uint32_t v);
    // The 8-bit bitmap of the region palette, or its see-through form when that packs smaller.
    std::shared_ptr<swf::SwfBitmap> paletteBitmap(int w, int h, std::int64_t transparentPixels, bool& transparent);

    swf::SwfContext& ctx_;
    int twips_;
    int quality_;
    std::uint64_t imageBytes_ = 0;
    ReuseMap opaqueReuse_, transparentReuse_;

    // The region palette: open addressing, entries valid for the current generation only.
    static constexpr int kSlots = 1024;
    std::vector<std::uint32_t> slotColour_ = std::vector<std::uint32_t>(kSlots);
    std::vector<std::uint32_t> slotGeneration_ = std::vector<std::uint32_t>(kSlots, 0);
    std::vector<std::uint16_t> slotIndex_ = std::vector<std::uint16_t>(kSlots);
    std::uint32_t generation_ = 0;
    std::vector<std::uint32_t> palette_;

    std::vector<std::uint32_t> colours_;
    std::vector<std::uint8_t> indices_;
    std::vector<std::uint8_t> mask_; // 255 drawn, 0 left transparent; one byte per pixel
    std::vector<std::uint8_t> plane_;
    std::vector<std::uint8_t> alphaIndices_, alphaTable_;
};

} // namespace tavlo::movie
