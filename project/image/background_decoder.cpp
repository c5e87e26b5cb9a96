#include "project/image/background_decoder.h"

#include <algorithm>
#include <limits>

namespace tavlo::project {

BackgroundDecoder::BackgroundDecoder(PrefetchSource& source) : source_(source) {
    source_.setEvictionListener([this](int frame, std::size_t size) { evicted(frame, size); });
}

BackgroundDecoder::~BackgroundDecoder() {
    stop();
    source_.setEvictionListener({});
}

void BackgroundDecoder::start() {
    std::lock_guard lock(mutex_);
    if (running_) return;
    stop_ = false;
    running_ = true;
    thread_ = std::thread([this] { run(); });
}

void BackgroundDecoder::stop() {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        stop_ = true;
    }
    event_.notify_all();
    thread_.join();
    std::lock_guard lock(mutex_);
    running_ = false;
    paused_ = false;
    doneEvent_.notify_all();
}

void BackgroundDecoder::setWanted(int frame, int stepsBack) {
    {
        std::lock_guard lock(mutex_);
        wanted_ = frame;
        stepsBack_ = std::max(stepsBack, 0);
        stopWalk_ = false;
        wake_ = true;
    }
    event_.notify_all();
}

void BackgroundDecoder::stopWalk() {
    std::lock_guard lock(mutex_);
    stopWalk_ = true;
}

void BackgroundDecoder::pause() {
    std::unique_lock lock(mutex_);
    pause_ = true;
    wake_ = true;
    event_.notify_all();
    doneEvent_.wait(lock, [this] { return paused_ || !running_; });
}

void BackgroundDecoder::resume() {
    {
        std::lock_guard lock(mutex_);
        pause_ = false;
        wake_ = true;
    }
    event_.notify_all();
}

bool BackgroundDecoder::paused() const {
    std::lock_guard lock(mutex_);
    return paused_;
}

bool BackgroundDecoder::waitDecoded(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const std::uint64_t seen = decodedCount_;
    return doneEvent_.wait_for(lock, timeout, [&] { return decodedCount_ != seen; });
}

std::size_t BackgroundDecoder::cachedPixels() const {
    std::lock_guard lock(mutex_);
    return total_;
}

std::vector<int> BackgroundDecoder::cachedFrames() const {
    std::lock_guard lock(mutex_);
    std::vector<int> frames;
    for (const Entry& e : order_) frames.push_back(e.frame);
    return frames;
}

void BackgroundDecoder::evicted(int frame, std::size_t size) {
    std::lock_guard lock(mutex_);
    if (frame == PrefetchSource::kEveryFrame) {
        order_.clear();
        total_ = 0;
        decodingDropped_ = decoding_ >= 0;
        return;
    }
    // A chunk dropped between its decode and our note of it must not be noted.
    if (frame == decoding_) {
        decodingDropped_ = true;
        return;
    }
    // The oldest entry of the frame, of the same size when there is one (after frame-list changes
    // a number may have been decoded twice).
    auto match = order_.end();
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (it->frame == frame) {
            if (match == order_.end()) match = it;
            if (it->size == size) {
                match = it;
                break;
            }
        }
    if (match == order_.end()) return;
    total_ -= match->size;
    order_.erase(match);
}

void BackgroundDecoder::forget(int frame) {
    std::lock_guard lock(mutex_);
    failed_.erase(frame);
    for (auto it = order_.begin(); it != order_.end(); ++it)
        if (it->frame == frame) {
            total_ -= it->size;
            order_.erase(it);
            return;
        }
}

void BackgroundDecoder::clear() {
    std::lock_guard lock(mutex_);
    order_.clear();
    failed_.clear();
    total_ = 0;
}

int BackgroundDecoder::nextToDecode(std::unique_lock<std::mutex>& lock) {
    // The source is asked without our lock: its frame caches have locks of their own.
    const int wanted = wanted_;
    const std::unordered_set<int> failed = failed_;
    lock.unlock();
    const int count = source_.frameCount();
    auto wantedNow = [&](int f) {
        return f >= 0 && f < count && !failed.count(f) && source_.located(f) && !source_.decoded(f);
    };
    int found = -1;
    if (wantedNow(wanted)) found = wanted;
    lock.lock();
    // The stepsBack frames before the wanted one, nearest first, then forwards to the end.
    for (int f = wanted - 1; found < 0 && f >= 0 && f >= wanted - stepsBack_; --f) {
        if (stop_ || pause_ || stopWalk_ || wanted_ != wanted) return -1;
        lock.unlock();
        const bool take = wantedNow(f);
        lock.lock();
        if (take) found = f;
    }
    for (int f = wanted + 1; found < 0 && f < count; ++f) {
        if (stop_ || pause_ || stopWalk_ || wanted_ != wanted) return -1;
        lock.unlock();
        const bool take = wantedNow(f);
        lock.lock();
        if (take) found = f;
    }
    return found;
}

// How late the walk from the wanted frame reaches `frame`: the wanted frame, the frames behind
// it nearest first, then forwards. Frames it does not reach come last.
std::size_t BackgroundDecoder::walkRank(int frame) const {
    if (frame >= wanted_)
        return frame == wanted_ ? 0 : std::size_t(stepsBack_) + std::size_t(frame - wanted_);
    if (wanted_ - frame <= stepsBack_) return std::size_t(wanted_ - frame);
    return std::numeric_limits<std::size_t>::max();
}

bool BackgroundDecoder::makeRoom(int frame, std::unique_lock<std::mutex>& lock) {
    const int wanted = wanted_;
    const std::size_t rank = walkRank(frame);
    std::size_t budget = 0;
    while (true) {
        if (stop_ || pause_ || wanted_ != wanted) return false;
        lock.unlock();
        const std::size_t used = source_.decodedPixels();
        budget = source_.budgetPixels();
        lock.lock();
        if (used + lastSize_ <= budget) return true;
        // Our own prefetch that the walk reaches last goes first (the oldest of equals); one it
        // reaches before `frame` never goes for it.
        auto victim = order_.end();
        std::size_t victimRank = rank;
        for (auto it = order_.begin(); it != order_.end(); ++it)
            if (const std::size_t r = walkRank(it->frame); r > victimRank) {
                victim = it;
                victimRank = r;
            }
        if (victim == order_.end()) break;
        const int f = victim->frame;
        total_ -= victim->size;
        order_.erase(victim);
        lock.unlock();
        source_.evict(f);
        lock.lock();
    }
    // Nothing of ours left to give up: the source will drop its least recently used chunks (what
    // the editor painted before) for the new one. That holds only while our nearer prefetches and
    // the shown frame fit beside it; otherwise decoding would drop a chunk the walk comes back
    // for, so prefetching stops until the wanted frame changes.
    const bool ownsWanted =
        std::any_of(order_.begin(), order_.end(), [&](const Entry& e) { return e.frame == wanted; });
    lock.unlock();
    const std::size_t shown = ownsWanted ? 0 : source_.decodedSize(wanted);
    lock.lock();
    return total_ + shown + lastSize_ <= budget;
}

void BackgroundDecoder::run() {
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (pause_) {
            paused_ = true;
            doneEvent_.notify_all();
            event_.wait(lock, [this] { return !pause_ || stop_; });
            paused_ = false;
            continue;
        }
        const int frame = nextToDecode(lock);
        if (frame >= 0 && !stop_ && !pause_ && makeRoom(frame, lock)) {
            decoding_ = frame;
            decodingDropped_ = false;
            lock.unlock();
            const std::size_t size = source_.decode(frame);
            lock.lock();
            decoding_ = -1;
            if (size > 0) {
                lastSize_ = size;
                if (!decodingDropped_) {
                    order_.push_back({frame, size});
                    total_ += size;
                }
            } else {
                failed_.insert(frame);
            }
            ++decodedCount_;
            doneEvent_.notify_all();
            continue;
        }
        if (stop_ || pause_) continue;
        event_.wait(lock, [this] { return wake_ || stop_; });
        wake_ = false;
    }
}

} // namespace tavlo::project
