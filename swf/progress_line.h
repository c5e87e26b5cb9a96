#pragma once
// One step line of the run's progress window: percentages are passed on at most every 500 ms, the
// cancel flag is read every time it is asked for.
#include "core/progress_throttle.h"
#include "core/ui_prompts.h"

#include <string>

namespace tavlo::swf {

class ProgressLine {
public:
    ProgressLine(Progress* progress, const std::string& caption) : progress_(progress) {
        if (progress_) progress_->step(caption);
    }
    void set(long long done, long long total) { throttle_.percent(progress_, done, total); }
    bool cancelled() const { return progress_ && progress_->cancelled(); }

private:
    Progress* progress_;
    ProgressThrottle throttle_;
};

} // namespace tavlo::swf
