#include "core/progress_throttle.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavlo {
namespace {

using namespace std::chrono_literals;

class Percentages : public Progress {
public:
    std::vector<int> seen;
    void step(const std::string&) override {}
    void setPercent(int p) override { seen.push_back(p); }
    bool cancelled() const override { return false; }
};

// A clock that shows the time the test sets.
struct ScriptedClock {
    ProgressThrottle::TimePoint now{};
    ProgressThrottle::Clock clock() {
        return [this] { return now; };
    }
};

TEST(ProgressThrottle, PassesTheFirstUpdateThenAtMostOneEvery500Ms) {
    ScriptedClock t;
    ProgressThrottle throttle(t.clock());
    Percentages p;
    // (time in ms, done of 200, forced)
    struct Step {
        int ms;
        int done;
        bool force;
    };
    const Step steps[] = {{0, 2, false},     {499, 4, false},   {500, 6, false},  {700, 8, false},
                          {999, 10, false},  {1000, 12, false}, {1100, 14, true}, {1200, 16, false},
                          {1600, 18, false}, {1601, 200, true}};
    for (const Step& s : steps) {
        t.now = ProgressThrottle::TimePoint(std::chrono::milliseconds(s.ms));
        throttle.percent(&p, s.done, 200, s.force);
    }
    // 0 ms passes as the first; 500 and 1000 after the interval; 1100 forced (and the interval
    // counts from there, so 1600 is due again); the last step forced.
    EXPECT_EQ(p.seen, (std::vector<int>{1, 3, 6, 7, 9, 100}));
}

TEST(ProgressThrottle, NoProgressAndEmptyTotals) {
    ScriptedClock t;
    ProgressThrottle throttle(t.clock());
    throttle.percent(nullptr, 1, 2); // nobody watches: nothing to do, nothing to crash
    Percentages p;
    t.now += 1s;
    throttle.percent(&p, 0, 0);
    EXPECT_EQ(p.seen, std::vector<int>{100});
}

} // namespace
} // namespace tavlo
