// Display times: what "计算" gives a frame, what the box shows and takes, and start times.
#include "editor/display_time.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tavlo;
using editor::ReadingSettings;

namespace {

// Builds a 32 x 24 project with one captured frame per entry; each frame's recorded and display
// time both start at that entry, so a computed time can be told apart from the stored one.
project::Project framesOf(const std::vector<int>& recorded) {
    project::Project p;
    p.frameWidth = 32;
    p.frameHeight = 24;
    for (int t : recorded) {
        project::FrameNode& f = p.appendCapturedFrame(test::captureContext(32, 24));
        f.frame.recordedTime = f.frame.displayTime = t;
    }
    return p;
}

// Puts a sound file on the frame: storedLength goes into the record's soundLength, play decides
// whether the sound counts toward the time, and synchronised asks for the file itself to be
// measured.
void giveSound(project::FrameNode& f, int storedLength, bool play, bool synchronised) {
    f.data.soundFile = "/sounds/voice.wav";
    f.frame.soundPlay = play;
    f.frame.soundLength = storedLength;
    f.frame.syncSoundStart = synchronised;
}

// One row of the table below: the frame's text, the reading settings, the recorded time, an
// optional extra setup and the time computedDisplayTime must return.
struct TimeCase {
    const char* name;
    std::u16string text;
    ReadingSettings reading;
    int recorded;
    std::function<void(project::FrameNode&)> setUp; // may be empty
    int expected;
};

TEST(DisplayTime, ComputedFromTextRecordingSoundAndHotspot) {
    // Reading factor 1 and no minimum. The per-character time depends on the count: 45 x 11 = 495,
    // 80 x 10 = 800 and 700 x 5 = 3500. A factor of 1.5 turns 495 into 742.5, which is kept as
    // 742.
    const ReadingSettings plain{1.0, 0};
    const std::u16string t45(45, u'a');
    const std::vector<TimeCase> cases = {
        {"45 characters read 11 cs each", t45, plain, 0, {}, 495},
        {"700 characters read 5 cs each", std::u16string(700, u'x'), plain, 0, {}, 3500},
        {"80 characters read 10 cs each", std::u16string(80, u'x'), plain, 0, {}, 800},
        {"the factor is applied and truncated", t45, {1.5, 0}, 0, {}, 742},
        {"a short text gets the minimum", u"Hello", {1.0, 300}, 0, {}, 300},
        {"no text: the minimum does not apply", u"", {1.0, 300}, 120, {}, 120},
        {"blanks and line breaks are no visible text", u"  \r\n \u3000", {1.0, 300}, 40, {}, 40},
        {"line breaks do not count", u"ab\r\ncd", plain, 0, {}, 44},
        {"a character outside the BMP counts once", u"\U0001F600\u4f60\u597d", plain, 0, {}, 33},
        {"a bubble without its plain text is not read",
         t45,
         {1.0, 300},
         70,
         [](project::FrameNode& f) { f.data.bubblePlainText.reset(); },
         70},
        {"the recorded time is a lower bound", t45, plain, 900, {}, 900},
        {"a playing sound's length is a lower bound", t45, plain, 0,
         [](project::FrameNode& f) { giveSound(f, 800, true, false); }, 800},
        {"a sound that does not play sets no bound", t45, plain, 0,
         [](project::FrameNode& f) { giveSound(f, 800, false, false); }, 495},
        {"a synchronised sound without a measure uses the stored length", t45, plain, 0,
         [](project::FrameNode& f) { giveSound(f, 1000, true, true); }, 1000},
        {"a stopping hotspot makes a stop frame", t45, plain, 900,
         [](project::FrameNode& f) { f.frame.hotspotOn = 1; }, 0},
        {"a hotspot that ignores clicks does not stop", t45, plain, 0,
         [](project::FrameNode& f) {
             f.frame.hotspotOn = 1;
             f.frame.hotspotIgnoreClick = 1;
         },
         495},
        {"a hotspot shown on to a later frame does not stop", t45, plain, 0,
         [](project::FrameNode& f) {
             f.frame.hotspotOn = 1;
             f.frame.hotspotShowUntil = 1;
         },
         495},
    };
    // Each case runs on a fresh one-frame project whose recorded time comes from the case, so the
    // recorded lower bound and the stop-frame rule are checked against that value.
    for (const TimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        project::Project p = framesOf({c.recorded});
        project::FrameNode& f = *p.frameAt(1);
        f.data.bubblePlainText = c.text;
        // Only a non-empty text also gets bubbleText: a fixed first code unit, a zero, then the
        // text. The "not read" case clears the plain text alone, and the time falls back to the
        // recorded 70 even though bubbleText stays.
        if (!c.text.empty()) f.data.bubbleText = std::u16string{char16_t(8001), 0} + c.text;
        // setUp is empty in most rows, and calling an empty std::function throws
        // std::bad_function_call, hence the check.
        if (c.setUp) c.setUp(f);
        EXPECT_EQ(editor::computedDisplayTime(p, f, c.reading), c.expected);
    }
}

// The measure callback receives the frame's sound path and returns a length; the test keeps the
// path it was asked for, to show that the file was measured rather than the stored length used.
TEST(DisplayTime, SynchronisedSoundIsMeasuredFromItsFile) {
    project::Project p = framesOf({100});
    project::FrameNode& f = *p.frameAt(1);
    giveSound(f, 200, true, true);
    std::string asked;
    const auto measure = [&](const std::string& path) {
        asked = path;
        return 1234;
    };
    // Empty reading settings and no text: the measured 1234 is larger than the stored 200 and the
    // recorded 100, so it decides.
    EXPECT_EQ(editor::computedDisplayTime(p, f, {}, measure), 1234);
    EXPECT_EQ(asked, "/sounds/voice.wav");
    // A file shorter than the stored minimum does not shorten the frame.
    EXPECT_EQ(editor::computedDisplayTime(p, f, {}, [](const std::string&) { return 50; }), 200);
}

// Traced for 1234 ms: 1234 / 10 + 1 = 124, and the next multiple of 5 above it is 125. For 1240 it
// gives 125 and so 130, for 0 it gives 1 and so 5.
TEST(DisplayTime, SpeechTimesAFrameWithoutTextOnlyWhenAsked) {
    struct Case {
        int milliseconds;
        int expected;
    };
    // k = L/10 + 1, then the next multiple of 5 above k.
    const std::vector<Case> cases = {{1234, 125}, {1240, 130}, {0, 5}, {39, 5}, {40, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.milliseconds);
        project::Project p = framesOf({300});
        project::FrameNode& f = *p.frameAt(1);
        f.data.speechText = u"Say this";
        const auto speak = [&](const std::u16string& text) {
            EXPECT_EQ(text, u"Say this");
            return c.milliseconds;
        };
        // The fifth argument is the speech callback; the frame has speech text but no bubble text,
        // so the spoken length decides the time.
        EXPECT_EQ(editor::computedDisplayTime(p, f, {}, {}, speak), c.expected);
        // The automatic recomputation never speaks.
        f.frame.displayTime = 1;
        editor::recomputeDisplayTime(p, f, {}, true, {}, [](const std::u16string&) -> int {
            ADD_FAILURE() << "spoken";
            return 0;
        });
        EXPECT_EQ(f.frame.displayTime, 300);
    }
    project::Project p = framesOf({300});
    project::FrameNode& f = *p.frameAt(1);
    f.data.speechText = u"Say this";
    f.data.bubblePlainText = u"Some text";
    // The result is the recorded 300, and the 10000 ms speech, which would give a far longer time,
    // is not used.
    EXPECT_EQ(editor::computedDisplayTime(p, f, {}, {}, [](const std::u16string&) { return 10000; }), 300)
        << "a frame with text is timed by its text";
}

TEST(DisplayTime, RecomputingLeavesTypedTimesToTheButton) {
    const ReadingSettings reading{1.0, 0};
    project::Project p = framesOf({100});
    project::FrameNode& f = *p.frameAt(1);
    f.data.bubblePlainText = std::u16string(45, u'a');
    // true marks the time as typed, as the flag check confirms; automatic recomputation must leave
    // such a frame alone.
    editor::setDisplayTime(f, 777, true);
    ASSERT_EQ(f.frame.displayTimeSet, 1);

    editor::FrameEditUndo automatic = editor::recomputeDisplayTime(p, f, reading, true);
    EXPECT_FALSE(automatic.changed);
    EXPECT_EQ(f.frame.displayTime, 777);

    // false stands for the button: it overwrites the typed 777 with the computed 495 (45
    // characters at 11 cs) and clears the typed flag.
    editor::FrameEditUndo button = editor::recomputeDisplayTime(p, f, reading, false);
    EXPECT_TRUE(button.changed);
    EXPECT_EQ(f.frame.displayTime, 495);
    EXPECT_EQ(f.frame.displayTimeSet, 0);

    // Once the time equals the computed one and is no longer typed, neither kind of recomputation
    // reports a change.
    EXPECT_FALSE(editor::recomputeDisplayTime(p, f, reading, false).changed) << "nothing left to change";
    EXPECT_FALSE(editor::recomputeDisplayTime(p, f, reading, true).changed);

    // restore applies an undo record and returns the record that reverses it, so restoring that
    // one replays the button's change.
    editor::FrameEditUndo redo = editor::restore(std::move(button));
    EXPECT_EQ(f.frame.displayTime, 777);
    EXPECT_EQ(f.frame.displayTimeSet, 1);
    editor::restore(std::move(redo));
    EXPECT_EQ(f.frame.displayTime, 495);
    EXPECT_EQ(f.frame.displayTimeSet, 0);
}

TEST(DisplayTime, BoxTextAndTypedValues) {
    // 0 shows as the stop word and any other value as its digits.
    EXPECT_EQ(editor::displayTimeText(0), "停止");
    EXPECT_EQ(editor::displayTimeText(250), "250");
    struct Case {
        const char* typed;
        std::optional<int> value;
    };
    // Accepted input is 0 to 999999 in digits, with blanks around it and leading zeros allowed, or
    // exactly the stop word. Signs, fractions, trailing letters, a partial or doubled stop word,
    // blank input and values of a million or more give no value.
    const std::vector<Case> cases = {
        {"0", 0},
        {"停止", 0},
        {"250", 250},
        {" 42 ", 42},
        {"007", 7},
        {"999999", 999999},
        {"1000000", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-5", std::nullopt},
        {"+5", std::nullopt},
        {"2.5", std::nullopt},
        {"12a", std::nullopt},
        {"停", std::nullopt},
        {"停止停止", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(editor::parseDisplayTime(c.typed), c.value);
    }
}

TEST(DisplayTime, StartTimesOfTheCurrentRow) {
    struct Case {
        double speed;
        std::vector<int> expected;
    };
    // Frame 2 is deleted and takes no time.
    const std::vector<Case> cases = {
        {1.0, {0, 100, 100, 300}}, {2.0, {0, 50, 50, 150}}, {0.0, {0, 100, 100, 300}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Starts are running sums of display times divided by the speed. With frame 2 deleted,
        // frame 3 starts where frame 2 does, at 100, and frame 4 at 100 + 200 = 300. Speed 2
        // halves them all, and speed 0 gives the same as 1.
        project::Project p = framesOf({100, 50, 200, 10});
        // frameAt counts from 1, so this deletes the second frame, the 50 cs one.
        p.frameAt(2)->frame.deleted = 1;
        editor::updateStartTimes(p, c.speed);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(p.frameAt(k + 1)->frame.movieTime, c.expected[std::size_t(k)]) << k;
    }
}

// delayScale becomes the reading factor and delayMinimum the minimum display time, both unchanged.
TEST(DisplayTime, ReadingSettingsComeFromTheAdvancedOptions) {
    AppConfig config;
    config.delayScale = 0.5;
    config.delayMinimum = 250;
    const ReadingSettings r = editor::readingSettingsOf(config);
    EXPECT_EQ(r.readingSpeed, 0.5);
    EXPECT_EQ(r.minimumDisplayTime, 250);
}

} // namespace
