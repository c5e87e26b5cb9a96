#include "editor/preview_scheduler.h"

#include <cmath>

namespace tavlo::editor {

PreviewScheduler::PreviewScheduler(PreviewClock& clock, int startIndex, std::vector<int> displayTimes,
                                   double speed)
    : clock_(clock), start_(startIndex < 0 ? 0 : startIndex), times_(std::move(displayTimes)),
      speed_(speed > 0 ? speed : 1.0), index_(start_) {}

PreviewStep PreviewScheduler::next() {
    PreviewStep s;
    if (paused_) { // no tick is due while paused; say so again
        s.index = index_ - 1;
        s.pause = true;
        s.redraw = false;
        return s;
    }
    if (finished_ || index_ >= int(times_.size())) {
        finished_ = true;
        s.index = start_;
        s.finished = true;
        s.redraw = false;
        return s;
    }
    if (!started_) {
        started_ = true;
        origin_ = clock_.nowMs();
        expectedMs_ = 0;
    }
    s.index = index_++;
    s.redraw = !skipRedraw_;
    skipRedraw_ = false;
    const int time = times_[std::size_t(s.index)];
    if (time <= 0) {
        s.pause = true;
        paused_ = true;
    } else {
        expectedMs_ += time * 10.0 / speed_;
        const double wait = std::round(expectedMs_ - double(clock_.nowMs() - origin_));
        if (wait < 0) skipRedraw_ = true; // behind: the next frame is passed to catch up
        s.waitMs = wait < 0 ? 0 : int(wait);
    }
    if (shown_) shown_(s);
    return s;
}

void PreviewScheduler::resume(int nextIndex) {
    if (finished_) return;
    paused_ = false;
    skipRedraw_ = false;
    index_ = nextIndex < 0 ? 0 : nextIndex;
    started_ = false; // the time spent paused is no delay to catch up
}

} // namespace tavlo::editor
