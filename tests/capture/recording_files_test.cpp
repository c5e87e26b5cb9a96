// The whole capture path into real capture files: a scripted screen, the capture session, the
// frame-store writer thread; then every frame is decoded from the files and compared with the
// screen it was grabbed from, going forwards and backwards.
#include "capture/capture_queue.h"
#include "capture/capture_session.h"

#include "project/image/chunk_decoder.h"
#include "tests/project/image_test_util.h"
#include "tests/support/synthetic_scene.h"
#include "tests/support/temp_home.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace tavlo::capture {
namespace {

// Pairs, by index, the screen each frame should show with the chunk decoded for that frame.
struct Recorded {
    std::vector<std::vector<std::uint32_t>> truth; // the screen at each grab that made a frame
    std::vector<project::DecodedChunk> chunks;
};

// Records one second of a scripted screen into files under folder, and returns the expected
// screens and the decoded chunks.
Recorded record(bool compressed, const std::string& folder) {
    test::SyntheticScene scene(256, 160, 3);
    scene.fillAt(150, {10, 10, 90, 60}, 0x00FF8000);
    scene.noiseAt(350, {120, 40, 220, 120}); // photographic: JPEG when compressed
    scene.scrollAt(550, {0, 130, 256, 160}, 4);
    scene.fillAt(750, {0, 0, 256, 160}, 0x00224466);
    // The last change covers a tiny rectangle; truth keeps any screen that differs from the one
    // before, so this change still needs a frame of its own.
    scene.fillAt(850, {30, 30, 31, 31}, 0x00FFFFFF);

    project::CaptureWriter writer(project::CaptureOptions{folder, compressed, 80, false, 0});
    WriterQueue queue(writer, compressed);
    project::Project proj;
    CaptureSettings settings;
    settings.captureRate = 10;
    settings.compressed = compressed;
    settings.recordPointer = false;
    CaptureSession session(proj, queue, scene, nullptr, nullptr, scene, settings);
    std::string error;
    EXPECT_TRUE(session.begin(error)) << error;
    // The clock moves before each tick, so every grab sees the screen as it stands at the new
    // time.
    for (int t = 0; t < 1000; t += session.schedule().periodMs) {
        scene.advance(session.schedule().periodMs);
        session.tick();
    }
    // Finishing first puts every frame in the file before frameStarts and the file size are read.
    EXPECT_TRUE(writer.finish());
    // A refused frame would leave a screen without its chunk and shift every later comparison.
    EXPECT_EQ(queue.refused(), 0);

    Recorded out;
    // Consecutive identical grabs count once, because an unchanged screen makes no frame: grabs A,
    // A, B, A give truth A, B, A.
    const std::vector<std::uint32_t>* prev = nullptr;
    for (const auto& g : scene.grabs()) {
        if (!prev || *prev != g.pixels) out.truth.push_back(g.pixels);
        prev = &g.pixels;
    }
    const auto& starts = writer.frameStarts();
    EXPECT_EQ(int(starts.size()), proj.frameCount());
    struct stat st {};
    fstat(writer.segments()[0].data.fd, &st);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        // Each chunk ends where the next one starts, and the last ends at the end of the file:
        // starts 0 and 4000 give chunk 0 the bytes [0, 4000).
        std::int64_t end = i + 1 < starts.size() ? starts[i + 1].position : st.st_size;
        auto enc = starts[i].compressed ? project::PixelEncoding::Block : project::PixelEncoding::Rle24;
        out.chunks.push_back(project::decodeChunkFromFile(writer.segments()[0].data.fd, starts[i].position,
                                                          end, enc, 256, 160));
    }
    writer.closeFiles();
    return out;
}


TEST(RecordingFiles, EveryFrameDecodesToTheScreenForwardsAndBackwards) {
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed blocks" : "24-bit run-length");
        test::TempHome home;
        Recorded r = record(compressed, home.root());
        ASSERT_EQ(r.truth.size(), r.chunks.size());
        ASSERT_GE(r.chunks.size(), 5u);
        // 24-bit run-length keeps red's lowest bit for itself; blocks may be JPEG.
        auto same = [&](const std::vector<std::uint32_t>& got, const std::vector<std::uint32_t>& want) {
            // JPEG blocks are lossy, so they pass on luma PSNR instead of on equal pixels.
            if (compressed) return project::test::lumaPsnr(got, want) > 30.0; // 4:2:0 JPEG blocks
            for (std::size_t i = 0; i < got.size(); ++i)
                if ((got[i] & 0x00FEFFFF) != (want[i] & 0x00FEFFFF)) return false;
            return true;
        };
        project::PixelBuffer pic(256, 160);
        for (std::size_t i = 0; i < r.chunks.size(); ++i) {
            EXPECT_FALSE(r.chunks[i].failed) << "frame " << i + 1;
            // Each chunk paints over what the earlier ones left, so after chunk i the picture must
            // equal truth[i].
            project::paintForward(pic, r.chunks[i]);
            EXPECT_TRUE(same(pic.pixels, r.truth[i])) << "forwards, frame " << i + 1;
        }
        // Undoing chunk i, going back from the last frame, gives truth[i - 1]; chunk 0 is never
        // undone, since no frame precedes it.
        for (std::size_t i = r.chunks.size() - 1; i > 0; --i) {
            project::paintBackward(pic, r.chunks[i]);
            EXPECT_TRUE(same(pic.pixels, r.truth[i - 1])) << "backwards, frame " << i;
        }
    }
}

} // namespace
} // namespace tavlo::capture
