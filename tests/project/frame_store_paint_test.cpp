// Painting frames from real chunks: a frame with clearBackground starts from the store's background
// colour, whichever way it is reached; frames whose source file is gone say so and still paint.
#include "project/frame_store.h"
#include "project/project_file.h"
#include "tests/project/recorded_pictures.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace tavlo::project {
namespace {

using test::recordedRect;
using test::recordPictures;
using test::samePicture;

constexpr std::uint32_t kBackground = 0x00ABCDEF;

// The picture after frame `index` when frame `cleared` is painted on the background: the
// rectangles of frames `cleared`..`index` as recorded, the background elsewhere.
PixelBuffer clearedFrom(const std::vector<PixelBuffer>& truth, int cleared, int index) {
    PixelBuffer out(truth[0].width, truth[0].height, kBackground);
    for (int k = cleared; k <= index; ++k) {
        const PixelRect r = recordedRect(k);
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) out.row(y)[x] = truth[std::size_t(k)].row(y)[x];
    }
    return out;
}

TEST(FrameStorePaint, ClearBackgroundFillsTheWholeFrameBeforeItsChunk) {
    test::TempHome home;
    std::vector<PixelBuffer> truth;
    const std::string path = recordPictures(home, 6, &truth);
    test::RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    constexpr int cleared = 3;
    p.frameAt(cleared + 1)->frame.clearBackground = 1;
    FrameStore store(p);
    store.background = kBackground;
    std::string error;
    ASSERT_TRUE(store.open(error)) << error;

    auto expected = [&](int index) {
        return index < cleared ? truth[std::size_t(index)] : clearedFrom(truth, cleared, index);
    };
    // Every way of reaching a frame: stepping forwards, jumping, stepping back over the cleared
    // frame, and after the pictures kept for single steps were forgotten.
    const struct Visit {
        const char* how;
        std::vector<int> order;
    } visits[] = {
        {"forwards", {0, 1, 2, 3, 4, 5}},
        {"jumps", {5, 0, 4, 2, 3}},
        {"backwards", {5, 4, 3, 2, 1, 0}},
    };
    for (const Visit& v : visits) {
        store.forgetPictures();
        for (int index : v.order) {
            PixelBuffer picture;
            bool missing = true;
            ASSERT_TRUE(store.framePicture(index, picture, &missing));
            EXPECT_FALSE(missing);
            EXPECT_TRUE(samePicture(picture, expected(index))) << v.how << ": frame " << index + 1;
        }
    }
    // The frame painted on its own is not the recorded picture: the fill is really there.
    ASSERT_FALSE(samePicture(expected(cleared), truth[cleared]));

    // A first frame with clearBackground: its chunk covers the whole frame, so nothing shows.
    p.frameAt(1)->frame.clearBackground = 1;
    store.forgetPictures();
    PixelBuffer first;
    ASSERT_TRUE(store.framePicture(0, first));
    EXPECT_TRUE(samePicture(first, truth[0]));
}

// Frames 1 and 2 lie in the project file, frames 3 to 5 in a source file (a copy of it, so the
// chunks lie at the same places).
TEST(FrameStorePaint, FramesOfAMissingSourceSayItAndStillPaint) {
    test::TempHome home;
    std::vector<PixelBuffer> truth;
    const std::string path = recordPictures(home, 5, &truth);
    const std::string source = home.path("source.tavlo");
    std::filesystem::copy_file(path, source);
    test::RecordingPrompts ui;
    Project p;
    ASSERT_TRUE(load(ui, path, p));
    p.sources.push_back({source, "source.tavlo"});
    for (int i = 3; i <= 5; ++i) p.frameAt(i)->frame.sourceFile = 1;

    struct Case {
        const char* what;
        bool present;
    } cases[] = {{"source present", true}, {"source gone", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.present) std::filesystem::remove(source);
        FrameStore store(p);
        store.background = kBackground;
        std::string error;
        ASSERT_TRUE(store.open(error)) << error; // a missing source does not stop the project opening
        for (int index : {0, 1, 2, 3, 4, 2, 0, 4}) {
            PixelBuffer picture;
            bool missing = true; // a paint says either way
            ASSERT_TRUE(store.framePicture(index, picture, &missing)) << "frame " << index + 1;
            const bool fromSource = index >= 2;
            EXPECT_EQ(missing, fromSource && !c.present) << "frame " << index + 1;
            // Nothing of a missing source is painted: the picture stays as the frame before left it.
            const PixelBuffer& want = fromSource && !c.present ? truth[1] : truth[std::size_t(index)];
            EXPECT_TRUE(samePicture(picture, want)) << "frame " << index + 1;
        }
        for (int index = 0; index < p.frameCount(); ++index) {
            const bool readable = index < 2 || c.present;
            EXPECT_EQ(store.located(index), readable) << "frame " << index + 1;
            EXPECT_EQ(store.decode(index) > 0, readable) << "frame " << index + 1;
            EXPECT_EQ(store.chunk(*p.frameAt(index + 1)) != nullptr, readable) << "frame " << index + 1;
        }
    }
}

} // namespace
} // namespace tavlo::project
