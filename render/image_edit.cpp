/*
 * Inflates a zlib edit block and lays its ARGB pixels over a picture. decodeImageEdit inflates
 * into a scratch buffer the caller owns and checks the header against the picture's size.
 * blendImageEdit then mixes each pixel by its alpha, and applyImageEdit runs the two in that
 * order. The returned pixel pointer lies inside scratch, so it is valid only until scratch is
 * resized or freed.
 */
#include "render/image_edit.h"

#include <zlib.h>

namespace tavlo::render {

namespace {

// Reads four bytes as a little-endian value, whatever the host's byte order.
std::uint32_t le32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

constexpr std::size_t kHeader = 12;

} // namespace

const std::uint8_t* decodeImageEdit(const std::string& edit, int width, int height,
                                    std::vector<std::uint8_t>& scratch) {
    if (width <= 0 || height <= 0) return nullptr;
    const std::size_t count = std::size_t(width) * std::size_t(height);
    // The block can only be an edit of this size if it inflates to exactly this many bytes; one
    // byte more of room tells a longer block from a fitting one.
    const std::size_t expected = kHeader + count * 4;
    scratch.resize(expected + 1);
    uLongf got = uLongf(scratch.size());
    const int rc =
        uncompress(scratch.data(), &got, reinterpret_cast<const Bytef*>(edit.data()), uLong(edit.size()));
    if (rc != Z_OK || got != expected) return nullptr;
    const std::uint8_t* h = scratch.data();
    // The header must repeat the sizes: a 2 × 3 picture needs a byte count of 24, width 2 and
    // height 3.
    if (le32(h) != count * 4 || int(le32(h + 4)) != width || int(le32(h + 8)) != height) return nullptr;
    return h + kHeader;
}

void blendImageEdit(const std::uint8_t* pixels, project::PixelBuffer& picture) {
    const std::size_t count = picture.pixels.size();
    const std::uint8_t* src = pixels;
    for (std::size_t i = 0; i < count; ++i, src += 4) {
        const std::uint32_t v = le32(src);
        const std::uint32_t a = v >> 24;
        if (a == 0) continue;
        std::uint32_t& d = picture.pixels[i];
        if (a == 255) {
            d = v & 0xFFFFFF;
            continue;
        }
        std::uint32_t out = 0;
        for (int s = 0; s < 24; s += 8) {
            // Each channel is rounded: alpha 128 with source 255 over destination 0 gives (32640 +
            // 0 + 127) / 255 = 128.
            const std::uint32_t c = ((v >> s & 255) * a + (d >> s & 255) * (255 - a) + 127) / 255;
            out |= c << s;
        }
        d = out;
    }
}

bool applyImageEdit(const std::string& edit, project::PixelBuffer& picture,
                    std::vector<std::uint8_t>& scratch) {
    const std::uint8_t* pixels = decodeImageEdit(edit, picture.width, picture.height, scratch);
    if (!pixels) return false;
    blendImageEdit(pixels, picture);
    return true;
}

} // namespace tavlo::render
