#include "project/image/background_decoder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace tavlo::project {
namespace {

using namespace std::chrono_literals;

// Frames of equal decoded size within a budget that the source itself does not enforce (the
// decoder must); each frame's state behind its own lock.
class FakeSource : public PrefetchSource {
public:
    FakeSource(int count, std::size_t size, std::size_t budget)
        : frames_(std::size_t(count)), size_(size), budget_(budget) {}
    int frameCount() const override { return int(frames_.size()); }
    bool located(int f) const override {
        std::lock_guard lock(frames_[std::size_t(f)].mutex);
        return frames_[std::size_t(f)].located;
    }
    bool decoded(int f) const override {
        std::lock_guard lock(frames_[std::size_t(f)].mutex);
        return frames_[std::size_t(f)].decoded;
    }
    std::size_t decodedSize(int f) const override { return decoded(f) ? size_ : 0; }
    std::size_t decode(int f) override {
        if (saving.load()) touchedWhileSaving = true;
        std::this_thread::sleep_for(200us);
        {
            std::lock_guard lock(frames_[std::size_t(f)].mutex);
            if (frames_[std::size_t(f)].broken) return 0;
            frames_[std::size_t(f)].decoded = true;
        }
        std::lock_guard lock(logMutex_);
        decodes_.push_back(f);
        used_ += size_;
        return size_;
    }
    void evict(int f) override {
        if (saving.load()) touchedWhileSaving = true;
        drop(f);
        ++evictions;
    }
    std::size_t budgetPixels() const override { return budget_; }
    std::size_t decodedPixels() const override {
        std::lock_guard lock(logMutex_);
        return used_;
    }
    void setEvictionListener(EvictionListener listener) override {
        std::lock_guard lock(logMutex_);
        listener_ = std::move(listener);
    }
    // Drops a frame's chunk without being asked, telling the listener as the store does.
    void dropByItself(int f) {
        if (!drop(f)) return;
        std::lock_guard lock(logMutex_);
        if (listener_) listener_(f, size_);
    }
    void dropAllByItself() {
        for (int f = 0; f < frameCount(); ++f) drop(f);
        std::lock_guard lock(logMutex_);
        if (listener_) listener_(kEveryFrame, 0);
    }
    void setLocated(int f, bool v) {
        std::lock_guard lock(frames_[std::size_t(f)].mutex);
        frames_[std::size_t(f)].located = v;
    }
    void setBroken(int f) {
        std::lock_guard lock(frames_[std::size_t(f)].mutex);
        frames_[std::size_t(f)].broken = true;
    }
    std::vector<int> decodes() const {
        std::lock_guard lock(logMutex_);
        return decodes_;
    }
    int decodedCount() const {
        int n = 0;
        for (int f = 0; f < frameCount(); ++f) n += decoded(f);
        return n;
    }

    std::atomic<bool> saving{false};
    std::atomic<bool> touchedWhileSaving{false};
    std::atomic<int> evictions{0};

private:
    bool drop(int f) {
        {
            std::lock_guard lock(frames_[std::size_t(f)].mutex);
            if (!frames_[std::size_t(f)].decoded) return false;
            frames_[std::size_t(f)].decoded = false;
        }
        std::lock_guard lock(logMutex_);
        used_ -= size_;
        return true;
    }

    struct Frame {
        mutable std::mutex mutex;
        bool located = true;
        bool decoded = false;
        bool broken = false;
    };
    std::vector<Frame> frames_;
    std::size_t size_;
    std::size_t budget_;
    mutable std::mutex logMutex_;
    std::vector<int> decodes_;
    std::size_t used_ = 0;
    EvictionListener listener_;
};

// Waits until the decoder has nothing left to do (no decode for a while).
void settle(BackgroundDecoder& d) {
    while (d.waitDecoded(100ms)) {
    }
}

TEST(ImageBackgroundDecoder, DecodesForwardFromTheWantedFrame) {
    FakeSource src(30, 100, 100 * 1000);
    src.setLocated(20, false); // not located yet: walked past
    BackgroundDecoder dec(src);
    dec.setWanted(10); // before the start: it begins at the shown frame
    dec.start();
    settle(dec);
    std::vector<int> expected;
    for (int f = 10; f < 30; ++f)
        if (f != 20) expected.push_back(f);
    EXPECT_EQ(src.decodes(), expected);
    EXPECT_EQ(dec.cachedPixels(), expected.size() * 100);

    dec.setWanted(6, 2); // the wanted frame, two frames back, then forwards
    settle(dec);
    const auto all = src.decodes();
    ASSERT_EQ(all.size(), expected.size() + 6);
    EXPECT_EQ(std::vector<int>(all.end() - 6, all.end()), (std::vector<int>{6, 5, 4, 7, 8, 9}));
    dec.stop();
}

TEST(ImageBackgroundDecoder, KeepsWithinTheBudgetAndNeverDropsTheShownFrame) {
    FakeSource src(100, 100, 100 * 10); // room for ten frames
    BackgroundDecoder dec(src);
    dec.start();
    dec.setWanted(0);
    settle(dec);
    // It fills the budget, then stops once the shown frame would be the next to go.
    EXPECT_EQ(src.decodedCount(), 10);
    EXPECT_TRUE(src.decoded(0));
    EXPECT_EQ(dec.cachedPixels(), 100u * 10);

    dec.setWanted(50);
    settle(dec);
    EXPECT_TRUE(src.decoded(50));
    EXPECT_TRUE(src.decoded(51));
    EXPECT_GT(src.evictions.load(), 0);
    EXPECT_EQ(src.decodedCount(), 10);
    EXPECT_LE(src.decodedPixels(), src.budgetPixels());
    // Back a few frames, walking three behind: the frames the walk reaches first push out those it
    // reaches last, the furthest ahead first.
    dec.setWanted(45, 3);
    settle(dec);
    for (int f = 42; f <= 51; ++f) EXPECT_TRUE(src.decoded(f)) << f;
    EXPECT_FALSE(src.decoded(52));
    EXPECT_EQ(src.decodedCount(), 10);
    dec.stop();
}

// The source drops chunks by itself (the editor's paints need the room): the decoder's count
// follows, and the walk decodes what it still wants again.
TEST(ImageBackgroundDecoder, ChunksTheSourceDropsLeaveTheDecodersCount) {
    const struct Case {
        const char* what;
        bool all;
    } cases[] = {{"one frame", false}, {"every frame", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeSource src(20, 100, 100 * 10);
        BackgroundDecoder dec(src);
        dec.setWanted(0);
        dec.start();
        settle(dec);
        ASSERT_EQ(dec.cachedPixels(), 100u * 10);
        dec.pause();
        if (c.all)
            src.dropAllByItself();
        else
            src.dropByItself(3);
        const std::vector<int> left = dec.cachedFrames();
        EXPECT_EQ(dec.cachedPixels(), left.size() * 100);
        EXPECT_EQ(dec.cachedPixels(), src.decodedPixels());
        for (int f : left) EXPECT_TRUE(src.decoded(f)) << f;
        dec.resume();
        dec.setWanted(0);
        settle(dec);
        EXPECT_TRUE(src.decoded(3));
        EXPECT_EQ(dec.cachedPixels(), src.decodedPixels());
        EXPECT_EQ(src.decodedCount(), 10);
        dec.stop();
    }
}

TEST(ImageBackgroundDecoder, PauseWaitsUntilTheDecoderHasStopped) {
    FakeSource src(2000, 1, 1'000'000);
    BackgroundDecoder dec(src);
    dec.start();
    for (int round = 0; round < 5; ++round) {
        dec.setWanted(round * 300);
        std::this_thread::sleep_for(2ms); // let it be in the middle of its walk
        dec.pause();
        EXPECT_TRUE(dec.paused());
        src.saving = true; // from here on nothing may touch the frames
        const int before = int(src.decodes().size());
        std::this_thread::sleep_for(10ms);
        EXPECT_EQ(int(src.decodes().size()), before);
        src.saving = false;
        dec.resume();
    }
    EXPECT_FALSE(src.touchedWhileSaving.load());
    dec.setWanted(1990);
    settle(dec);
    EXPECT_TRUE(src.decoded(1999));
    dec.stop();
    dec.pause(); // a stopped decoder does not keep saving waiting
}

TEST(ImageBackgroundDecoder, AFrameThatFailsIsNotRetriedUntilForgotten) {
    FakeSource src(5, 10, 1000);
    src.setBroken(2);
    BackgroundDecoder dec(src);
    dec.start();
    dec.setWanted(0);
    settle(dec);
    EXPECT_EQ(src.decodes(), (std::vector<int>{0, 1, 3, 4}));
    dec.stop();
}

} // namespace
} // namespace tavlo::project
