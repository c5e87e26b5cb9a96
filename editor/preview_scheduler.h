#pragma once
// The clock of the preview in the editor: which frame to show at each tick, and how long to wait
// for the next one. Waits follow the display times; each wait is corrected by how far the real
// clock has drifted from the times shown so far, so late ticks do not add up. A frame that stops
// the movie pauses the preview until the viewer continues it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavlo::editor {

// Milliseconds on a steady clock; tests give a clock of their own.
class PreviewClock {
public:
    virtual ~PreviewClock() = default;
    virtual std::int64_t nowMs() = 0;
};

class SteadyPreviewClock : public PreviewClock {
public:
    std::int64_t nowMs() override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

struct PreviewStep {
    int index = -1;        // the frame to show (0-based place in the row)
    int waitMs = 0;        // until the next tick
    bool redraw = true;    // false: behind time, the frame is passed without drawing it
    bool pause = false;    // a stop frame: no next tick until resume
    bool finished = false; // past the last frame: the preview ends (index = the start frame)
};

class PreviewScheduler {
public:
    // `displayTimes`: hundredths of a second per frame of the row; a speed of 0 or less plays at
    // normal speed.
    PreviewScheduler(PreviewClock& clock, int startIndex, std::vector<int> displayTimes, double speed);

    // Told of every frame shown (sounds start here).
    void setFrameShown(std::function<void(const PreviewStep&)> shown) { shown_ = std::move(shown); }

    // The tick: the first one shows the start frame, each later one the next frame.
    PreviewStep next();
    // After a pause, the viewer continues; the next tick shows `nextIndex` (the frame after the
    // stop, or a hotspot's go-to frame) and the clock starts afresh.
    void resume(int nextIndex);

    int startIndex() const { return start_; }
    bool paused() const { return paused_; }
    bool finished() const { return finished_; }

private:
    PreviewClock& clock_;
    int start_;
    std::vector<int> times_;
    double speed_;
    int index_;
    bool started_ = false;
    bool paused_ = false;
    bool finished_ = false;
    bool skipRedraw_ = false;
    std::int64_t origin_ = 0; // clock time at the start or the last resume
    double expectedMs_ = 0;   // the sum of the waits since then
    std::function<void(const PreviewStep&)> shown_;
};

} // namespace tavlo::editor
