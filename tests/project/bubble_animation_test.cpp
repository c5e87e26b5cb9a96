// The line form of a bubble's animation settings as the project file and the effect file hold it.
#include "project/bubble_animation.h"

#include <gtest/gtest.h>

using namespace tavlo;
using project::BubbleAnimation;

namespace {

// Serialises the settings through LineWriter and returns the text it built.
std::string written(const BubbleAnimation& a) {
    LineWriter w;
    project::writeBubbleAnimation(w, a);
    return w.take();
}

// Moves several fields and two option slots away from their defaults, so a round trip can only
// pass if each is written and read.
BubbleAnimation changed() {
    BubbleAnimation a;
    a.fadeIn = 1;
    a.exitDuration = 120;
    a.entranceTransition = 4;
    a.fadeInText = 1;
    a.options[4].easing = 900;
    a.options[7].version = 0;
    return a;
}

} // namespace

TEST(BubbleAnimationLines, RoundTrip) {
    const BubbleAnimation a = changed();
    const std::string text = written(a);
    LineReader r(text);
    BubbleAnimation back;
    ASSERT_TRUE(project::readBubbleAnimation(r, back));
    EXPECT_EQ(back, a);
    EXPECT_TRUE(r.atEnd());
}

TEST(BubbleAnimationLines, AFailedReadLeavesTheTargetUntouched) {
    // Cuts every fifth length from 1 up to two bytes short of the end. Changing the leading
    // version character to 4 or replacing characters 2 and 3 with "x\n" must also fail.
    const std::string full = written(changed());
    // A cut that only loses the final line break still reads: the last line may lack it.
    std::vector<std::pair<std::string, std::string>> cases;
    for (std::size_t n = 1; n + 1 < full.size(); n += 5) cases.push_back({"cut at " + std::to_string(n), full.substr(0, n)});
    cases.push_back({"version 4", "4" + full.substr(1)});
    cases.push_back({"a word for a number", full.substr(0, 2) + "x\n" + full.substr(4)});
    for (const auto& [name, text] : cases) {
        BubbleAnimation target;
        // The target starts from non-default values, so any field a failed read partly wrote would
        // show in the comparison.
        target.zoomOut = 1;
        target.options[9].easing = 77;
        const BubbleAnimation before = target;
        LineReader r(text);
        EXPECT_FALSE(project::readBubbleAnimation(r, target)) << name;
        EXPECT_EQ(target, before) << name;
    }
}

// Out-of-range easing is written as given; reading clamps it to 0..1000, so -50 becomes 0 and 4000
// becomes 1000.
TEST(BubbleAnimationLines, EasingIsTakenWithinItsRange) {
    BubbleAnimation a;
    a.options[0].easing = -50;
    a.options[1].easing = 4000;
    const std::string text = written(a);
    LineReader r(text);
    BubbleAnimation back;
    ASSERT_TRUE(project::readBubbleAnimation(r, back));
    EXPECT_EQ(back.options[0].easing, 0);
    EXPECT_EQ(back.options[1].easing, 1000);
}
