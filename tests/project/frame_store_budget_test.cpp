// The frame store and the background decoder share one budget of decoded pixels: the store owns
// the chunks and drops the least recently used, the decoder gives up its own prefetches and is told
// of every one the store dropped.
#include "project/open_project.h"
#include "tests/project/recorded_pictures.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <thread>

namespace tavlo::project {
namespace {

using namespace std::chrono_literals;

// Frame 1 is the whole 64 × 48 picture, every later one a 12 × 10 rectangle: together well past
// the budget of 40 whole frames, so walking them makes both sides drop chunks.
constexpr int kFrames = 1400;

// Waits until the decoder has nothing left to do.
void settle(BackgroundDecoder& d) {
    while (d.waitDecoded(50ms)) {
    }
}

// With the decoder paused: every chunk it counts is held by the store, at the size it counts.
void expectAgreement(FrameStore& store, BackgroundDecoder& decoder, const std::string& when) {
    std::size_t held = 0;
    for (int f : decoder.cachedFrames()) {
        EXPECT_GT(store.decodedSize(f), 0u) << when << ": frame " << f + 1 << " counted but dropped";
        held += store.decodedSize(f);
    }
    EXPECT_EQ(decoder.cachedPixels(), held) << when;
    EXPECT_LE(decoder.cachedPixels(), store.decodedPixels()) << when;
}

TEST(FrameStoreBudget, EditorAndDecoderStayWithinOneBudgetAndAgree) {
    test::TempHome home;
    const std::string path = test::recordPictures(home, kFrames);
    test::RecordingPrompts ui;
    OpenProject open;
    ASSERT_TRUE(open.open(ui, path));
    FrameStore& store = open.store();
    BackgroundDecoder& decoder = open.decoder();
    const std::size_t budget = store.budgetPixels();
    ASSERT_EQ(budget, std::size_t(test::kPictureWidth) * test::kPictureHeight * 40);

    // The store's count is read all along from another thread, as a paint might see it.
    std::atomic<bool> walking{true};
    std::atomic<std::size_t> most{0};
    std::thread watcher([&] {
        while (walking.load()) {
            most = std::max(most.load(), store.decodedPixels());
            std::this_thread::yield();
        }
    });

    // Stepping forwards through every frame as the editor does, letting the decoder catch up
    // now and then.
    PixelBuffer picture;
    for (int i = 0; i < kFrames; ++i) {
        decoder.setWanted(i);
        ASSERT_TRUE(store.framePicture(i, picture)) << "frame " << i + 1;
        ASSERT_LE(store.decodedPixels(), budget) << "frame " << i + 1;
        if (i % 97 == 0) {
            settle(decoder);
            decoder.pause();
            expectAgreement(store, decoder, "frame " + std::to_string(i + 1));
            decoder.resume();
        }
    }
    settle(decoder);
    decoder.pause();
    const std::vector<int> prefetched = decoder.cachedFrames();
    ASSERT_FALSE(prefetched.empty());

    // A jump back paints from the first frame on: the store drops the decoder's chunks for it.
    ASSERT_TRUE(store.framePicture(kFrames / 2, picture));
    const int dropped =
        int(std::count_if(prefetched.begin(), prefetched.end(), [&](int f) { return !store.decoded(f); }));
    EXPECT_GT(dropped, 0) << "the jump should have needed the decoder's room";
    expectAgreement(store, decoder, "after the jump back");
    for (int f : decoder.cachedFrames())
        EXPECT_TRUE(store.decoded(f)) << "frame " << f + 1 << " is counted but was dropped";
    decoder.resume();

    // Random jumps with the decoder running between them.
    std::mt19937 random(7);
    for (int k = 0; k < 40; ++k) {
        const int i = int(random() % unsigned(kFrames));
        decoder.setWanted(i, k % 3 == 0 ? 10 : 0);
        ASSERT_TRUE(store.framePicture(i, picture)) << "frame " << i + 1;
        if (k % 8 == 0) settle(decoder);
    }
    settle(decoder);
    decoder.pause();
    expectAgreement(store, decoder, "after random jumps");
    decoder.resume();

    walking = false;
    watcher.join();
    EXPECT_LE(most.load(), budget);
    EXPECT_GT(most.load(), budget / 2); // the walk really filled the budget
}

} // namespace
} // namespace tavlo::project
