#pragma once
// The background decoder: a thread that decodes the frames around the one the editor shows, so
// that stepping forwards finds them ready. Saving pauses it (pause() returns once it has stopped
// touching frames); the editor tells it when the wanted frame changes.
//
// It sees frames only through PrefetchSource, which the project side implements over its frame
// list and its cache of decoded chunks. The source owns the chunks and the one budget of decoded
// pixels; the decoder chooses which of its own prefetches to give up and learns of every chunk
// the source drops by itself, so its count never holds a chunk that is gone.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_set>
#include <vector>

namespace tavlo::project {

class PrefetchSource {
public:
    virtual ~PrefetchSource() = default;
    virtual int frameCount() const = 0;
    virtual bool located(int frame) const = 0; // its chunk is known
    virtual bool decoded(int frame) const = 0;
    // Decoded size in pixels plus one (the measure of decode), 0 when not decoded.
    virtual std::size_t decodedSize(int frame) const = 0;
    // Decodes the frame into its cache; returns the decoded size in pixels plus one, 0 on failure.
    virtual std::size_t decode(int frame) = 0;
    // Drops a frame's chunk at the decoder's request (no eviction call follows).
    virtual void evict(int frame) = 0;

    // The budget, width × height × 40 pixels of the project's frames, and what is held now,
    // decoded by anyone, in the measure of decode. Never above the budget.
    virtual std::size_t budgetPixels() const = 0;
    virtual std::size_t decodedPixels() const = 0;
    // Told of each chunk that decode() returned and that the source dropped by itself (to stay in
    // budget), with the frame number decode() was asked for and the size it returned;
    // kEveryFrame when it dropped them all. Called with the source's lock held: the listener
    // must not call back into the source. An empty function removes it.
    static constexpr int kEveryFrame = -1;
    using EvictionListener = std::function<void(int frame, std::size_t size)>;
    virtual void setEvictionListener(EvictionListener listener) = 0;
};

class BackgroundDecoder {
public:
    // Listens to the source's evictions from here on; `source` must outlive the decoder.
    explicit BackgroundDecoder(PrefetchSource& source);
    ~BackgroundDecoder(); // stops
    BackgroundDecoder(const BackgroundDecoder&) = delete;
    BackgroundDecoder& operator=(const BackgroundDecoder&) = delete;

    void start();
    void stop();

    // The editor's wanted frame changed (the prefetch event); stepsBack > 0 first walks that many
    // frames backwards from it.
    void setWanted(int frame, int stepsBack = 0);
    // Stops a walk in progress at the next frame.
    void stopWalk();
    // Saving: returns once the decoder has acknowledged and is waiting; resume() lets it go on.
    void pause();
    void resume();
    bool paused() const;

    // Waits for the next frame decoded after this call (the prefetch-done event).
    bool waitDecoded(std::chrono::milliseconds timeout);
    // Decoded pixels (plus one per frame) of the chunks the decoder prefetched that the source
    // still holds, and those frames, oldest first.
    std::size_t cachedPixels() const;
    std::vector<int> cachedFrames() const;
    // Forget a frame that the caller evicted or re-decoded itself (project closed, frame edited).
    void forget(int frame);
    void clear();

private:
    void run();
    int nextToDecode(std::unique_lock<std::mutex>& lock);
    bool makeRoom(int frame, std::unique_lock<std::mutex>& lock);
    std::size_t walkRank(int frame) const;
    void evicted(int frame, std::size_t size);

    struct Entry {
        int frame;
        std::size_t size;
    };

    PrefetchSource& source_;

    mutable std::mutex mutex_;
    std::condition_variable event_;     // prefetch event and state changes
    std::condition_variable doneEvent_; // a frame was decoded; the decoder paused
    bool wake_ = false;                 // the auto-reset prefetch event
    bool stop_ = false;
    bool stopWalk_ = false;
    bool pause_ = false;
    bool paused_ = false;
    bool running_ = false;
    std::uint64_t decodedCount_ = 0;
    int wanted_ = 0;
    int stepsBack_ = 0;
    std::deque<Entry> order_;        // decoded frames, oldest first
    std::unordered_set<int> failed_; // not tried again until forgotten
    std::size_t total_ = 0;
    int decoding_ = -1;            // the frame being decoded, not yet noted
    bool decodingDropped_ = false; // ... and dropped by the source before we noted it
    std::size_t lastSize_ = 1;     // of the last decode: the room the next one is expected to need
    std::thread thread_;
};

} // namespace tavlo::project
