// The preview clock against real time: 300 frames of 3 to 50 hundredths played with real sleeps on
// the steady clock. Reports how far, on average, each frame was shown from its due time and how
// far the end was from the sum of the display times. The run plays ten times faster than normal
// (3 to 50 ms a frame, about 8 s): short waits are the hard case, and a run at normal speed would
// take well over a minute.
#include "editor/preview_scheduler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <thread>

namespace {

void PreviewDrift(benchmark::State& state) {
    const double speed = double(state.range(0));
    std::mt19937 random(11);
    std::uniform_int_distribution<int> time(3, 50);
    std::vector<int> times(300);
    for (int& t : times) t = time(random);

    double meanDrift = 0, endError = 0;
    for (auto _ : state) {
        tavlo::editor::SteadyPreviewClock clock;
        tavlo::editor::PreviewScheduler preview(clock, 0, times, speed);
        const std::int64_t start = clock.nowMs();
        double due = 0, drift = 0;
        for (;;) {
            const tavlo::editor::PreviewStep s = preview.next();
            if (s.finished) break;
            drift += std::abs(double(clock.nowMs() - start) - due);
            due += times[std::size_t(s.index)] * 10.0 / speed;
            std::this_thread::sleep_for(std::chrono::milliseconds(s.waitMs));
        }
        meanDrift = drift / double(times.size());
        endError = double(clock.nowMs() - start) - due;
    }
    state.counters["mean_drift_ms"] = meanDrift;
    state.counters["end_error_ms"] = endError;
}
BENCHMARK(PreviewDrift)->Arg(10)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
