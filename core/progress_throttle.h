#pragma once
// Progress windows are refreshed at most every 500 ms: long loops ask the throttle whether an
// update is due instead of timing themselves. The clock is handed in so tests can script it.
#include "core/ui_prompts.h"

#include <chrono>
#include <functional>

namespace tavlo {

class ProgressThrottle {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    static constexpr std::chrono::milliseconds kInterval{500};

    ProgressThrottle() : clock_([] { return std::chrono::steady_clock::now(); }) {}
    explicit ProgressThrottle(Clock clock) : clock_(std::move(clock)) {}

    // True on the first call, when forced (the last step of a loop), and when kInterval has
    // passed since the last time it was true.
    bool due(bool force = false) {
        const TimePoint now = clock_();
        if (!force && started_ && now - last_ < kInterval) return false;
        started_ = true;
        last_ = now;
        return true;
    }

    // Passes done/total as a percentage to `progress` when an update is due (100 when total is 0).
    void percent(Progress* progress, long long done, long long total, bool force = false) {
        if (!progress || !due(force)) return;
        progress->setPercent(total > 0 ? int(done * 100 / total) : 100);
    }

private:
    Clock clock_;
    TimePoint last_{};
    bool started_ = false;
};

} // namespace tavlo
