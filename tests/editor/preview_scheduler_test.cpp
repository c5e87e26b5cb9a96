// The preview clock on a clock made by the test: waits from display times and speed, late ticks
// caught up by passing frames undrawn, stop frames, resuming, and no drift over a long run.
#include "editor/preview_scheduler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

using namespace tavlo::editor;

namespace {

// Lets a test move time by hand: the scheduler reads now through nowMs, and the tests advance it
// by a step's waitMs or by a chosen delay. Elapsed time is measured from the starting value of
// 1000.
class FakeClock : public PreviewClock {
public:
    std::int64_t now = 1000;
    std::int64_t nowMs() override { return now; }
};

// Copies the checked fields of a PreviewStep so that whole runs compare with the defaulted ==. The
// operator<< below lets gtest print a mismatch field by field.
struct Shown {
    int index, waitMs;
    bool redraw, pause, finished;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Shown& s) {
    return o << "{" << s.index << ", " << s.waitMs << ", " << s.redraw << ", " << s.pause << ", "
             << s.finished << "}";
}

Shown shown(const PreviewStep& s) {
    return {s.index, s.waitMs, s.redraw, s.pause, s.finished};
}

// Ticks exactly when asked until the preview pauses or ends.
std::vector<Shown> playOnTime(PreviewScheduler& p, FakeClock& clock) {
    std::vector<Shown> steps;
    for (;;) {
        const PreviewStep s = p.next();
        steps.push_back(shown(s));
        // The pausing or finishing step is kept as the last entry, so every expected run ends with
        // it.
        if (s.pause || s.finished) return steps;
        clock.now += s.waitMs;
    }
}

TEST(PreviewScheduler, WaitsFollowDisplayTimesAndSpeed) {
    struct Case {
        const char* name;
        int start;
        std::vector<int> times;
        double speed;
        std::vector<Shown> expected;
    };
    // One display-time unit is 10 ms at speed 1, so a time of 10 waits 100 ms, and at speed 2 a
    // time of 35 waits 35 * 10 / 2 = 175 ms. A time of 0 is drawn and then pauses with no wait.
    // The finishing step names the frame play started from, and a start past the end finishes at
    // once without drawing.
    const std::vector<Case> cases = {
        {"normal speed",
         0,
         {10, 20, 35},
         1.0,
         {{0, 100, true, false, false},
          {1, 200, true, false, false},
          {2, 350, true, false, false},
          {0, 0, false, false, true}}},
        {"twice as fast",
         0,
         {10, 20, 35},
         2.0,
         {{0, 50, true, false, false},
          {1, 100, true, false, false},
          {2, 175, true, false, false},
          {0, 0, false, false, true}}},
        {"speed 0 plays at normal speed",
         0,
         {10, 20},
         0.0,
         {{0, 100, true, false, false}, {1, 200, true, false, false}, {0, 0, false, false, true}}},
        {"from the current frame; the end names it",
         2,
         {10, 20, 30, 40},
         1.0,
         {{2, 300, true, false, false}, {3, 400, true, false, false}, {2, 0, false, false, true}}},
        {"a stop frame pauses",
         0,
         {10, 0, 10},
         1.0,
         {{0, 100, true, false, false}, {1, 0, true, true, false}}},
        {"started past the end", 5, {10}, 1.0, {{5, 0, false, false, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock;
        PreviewScheduler p(clock, c.start, c.times, c.speed);
        EXPECT_EQ(playOnTime(p, clock), c.expected);
    }
}

TEST(PreviewScheduler, LateTicksAreCaughtUpByPassingFramesUndrawn) {
    FakeClock clock;
    PreviewScheduler p(clock, 0, {10, 10, 10, 10, 10}, 1.0);
    std::vector<Shown> steps{shown(p.next())};
    clock.now += 350; // the tick due at 100 comes at 350
    for (int k = 0; k < 4; ++k) {
        steps.push_back(shown(p.next()));
        clock.now += steps.back().waitMs;
    }
    // Each frame lasts 100 ms, so the frames are due to end at 100, 200, 300, 400 and 500.
    // Arriving at 350, frame 1 is drawn with no wait. Frame 2 is passed undrawn because 300 has
    // also gone by. Frame 3 is passed undrawn but waits the 50 ms to 400, and frame 4 is drawn on
    // schedule.
    const std::vector<Shown> expected = {
        {0, 100, true, false, false}, {1, 0, true, false, false}, // due to end at 200: behind
        {2, 0, false, false, false},                              // passed; due to end at 300: still behind
        {3, 50, false, false, false},                             // passed; ends at 400 as planned
        {4, 100, true, false, false},                             // on time again
    };
    EXPECT_EQ(steps, expected);
    EXPECT_EQ(clock.now - 1000, 500) << "the run ends when it was due";
}

TEST(PreviewScheduler, AStopFrameWaitsForTheViewerAndResumesWhereAsked) {
    FakeClock clock;
    PreviewScheduler p(clock, 0, {10, 0, 20, 30}, 1.0);
    EXPECT_EQ(playOnTime(p, clock).back(), (Shown{1, 0, true, true, false}));
    EXPECT_TRUE(p.paused());
    EXPECT_EQ(shown(p.next()), (Shown{1, 0, false, true, false})) << "a stray tick changes nothing";

    clock.now += 60000; // the viewer reads for a minute: no delay to catch up afterwards
    p.resume(3);        // a hotspot that goes to frame 4
    EXPECT_FALSE(p.paused());
    // Resuming starts the schedule again from the clock's current time, so frame 3 gets its full
    // 300 ms despite the minute spent paused. The finishing step still names frame 0, where play
    // began.
    EXPECT_EQ(playOnTime(p, clock),
              (std::vector<Shown>{{3, 300, true, false, false}, {0, 0, false, false, true}}));
    EXPECT_TRUE(p.finished());
}

TEST(PreviewScheduler, EveryFrameShownIsReported) {
    FakeClock clock;
    PreviewScheduler p(clock, 1, {10, 10, 0, 10}, 1.0);
    std::vector<int> reported;
    p.setFrameShown([&](const PreviewStep& s) { reported.push_back(s.index); });
    playOnTime(p, clock);
    p.next(); // paused: not shown again
    p.resume(3);
    playOnTime(p, clock);
    // Starting at frame 1, frames 1 and 2 are reported; frame 2 has time 0 and pauses. The
    // repeated step while paused and the finishing steps add nothing. Resuming at 3 reports frame
    // 3.
    EXPECT_EQ(reported, (std::vector<int>{1, 2, 3}));
}

TEST(PreviewScheduler, JitteryTicksDoNotAddUp) {
    // The fixed seed makes the 300 frame lengths (30 to 500 ms) and the late ticks (0 to 8 ms) the
    // same on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> time(3, 50), jitter(0, 8);
    std::vector<int> times(300);
    for (int& t : times) t = time(random);

    FakeClock clock;
    const std::int64_t start = clock.now;
    PreviewScheduler p(clock, 0, times, 1.0);
    double due = 0, drift = 0;
    for (int k = 0; k < 300; ++k) {
        const PreviewStep s = p.next();
        // Every index can be required in turn because a tick is at most 8 ms late, which is less
        // than the shortest frame of 30 ms.
        ASSERT_EQ(s.index, k);
        // Sums how far each tick lands from its frame's planned start. If each wait ignored
        // earlier lateness, an average of 4 ms per tick would build up to about 1200 ms over 300
        // frames, far above the 5 ms average allowed.
        drift += std::abs(double(clock.now - start) - due);
        due += times[std::size_t(k)] * 10.0;
        clock.now += s.waitMs + jitter(random); // timers fire late, never early
    }
    EXPECT_TRUE(p.next().finished);
    EXPECT_LE(drift / 300, 5.0);
    // The run may end at most one tick's jitter, 8 ms, after the sum of all display times.
    EXPECT_LE(std::abs(double(clock.now - start) - due), 8.0);
}

} // namespace
