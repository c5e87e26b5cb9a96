// How a changed rectangle becomes a shape: plain, reused, 8-bit, JPEG or 32-bit.
#include "movie/region_encoder.h"
#include "swf/movie.h"
#include "tests/support/recording_prompts.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavlo::movie {
namespace {

using Kind = EncodedRegion::Kind;

struct Fixture : ::testing::Test {
    test::RecordingPrompts prompts;
    swf::SwfContext ctx{prompts};
    RegionEncoder encoder{ctx, 20, 90};
    int w = 128, h = 64;
    std::vector<std::uint32_t> cur = std::vector<std::uint32_t>(std::size_t(w) * h, 0xFFFFFF);
    std::vector<std::uint32_t> prev = cur;

    EncodedRegion encode(const Region& r) { return encoder.encode(cur.data(), prev.data(), w, r); }
    void paint(const Region& r, std::uint32_t (*colour)(int x, int y)) {
        for (int y = r.y0; y <= r.y1; ++y)
            for (int x = r.x0; x <= r.x1; ++x) cur[std::size_t(y) * w + x] = colour(x, y);
    }
};

TEST_F(Fixture, OneColourIsAPlainRectangle) {
    paint({0, 0, 15, 15}, [](int, int) { return 0x336699u; });
    EncodedRegion e = encode({0, 0, 15, 15});
    EXPECT_EQ(e.kind, Kind::Plain);
    EXPECT_EQ(e.colours, 1);
    EXPECT_EQ(e.shape->bitmap(), nullptr);
    EXPECT_TRUE(e.opaque);
    // The pixels now count as shown.
    EXPECT_EQ(prev[0], 0x336699u);
}

TEST_F(Fixture, FewColoursGiveAnEightBitBitmapAndManyATrueColourOne) {
    paint({0, 0, 31, 31}, [](int x, int y) { return std::uint32_t((x + y) % 7) * 0x202020u; });
    EXPECT_EQ(encode({0, 0, 31, 31}).kind, Kind::Palette8);
    // Smooth noise-free gradient of 1024 colours: lossless data is small, but JPEG wins on a photo.
    paint({32, 0, 95, 63},
          [](int x, int y) { return std::uint32_t((x * 37 + y * 101) * 2654435761u) & 0xFFFFFF; });
    EncodedRegion noisy = encode({32, 0, 95, 63});
    EXPECT_GT(noisy.colours, 255);
    EXPECT_TRUE(noisy.kind == Kind::Jpeg || noisy.kind == Kind::Lossless32);
    EXPECT_GT(encoder.imageBytes(), 0u);
    // A small many-coloured rectangle is never a JPEG.
    paint({96, 0, 127, 9}, [](int x, int y) { return std::uint32_t(x * 1000 + y * 77777); });
    EXPECT_EQ(encode({96, 0, 127, 9}).kind, Kind::Lossless32);
}

TEST_F(Fixture, AnIdenticalRectangleReusesItsBitmap) {
    auto pattern = [](int x, int y) { return std::uint32_t((x % 4) * 0x400000 + (y % 3) * 0x40); };
    paint({0, 0, 15, 7}, pattern);
    EncodedRegion a = encode({0, 0, 15, 7});
    ASSERT_EQ(a.kind, Kind::Palette8);
    // The same pixels elsewhere (the pattern repeats every 12 columns and 3 rows... and 4 columns).
    paint({48, 30, 63, 37},
          [](int x, int y) { return std::uint32_t(((x - 48) % 4) * 0x400000 + ((y - 30) % 3) * 0x40); });
    EncodedRegion b = encode({48, 30, 63, 37});
    EXPECT_EQ(b.kind, Kind::Reused);
    EXPECT_EQ(b.shape->bitmap(), a.shape->bitmap());
}

TEST_F(Fixture, ASameSumOfAnotherShapeNeverReusesTheBitmap) {
    // One colour pattern laid out as 16 x 2 and as 8 x 4: the same pixels in the same order, so
    // the same weighted sum, but another picture.
    auto stripes = [](int x, int y) { return (x + y) % 2 ? 0x000000u : 0xFF0000u; };
    paint({0, 0, 15, 1}, stripes);
    paint({0, 10, 7, 13}, stripes);
    // Same sequence of values row after row needs equal row-major order: build it by hand.
    std::vector<std::uint32_t> seq;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) seq.push_back(cur[std::size_t(y) * w + x]);
    for (int i = 0; i < 32; ++i) cur[std::size_t(10 + i / 8) * w + (i % 8)] = seq[std::size_t(i)];
    EncodedRegion a = encode({0, 0, 15, 1});
    EncodedRegion b = encode({0, 10, 7, 13});
    ASSERT_NE(a.kind, Kind::Plain);
    EXPECT_NE(b.kind, Kind::Reused);
    EXPECT_NE(b.shape->bitmap(), a.shape->bitmap());
}

// Transparent updates: a caret-sized change over a busy unchanged picture.
struct SeeThrough : Fixture {
    std::vector<std::uint8_t> age = std::vector<std::uint8_t>(std::size_t(w) * h, 0);
    const Region area{8, 8, 71, 39};

    SeeThrough() {
        // A textured picture that is already shown: many colours, costly to send again.
        paint({0, 0, w - 1, h - 1}, [](int x, int y) { return std::uint32_t((x * 7 + y * 13) % 200) * 0x010101u; });
        prev = cur;
    }
    EncodedRegion encodeSeeThrough(const Region& r) { return encoder.encode(cur.data(), prev.data(), w, r, true, age.data()); }
    std::uint8_t ageAt(int x, int y) const { return age[std::size_t(y) * w + x]; }
    void caret(int x, std::uint32_t colour) {
        for (int y = 12; y < 30; ++y) cur[std::size_t(y) * w + x] = colour;
    }
};

TEST_F(SeeThrough, UnchangedPixelsStayTransparentWhenThatPacksSmaller) {
    caret(20, 0x000000);
    EncodedRegion e = encodeSeeThrough(area);
    EXPECT_EQ(e.kind, Kind::Palette8);
    EXPECT_FALSE(e.opaque) << "the picture beneath must stay: nothing it covers may be removed";
    EXPECT_EQ(ageAt(20, 15), 0) << "a changed pixel is drawn";
    EXPECT_EQ(ageAt(30, 15), 1) << "an unchanged one waits";
    EXPECT_EQ(prev[std::size_t(15) * w + 20], 0u);

    // Without transparency the same change is an opaque picture of the whole area.
    RegionEncoder whole(ctx, 20, 90);
    std::vector<std::uint32_t> shown = cur;
    caret(20, 0x000001);
    EXPECT_TRUE(whole.encode(cur.data(), shown.data(), w, area).opaque);
}

TEST_F(SeeThrough, TheOpaqueCandidateIsKeptWhenNotLarger) {
    // A plain background with a checkerboard change: both candidates have the same layout, and
    // the see-through colour table is the larger.
    paint({0, 0, w - 1, h - 1}, [](int, int) { return 0xFFFFFFu; });
    prev = cur;
    paint(area, [](int x, int y) { return (x + y) % 2 ? 0x000000u : 0xFFFFFFu; });
    EncodedRegion e = encodeSeeThrough(area);
    EXPECT_EQ(e.kind, Kind::Palette8);
    EXPECT_TRUE(e.opaque);
    EXPECT_EQ(ageAt(8, 8), 1) << "ages count whichever candidate is kept";
}

TEST_F(SeeThrough, APixelLeftTransparentEightTimesIsDrawnAgain) {
    for (int frame = 1; frame <= 9; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        caret(20, frame % 2 ? 0x000000u : 0xFFFFFFu);
        encodeSeeThrough(area);
        EXPECT_EQ(ageAt(30, 15), frame <= 8 ? frame : 0);
        EXPECT_EQ(ageAt(20, 15), 0);
    }
}

TEST_F(SeeThrough, AnIdenticalSeeThroughChangeReusesItsBitmapOnlyWithTheSameMask) {
    caret(20, 0x0000FF);
    EncodedRegion first = encodeSeeThrough(area);
    ASSERT_FALSE(first.opaque);
    caret(20, 0xFF0000); // another colour (none of the greys beneath): a picture of its own
    encodeSeeThrough(area);
    caret(20, 0x0000FF);
    EncodedRegion again = encodeSeeThrough(area);
    EXPECT_EQ(again.kind, Kind::Reused);
    EXPECT_FALSE(again.opaque);
    EXPECT_EQ(again.shape->bitmap(), first.shape->bitmap());

    // The same drawn colours at the same places, but one more pixel drawn (its age ran out
    // elsewhere): another mask, so another bitmap.
    caret(20, 0xFF0000);
    encodeSeeThrough(area);
    caret(20, 0x0000FF);
    age[std::size_t(10) * w + 40] = kMaxUnchangedAge;
    EncodedRegion masked = encodeSeeThrough(area);
    EXPECT_NE(masked.kind, Kind::Reused);
}

} // namespace
} // namespace tavlo::movie
