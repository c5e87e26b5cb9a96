// Bubble animation: easing, the entrance and exit states, and when preview animates which bubble.
#include "editor/bubble_motion.h"
#include "tests/editor/frame_row.h"

#include <gtest/gtest.h>

using namespace tavlo;
using editor::BubbleMotionState;
using editor::MovieSize;
using project::BubbleAnimation;

namespace {

constexpr Rect kOuter{100, 50, 300, 150}; // widened by 3 above and below: top 47, bottom 153
constexpr MovieSize kMovie{800, 600};

// Turns slideHorizontalIn off and then the given effect on, so passing slideHorizontalIn itself
// leaves it on.
BubbleAnimation only(int BubbleAnimation::*effect) {
    BubbleAnimation a;
    a.slideHorizontalIn = 0;
    a.*effect = 1;
    return a;
}

} // namespace

TEST(BubbleMotion, Easing) {
    struct Case {
        int easing;
        double p, expected;
    };
    // Easing 500 is linear, 0 runs ahead (0.75 at half time) and 1000 runs behind (0.25); easings
    // below 0 or above 1000 act as 0 and 1000, and progress is held to the range 0 to 1.
    const std::vector<Case> cases = {
        {0, 0.5, 0.75},   {500, 0.5, 0.5},  {1000, 0.5, 0.25}, {500, 0.3, 0.3},   {0, 1.0, 1.0},
        {1000, 0.0, 0.0}, {-400, 0.5, 0.75}, {5000, 0.5, 0.25}, {500, 1.7, 1.0}, {500, -2.0, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(editor::easedProgress(c.easing, c.p), c.expected) << c.easing << " " << c.p;
}

TEST(BubbleMotion, EntranceRunsForTenTimesItsDuration) {
    BubbleAnimation a = only(&BubbleAnimation::fadeIn); // duration 50: 500 ms
    EXPECT_TRUE(editor::entranceState(a, 0, kOuter, kMovie).running);
    EXPECT_DOUBLE_EQ(editor::entranceState(a, 0, kOuter, kMovie).opacity, 0.0);
    EXPECT_DOUBLE_EQ(editor::entranceState(a, 250, kOuter, kMovie).opacity, 0.5);
    EXPECT_TRUE(editor::entranceState(a, 499, kOuter, kMovie).running);
    // The entrance runs while the time is below ten times the duration: at 499 ms it still runs,
    // and at 500 ms the bubble is fully shown and still.
    const BubbleMotionState end = editor::entranceState(a, 500, kOuter, kMovie);
    EXPECT_FALSE(end.running);
    EXPECT_DOUBLE_EQ(end.opacity, 1.0);

    // The exit runs the other way: full at its start, gone at its end.
    a.fadeOut = 1;
    // An exit duration of 20 gives 200 ms, so 100 ms is half way.
    a.exitDuration = 20;
    EXPECT_DOUBLE_EQ(editor::exitState(a, 0, kOuter, kMovie).opacity, 1.0);
    EXPECT_DOUBLE_EQ(editor::exitState(a, 100, kOuter, kMovie).opacity, 0.5);
    EXPECT_FALSE(editor::exitState(a, 200, kOuter, kMovie).running);

    // No time at all, or a negative one, is over at once and divides by nothing.
    for (int d : {0, -30}) {
        // With a duration of 0 or less, the bubble starts fully shown and nothing runs.
        a.entranceDuration = a.exitDuration = d;
        const BubbleMotionState in = editor::entranceState(a, 0, kOuter, kMovie);
        EXPECT_FALSE(in.running) << d;
        EXPECT_DOUBLE_EQ(in.opacity, 1.0) << d;
        EXPECT_FALSE(editor::exitState(a, 0, kOuter, kMovie).running) << d;
    }
}

TEST(BubbleMotion, EffectsAtHalfTime) {
    struct Case {
        const char* name;
        int BubbleAnimation::*effect;
        // Index into options of the effect's own settings: 0 for fade-in, 1 and 3 for the slides,
        // 4 for zoom.
        int option;   // option record of the effect
        int optionA;  // its option A
        BubbleMotionState expected;
    };
    // Linear easing, p = 0.5; L 100, T 47, R 300, B 153, movie 800 × 600.
    const std::vector<Case> cases = {
        {"fade", &BubbleAnimation::fadeIn, 0, 0, {0.5, 1, 0, 0, true}},
        {"reverse fade", &BubbleAnimation::fadeIn, 0, 1, {0.5, 1, 0, 0, true}},
        {"zoom about its centre", &BubbleAnimation::zoomIn, 4, 0, {1, 0.5, 100, 50, true}},
        {"zoom about the movie centre", &BubbleAnimation::zoomIn, 4, 1, {1, 0.5, 200, 150, true}},
        {"slide from the left", &BubbleAnimation::slideHorizontalIn, 1, 1, {1, 1, -150, 0, true}},
        {"slide from the right", &BubbleAnimation::slideHorizontalIn, 1, 0, {1, 1, 350, 0, true}},
        {"slide from the top", &BubbleAnimation::slideVerticalIn, 3, 1, {1, 1, 0, -76.5, true}},
        {"slide from the bottom", &BubbleAnimation::slideVerticalIn, 3, 0, {1, 1, 0, 276.5, true}},
    };
    // Zooming to 0.5 about a point keeps that point in place through an offset of point × (1 −
    // 0.5): the bubble centre (200, 100) gives 100, 50, and the movie centre (400, 300) gives 200,
    // 150. A slide starts just off the movie and is half way at p 0.5: from the left it starts at
    // −300 (right edge 300 to 0), from the right at 700 (left edge 100 to 800), from the top at
    // −153, and from the bottom at 553 (top 47 to 600).
    for (const Case& c : cases) {
        BubbleAnimation a = only(c.effect);
        a.options[std::size_t(c.option)].optionA = c.optionA;
        EXPECT_EQ(editor::entranceState(a, 250, kOuter, kMovie), c.expected) << c.name;
    }

    // A reverse fade runs the other way: with easing 0 it is at 1 − 0.75.
    BubbleAnimation fade = only(&BubbleAnimation::fadeIn);
    fade.options[0].easing = 0;
    EXPECT_DOUBLE_EQ(editor::entranceState(fade, 250, kOuter, kMovie).opacity, 0.75);
    fade.options[0].optionA = 1;
    EXPECT_DOUBLE_EQ(editor::entranceState(fade, 250, kOuter, kMovie).opacity, 0.25);

    // The same effects of the exit use their own option records.
    BubbleAnimation a = only(&BubbleAnimation::slideHorizontalOut);
    a.options[6].optionA = 0;
    a.options[6].easing = 0;
    // 700 is the distance from the bubble's left edge, 100, to the movie's right edge, 800.
    EXPECT_DOUBLE_EQ(editor::exitState(a, 250, kOuter, kMovie).offsetX, 700 * 0.25);
}

TEST(BubbleMotion, PreviewAnimatesEntranceOnOwnFrameAndExitAfterIt) {
    project::Project p = test::frameRow("EEE.");
    project::FrameNode& both = *p.frameAt(1);
    project::FrameNode& exitOnly = *p.frameAt(2);
    project::FrameNode& hover = *p.frameAt(3);
    for (project::FrameNode* f : {&both, &exitOnly, &hover}) {
        f->frame.bubbleAnimated = 1;
        f->data.bubbleAnimation = only(&BubbleAnimation::fadeOut);
    }
    both.data.bubbleAnimation->fadeIn = 1;
    hover.data.bubbleAnimation->fadeIn = 1;
    hover.frame.bubbleOnHover = 1;
    EXPECT_TRUE(editor::animatesInPreview(both));
    // An on-hover bubble never animates in preview, even with both effects set.
    EXPECT_FALSE(editor::animatesInPreview(hover));

    editor::BubbleAnimator animator;
    animator.frameShown(p, 0, 1000);
    // Showing a frame alone starts nothing.
    EXPECT_FALSE(animator.running(1000));
    EXPECT_DOUBLE_EQ(animator.stateOf(both, 1000, kOuter, kMovie).opacity, 0.0); // first draw starts it
    EXPECT_TRUE(animator.running(1100));
    // This is half of the 500 ms fade-in, counted from the first draw at 1000.
    EXPECT_DOUBLE_EQ(animator.stateOf(both, 1250, kOuter, kMovie).opacity, 0.5);
    // After the entrance ends, the state equals a default-constructed one.
    EXPECT_EQ(animator.stateOf(both, 1600, kOuter, kMovie), BubbleMotionState{});
    EXPECT_FALSE(animator.running(1600));

    // Frame 2: the first bubble leaves; the exit-only bubble stands still on its own frame.
    animator.frameShown(p, 1, 2000);
    // The previous frame's bubble leaves from the moment the next frame is shown; its exit is half
    // done at 2250 and over by 2500.
    EXPECT_EQ(animator.leaving(2100), std::vector<const project::FrameNode*>{&both});
    EXPECT_DOUBLE_EQ(animator.stateOf(both, 2250, kOuter, kMovie).opacity, 0.5);
    // The exit-only bubble has no entrance, so on its own frame its state stays the default.
    EXPECT_EQ(animator.stateOf(exitOnly, 2000, kOuter, kMovie), BubbleMotionState{});
    EXPECT_EQ(animator.stateOf(exitOnly, 2300, kOuter, kMovie), BubbleMotionState{});
    EXPECT_TRUE(animator.leaving(2500).empty());

    // Frame 3: only the on-hover bubble is up, and it never animates.
    animator.frameShown(p, 2, 3000);
    EXPECT_EQ(animator.leaving(3000), std::vector<const project::FrameNode*>{&exitOnly});
    EXPECT_EQ(animator.stateOf(hover, 3000, kOuter, kMovie), BubbleMotionState{});
    animator.frameShown(p, 3, 4000);
    // Nothing runs at 4000: the hover bubble never animates, so it has no exit to play.
    EXPECT_FALSE(animator.running(4000));
}

TEST(BubbleMotion, ShownUntilALaterFrameLeavesAfterThatFrame) {
    project::Project p = test::frameRow("E...");
    project::FrameNode& f = *p.frameAt(1);
    f.frame.bubbleAnimated = 1;
    f.data.bubbleAnimation = only(&BubbleAnimation::fadeOut);
    // Show-until keeps the bubble up through frame 3 (index 2), so it does not leave while indexes
    // 0 to 2 are shown and leaves when index 3 appears.
    f.frame.bubbleShowUntil = 1;
    f.frame.bubbleShowUntilFrame = 3;

    editor::BubbleAnimator animator;
    for (int index : {0, 1, 2}) {
        animator.frameShown(p, index, index * 1000.0);
        EXPECT_TRUE(animator.leaving(index * 1000.0).empty()) << index;
    }
    animator.frameShown(p, 3, 3000);
    EXPECT_EQ(animator.leaving(3000).size(), 1u);

    // Going back starts over.
    animator.frameShown(p, 0, 5000);
    // Showing an earlier frame drops the pending exit.
    EXPECT_TRUE(animator.leaving(5000).empty());
}
