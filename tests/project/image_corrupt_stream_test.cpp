// Damaged chunks give a partial picture and never read or write out of bounds (the sanitizer
// builds run these too).
#include "image_test_util.h"
#include "project/image/chunk_decoder.h"
#include "project/image/record_encoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace tavlo::project {
namespace {

using namespace tavlo::project::test;

// Every decode and paint in these tests uses a 96 × 64 frame, so the pointer record in the sample
// chunk (columns 90 to 105, rows 60 to 75) lies partly outside it.
constexpr int W = 96, H = 64;

// Builds one valid chunk holding each record kind the decoder reads: a whole-frame Before, a
// whole-frame After, a 40 × 30 After, a 16 × 16 Pointer with id 7 and an idle record of 9. The two
// After records are why the whole decode below must report exactly two.
std::vector<std::uint8_t> sampleChunk(PixelEncoding e) {
    std::vector<std::uint8_t> chunk;
    RecordEncoder enc;
    const auto full = desktop(W, H);
    const auto pic = photo(40, 30);
    const auto ptr = desktop(16, 16, 3);
    enc.rectangle(RecordType::Before, 0, {0, 0, W - 1, H - 1}, full.data(), e, 50, chunk, nullptr);
    enc.rectangle(RecordType::After, 0, {0, 0, W - 1, H - 1}, full.data(), e, 50, chunk, nullptr);
    enc.rectangle(RecordType::After, 0, {50, 30, 89, 59}, pic.data(), e, 50, chunk, nullptr);
    enc.rectangle(RecordType::Pointer, 7, {90, 60, 105, 75}, ptr.data(), e, 50, chunk, nullptr);
    RecordEncoder::idle(9, chunk);
    return chunk;
}

// Runs every paint path (forward, backward, and the pointer at offset 2,2) on whatever the decode
// returned, so the sanitizer builds check each one against partial or damaged results. The decoded
// chunk is handed back only when `out` is given.
void decodeAndPaint(std::span<const std::uint8_t> bytes, PixelEncoding e, DecodedChunk* out = nullptr) {
    DecodedChunk d = decodeChunk(bytes, e, W, H);
    PixelBuffer picture(W, H, 0);
    paintForward(picture, d);
    paintBackward(picture, d, -3, 5);
    if (d.pointer) paintRect(picture, *d.pointer, 2, 2);
    if (out) *out = std::move(d);
}

TEST(ImageCorruptStream, EveryTruncationGivesAPartialPicture) {
    for (PixelEncoding e : {PixelEncoding::Rle24, PixelEncoding::Rle15, PixelEncoding::Block}) {
        SCOPED_TRACE(static_cast<int>(e));
        const auto chunk = sampleChunk(e);
        DecodedChunk whole;
        decodeAndPaint(chunk, e, &whole);
        ASSERT_FALSE(whole.failed);
        ASSERT_EQ(whole.after.size(), 2u);
        std::size_t last = 0;
        // Caps the work at about 1500 prefixes per encoding: a 30000-byte chunk is cut every 20
        // bytes, while one under 1500 bytes is cut at every byte.
        const std::size_t step = std::max<std::size_t>(1, chunk.size() / 1500);
        // The loop starts at n = 0, so empty input is decoded too. The full length is left out
        // here because it was decoded just above.
        for (std::size_t n = 0; n < chunk.size(); n += step) {
            // A copy of exactly n bytes, so that the sanitizers see any read beyond them.
            std::vector<std::uint8_t> part(n);
            if (n > 0) std::memcpy(part.data(), chunk.data(), n);
            DecodedChunk d;
            decodeAndPaint(part, e, &d);
            // A prefix may never decode more pixels than the whole chunk. `last` carries the
            // previous prefix's count, so the count must not fall as n grows.
            EXPECT_LE(d.decodedPixels, whole.decodedPixels);
            EXPECT_GE(d.decodedPixels, last); // more bytes never show less
            last = d.decodedPixels;
        }
    }
}

// What a damaged chunk decodes to stays within what its bytes and the frame can hold, and painting
// it touches only the rectangles it reports.
void expectBounded(const std::vector<std::uint8_t>& bytes, PixelEncoding e) {
    const DecodedChunk d = decodeChunk(bytes, e, W, H);
    // A rectangle record is at least its type byte, its rectangle and one byte of pixels.
    EXPECT_LE((d.after.size() + d.before.size()) * 10, bytes.size());
    // An idle record is a type byte and a 16-bit time.
    EXPECT_LE(std::int64_t(d.idleTime), std::int64_t(bytes.size() / 3) * 65535);
    // Adds up the pixels actually filled in every rectangle and the pointer, to check against the
    // decoder's own total below.
    std::size_t kept = 0;
    for (const auto* list : {&d.after, &d.before})
        for (const DecodedRect& r : *list) {
            EXPECT_GE(r.rect.left, 0);
            EXPECT_GE(r.rect.top, 0);
            EXPECT_LT(r.rect.right, W);
            EXPECT_LT(r.rect.bottom, H);
            // Pixel storage always covers the whole rectangle, even when only part of it was
            // decoded; `decoded` counts the filled part.
            EXPECT_EQ(r.pixels.size(), r.rect.area());
            // A rectangle with nothing decoded must not be kept at all.
            EXPECT_GT(r.decoded, 0u);
            EXPECT_LE(r.decoded, r.pixels.size());
            kept += r.decoded;
        }
    if (d.pointer) {
        EXPECT_LE(d.pointer->rect.width(), kMaxPointerSide);
        EXPECT_LE(d.pointer->rect.height(), kMaxPointerSide);
        EXPECT_LE(d.pointer->decoded, d.pointer->rect.area());
        kept += d.pointer->decoded;
    }
    EXPECT_LE(kept, d.decodedPixels);
    EXPECT_LE(d.decodedPixels, std::size_t(W) * H * 40); // the decoder's budget of whole frames

    // A marker colour that a decode is unlikely to produce, so any pixel that differs from it was
    // written by the paint.
    constexpr std::uint32_t kUntouched = 0xDEADBEEF;
    PixelBuffer picture(W, H, kUntouched);
    paintForward(picture, d);
    // Only the After rectangles are searched, because only the forward paint runs on this picture.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            if (picture.at(x, y) == kUntouched) continue;
            const bool inside = std::any_of(d.after.begin(), d.after.end(), [&](const DecodedRect& r) {
                return x >= r.rect.left && x <= r.rect.right && y >= r.rect.top && y <= r.rect.bottom;
            });
            ASSERT_TRUE(inside) << "painted outside every rectangle at " << x << "," << y;
        }
}

TEST(ImageCorruptStream, FlippedBytesNeverCrash) {
    for (PixelEncoding e : {PixelEncoding::Rle24, PixelEncoding::Rle15, PixelEncoding::Block}) {
        SCOPED_TRACE(static_cast<int>(e));
        const auto chunk = sampleChunk(e);
        // The seed depends on the encoding, so each run flips the same bytes and a failure
        // repeats.
        std::mt19937 rng(static_cast<unsigned>(e) + 1);
        for (int i = 0; i < 400; ++i) {
            auto bad = chunk;
            const int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f) {
                // Mostly in the record heads and block headers, where damage matters most.
                const std::size_t at =
                    (rng() % 2) ? rng() % std::min<std::size_t>(bad.size(), 64) : rng() % bad.size();
                // XOR with a value from 1 to 255 always changes the byte.
                bad[at] ^= static_cast<std::uint8_t>(1 + rng() % 255);
            }
            SCOPED_TRACE(i);
            decodeAndPaint(bad, e);
            expectBounded(bad, e);
        }
    }
}

TEST(ImageCorruptStream, PaintingClipsToThePicture) {
    DecodedRect r;
    r.rect = {0, 0, 9, 9};
    r.pixels.assign(100, 7);
    r.decoded = 100;
    for (bool rowMajor : {false, true}) {
        r.rowMajor = rowMajor;
        // A 10 × 10 square of 7 is painted at each offset; a pixel should be 7 exactly when its
        // source position (x − dx, y − dy) falls inside the square. For example, (5,5) paints only
        // x and y from 5 to 9, (−20,0) paints nothing, and (8,9) paints only x 8 to 9 on row 9.
        // Both pixel layouts are checked.
        for (auto [dx, dy] : {std::pair{-5, -5}, {5, 5}, {-20, 0}, {0, 100}, {-9, -9}, {8, 9}}) {
            PixelBuffer pic(10, 10, 0);
            paintRect(pic, r, dx, dy);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool inside = x - dx >= 0 && x - dx < 10 && y - dy >= 0 && y - dy < 10;
                    ASSERT_EQ(pic.at(x, y), inside ? 7u : 0u) << dx << "," << dy << " at " << x << "," << y;
                }
        }
    }
}

TEST(ImageCorruptStream, ChunkRangesBeyondTheFileDecodeWhatIsThere) {
    TempFolder dir;
    const auto chunk = sampleChunk(PixelEncoding::Rle24);
    // The chunk starts 100 bytes into the file, behind filler, so the decode has to honour the
    // start offset.
    std::vector<std::uint8_t> file(100 + chunk.size(), 0xEE); // something before the chunk
    std::memcpy(file.data() + 100, chunk.data(), chunk.size());
    ASSERT_TRUE(writeFile(dir.file("data"), file));
    const int fd = ::open(dir.file("data").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    const auto whole = decodeChunkFromFile(fd, 100, std::int64_t(file.size()), PixelEncoding::Rle24, W, H);
    EXPECT_FALSE(whole.failed);
    EXPECT_EQ(whole.after.size(), 2u);
    // The range claims 5000 bytes past the end of the file: the decode reports failure but still
    // returns both After records from the bytes that exist.
    const auto beyond =
        decodeChunkFromFile(fd, 100, std::int64_t(file.size()) + 5000, PixelEncoding::Rle24, W, H);
    EXPECT_TRUE(beyond.failed);
    EXPECT_EQ(beyond.after.size(), 2u);
    // A start 1 MiB past the end of the file yields no records.
    const auto nothing = decodeChunkFromFile(fd, 1 << 20, (1 << 20) + 10, PixelEncoding::Rle24, W, H);
    EXPECT_TRUE(nothing.after.empty());
    // A start that lies after the end (50 to 10) yields no records.
    const auto reversed = decodeChunkFromFile(fd, 50, 10, PixelEncoding::Rle24, W, H);
    EXPECT_TRUE(reversed.after.empty());
    ::close(fd);
}

} // namespace
} // namespace tavlo::project
