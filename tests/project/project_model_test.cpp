/*
 * Checks the Project model: the values a newly captured frame starts with, what sound recording
 * marks while frames are captured, and how a frame's display time is worked out. It also checks
 * how far a bubble runs on its own, how inserting a frame renumbers stored frame numbers, what a
 * duplicated frame keeps, and how a colour maps to a histogram slot. Frame numbers are 1-based:
 * frameAt(1) is the head and frameAt(frameCount()) the last. Each test builds its own Project from
 * captureContext, so no state is shared between tests.
 */
#include "project/frame.h"
#include "project/project.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>

using namespace tavlo::project;
using tavlo::test::captureContext;

TEST(ProjectModel, NewFrameOfA1024By768Capture) {
    Project p;
    p.appendCapturedFrame(captureContext(1024, 768));
    // head() is the frame just appended, the only one so far.
    const Frame& f = p.head()->frame;
    EXPECT_EQ(f.bubbleX, 204);
    EXPECT_EQ(f.bubbleY, 153);
    EXPECT_EQ((std::array<int, 4>{f.hotspotRect[0], f.hotspotRect[1], f.hotspotRect[2], f.hotspotRect[3]}),
              (std::array<int, 4>{153, 115, 255, 191}));
    EXPECT_EQ((std::array<int, 4>{f.zoomRect[0], f.zoomRect[1], f.zoomRect[2], f.zoomRect[3]}),
              (std::array<int, 4>{153, 115, 716, 537}));
    EXPECT_EQ(f.pointerX, -99999);
    // Compared as a 16-bit unsigned value, so the test checks the field's low 16 bits whatever its
    // signedness.
    EXPECT_EQ(std::uint16_t(f.pointerEndX), 35537);
    EXPECT_EQ(f.imageSource, 0xFFFF);
    EXPECT_EQ(f.actionGoToFrame, 2);
    EXPECT_EQ(f.bubbleStyle, 255);
    EXPECT_EQ(f.soundVolume, 0x7FFF);
    EXPECT_EQ(f.soundBackgroundLevel, 8191);
    EXPECT_FLOAT_EQ(f.soundGain, 1.0f);
    EXPECT_EQ(f.unnamed200, -1);
    EXPECT_EQ(f.unnamed276, -1);
    EXPECT_EQ(f.typedDisplayTime, -1);
    // A second frame gets bubbleShowUntilFrame 3, one past its own number 2.
    p.appendCapturedFrame(captureContext(1024, 768));
    EXPECT_EQ(p.frameAt(2)->frame.bubbleShowUntilFrame, 3);
    EXPECT_EQ(p.frameCount(), 2);
    // Each captured frame gets its own frameId.
    EXPECT_NE(p.frameAt(1)->frame.frameId, p.frameAt(2)->frame.frameId);
}

TEST(ProjectModel, SoundRecordingMarksTheHeadAndCountsFrames) {
    Project p;
    // The same context is reused; only soundPosition changes between the two captures.
    CaptureContext c = captureContext(100, 100);
    c.recordingSound = true;
    c.soundPosition = 500;
    p.appendCapturedFrame(c);
    c.soundPosition = 900;
    p.appendCapturedFrame(c);
    // Only the first frame captured while sound records is marked as the start and as playing; the
    // second stores its own position 900, serial 1 and a nonzero first-frame reference.
    EXPECT_EQ(p.head()->frame.syncSoundStart, 1);
    EXPECT_EQ(p.head()->frame.soundPlay, 1);
    EXPECT_EQ(p.frameAt(2)->frame.syncSoundStart, 0);
    EXPECT_EQ(p.frameAt(2)->frame.syncSoundPosition, 900);
    EXPECT_EQ(p.frameAt(2)->frame.syncSoundSerial, 1);
    EXPECT_NE(p.frameAt(2)->frame.syncSoundFirstFrame, 0u);
}

TEST(ProjectModel, EffectiveDisplayTime) {
    // Traced rows: a zero display time falls back to the recorded 37, unless autoTime 66 is set or
    // a sound of 250 plays for this frame alone. 120 with a bubble and factor 1.5 gives 180.
    // Effect 3 adds its 100 to 50, giving 150, while effect 5 adds nothing. 101 x 0.5 = 50.5 gives
    // 50.
    struct Case {
        int displayTime, recordedTime, autoTime, soundLength;
        bool singleFrame, bubble, onHover;
        int effect, effectTime;
        double factor;
        int expected;
    } cases[] = {
        {0, 37, 0, 0, false, false, false, 0, 0, 1.0, 37},
        {120, 37, 0, 0, false, true, false, 0, 0, 1.5, 180},
        {120, 37, 0, 0, false, true, true, 0, 0, 1.5, 120}, // shown on hover only: no factor
        {0, 37, 0, 250, true, false, false, 0, 0, 1.0, 250},
        {0, 37, 0, 250, false, false, false, 0, 0, 1.0, 37}, // sound not for this frame alone
        {0, 37, 66, 0, false, false, false, 0, 0, 1.0, 66},
        {50, 37, 0, 0, false, false, false, 3, 100, 1.0, 150},
        {50, 37, 0, 0, false, false, false, 5, 100, 1.0, 50},
        {101, 0, 0, 0, false, true, false, 0, 0, 0.5, 50}, // truncated
    };
    for (const Case& c : cases) {
        Project p;
        p.settings.bubbleTimeFactor = c.factor;
        // appendCapturedFrame returns the new node, so its fields can be set before the time is
        // asked for.
        FrameNode& f = p.appendCapturedFrame(captureContext(10, 10));
        f.frame.displayTime = c.displayTime;
        f.frame.recordedTime = c.recordedTime;
        // autoTime is a 16-bit field, hence the cast.
        f.frame.autoTime = std::int16_t(c.autoTime);
        f.frame.soundLength = c.soundLength;
        f.frame.soundSingleFrame = c.singleFrame;
        if (c.bubble) f.data.bubbleText = u"x";
        f.frame.bubbleOnHover = c.onHover;
        f.frame.frameEffect = std::uint8_t(c.effect);
        f.frame.frameEffectTime = c.effectTime;
        // The message identifies the failing row.
        EXPECT_EQ(p.effectiveDisplayTime(f), c.expected) << c.displayTime << " " << c.effect;
    }
}

TEST(ProjectModel, AutomaticEndFrameOfABubble) {
    Project p;
    // Forty frames of 100 each, so reaching frame n from frame 1 adds up to n x 100 while none is
    // deleted.
    for (int i = 0; i < 40; ++i) {
        FrameNode& f = p.appendCapturedFrame(captureContext(10, 10));
        f.frame.displayTime = 100;
    }
    FrameNode& first = *p.head();
    first.frame.bubbleShowUntil = 1;
    first.data.bubbleText = std::u16string(160, u'a'); // 160 x 9 = 1440: 15 frames of 100
    // The arguments are the time factor and the minimum. In every case here the result is the
    // first frame at which the display times summed from frame 1 reach the bubble's time: frames 1
    // to 14 give 1400, frames 1 to 15 give 1500.
    EXPECT_EQ(p.automaticEndFrame(first, 1.0, 300), 15);
    p.frameAt(3)->frame.deleted = 1; // a deleted frame adds no time
    EXPECT_EQ(p.automaticEndFrame(first, 1.0, 300), 16);
    first.data.bubbleText = std::u16string(600, u'a'); // 600 x 5 = 3000: runs to the last frame
    // With frame 3 deleted, 31 frames are needed to collect 30 x 100 = 3000.
    EXPECT_EQ(p.automaticEndFrame(first, 1.0, 300), 31);
    first.data.bubbleText = std::u16string(1, u'a');    // 11 is below the minimum of 300
    // The minimum of 300 takes three live frames, 1, 2 and 4.
    EXPECT_EQ(p.automaticEndFrame(first, 1.0, 300), 4); // frame 3 is still deleted
}

TEST(ProjectModel, InsertingRenumbersLaterReferencesOnly) {
    Project p;
    for (int i = 0; i < 6; ++i) p.appendCapturedFrame(captureContext(10, 10));
    FrameNode* six = p.frameAt(6);
    // Frame 6 stores three frame numbers and an edit range ending at itself; inserting after frame
    // 3 shifts each stored number from 4 up by one and leaves 3 as it is.
    six->frame.actionGoToFrame = 5;
    six->frame.hotspotGoToFrame = 3;
    six->frame.bubbleShowUntilFrame = 4;
    six->data.editedImage = "x";
    six->frame.editScope = six->frame.editPropagate = 1;
    six->frame.editLastFrame = 6;
    // duplicateFrame returns an owning pointer; the reference is taken before ownership moves into
    // the list.
    auto copy = p.duplicateFrame(*p.frameAt(3), false);
    FrameNode& inserted = *copy;
    // The copy becomes frame 4, and old frames 4 to 6 become 5 to 7.
    p.insertAfter(p.frameAt(3), std::move(copy));
    EXPECT_EQ(p.frameNumber(&inserted), 4);
    EXPECT_EQ(p.frameCount(), 7);
    EXPECT_EQ(six->frame.actionGoToFrame, 6);
    EXPECT_EQ(six->frame.hotspotGoToFrame, 3);
    EXPECT_EQ(six->frame.bubbleShowUntilFrame, 5);
    EXPECT_EQ(six->frame.editLastFrame, 7);
    EXPECT_EQ(p.frameAt(7), six); // nodes keep their place in memory
}

TEST(ProjectModel, DuplicatesCopyDeeplyAndKeepTheFirstImageSource) {
    Project p;
    for (int i = 0; i < 3; ++i) p.appendCapturedFrame(captureContext(10, 10));
    // Frame 2 gets a bubble text and a pan background, both the data and the record flag.
    FrameNode& src = *p.frameAt(2);
    src.data.bubbleText = u"text";
    src.data.panBackground = "pan";
    src.frame.panBackground = 1;
    auto d1 = p.duplicateFrame(src, false);
    EXPECT_EQ(d1->frame.duplicated, 1);
    // imageSource holds the source's frame number, 2.
    EXPECT_EQ(d1->frame.imageSource, 2);
    EXPECT_EQ(d1->data.bubbleText, src.data.bubbleText);
    EXPECT_FALSE(d1->data.panBackground); // never copied, with or without sound
    EXPECT_EQ(d1->frame.panBackground, 0u);
    // The copy is unlinked until inserted, so prev and next are 0.
    EXPECT_EQ(d1->frame.prev, 0u);
    EXPECT_EQ(d1->frame.next, 0u);
    // The raw pointer is kept before d1 is moved into the project.
    FrameNode* placed = d1.get();
    p.insertAfter(&src, std::move(d1));
    // placed is now frame 3, yet a copy of it still names frame 2; this copy keeps the sound.
    auto d2 = p.duplicateFrame(*placed, true);
    EXPECT_EQ(d2->frame.imageSource, 2); // a copy of a copy shows the first source's image
    EXPECT_FALSE(d2->data.panBackground);
    // Changing the copy's text leaves placed unchanged, so the text is not shared.
    d2->data.bubbleText = u"changed";
    EXPECT_EQ(placed->data.bubbleText, std::optional<std::u16string>(u"text"));
}

TEST(ProjectModel, DuplicatesWithoutSoundLoseItsFieldsAndWithSoundKeepThem) {
    Project p;
    for (int i = 0; i < 3; ++i) p.appendCapturedFrame(captureContext(10, 10));
    FrameNode& src = *p.frameAt(2);
    src.data.soundFile = "/voice/a.wav";
    src.data.soundFileRelative = "voice/a.wav";
    Frame& f = src.frame;
    // Both slots are marked, and lengths 12 and 11 match the lengths of the two path strings.
    f.soundFile = f.soundFileRelative = 1;
    f.soundFileLength = 12;
    f.soundFileRelativeLength = 11;
    // Refers to the head by its frameId.
    f.syncSoundFirstFrame = Ref(p.head()->frame.frameId);
    f.autoTime = 45;
    f.soundLength = 120;
    f.syncSoundPosition = 900;
    f.syncSoundSerial = 4;
    f.soundPlay = f.soundSingleFrame = 1;
    f.soundVolume = 1234;

    // Both copies come from the same unchanged source, so each field can be checked against it.
    const auto without = p.duplicateFrame(src, false);
    const auto with = p.duplicateFrame(src, true);
    EXPECT_FALSE(without->data.soundFile);
    EXPECT_FALSE(without->data.soundFileRelative);
    EXPECT_EQ(with->data.soundFile, src.data.soundFile);
    EXPECT_EQ(with->data.soundFileRelative, src.data.soundFileRelative);
    // Each row reads one field as int64; withoutSound is what a copy without sound must hold.
    struct Field {
        const char* name;
        std::int64_t (*get)(const Frame&);
        std::int64_t withoutSound; // what a copy without sound holds; with sound it is the source's
    } fields[] = {
        {"soundFile slot", [](const Frame& r) { return std::int64_t(r.soundFile); }, 0},
        {"soundFileLength", [](const Frame& r) { return std::int64_t(r.soundFileLength); }, 0},
        {"soundFileRelative slot", [](const Frame& r) { return std::int64_t(r.soundFileRelative); }, 0},
        {"soundFileRelativeLength", [](const Frame& r) { return std::int64_t(r.soundFileRelativeLength); },
         0},
        {"syncSoundFirstFrame", [](const Frame& r) { return std::int64_t(r.syncSoundFirstFrame); }, 0},
        {"autoTime", [](const Frame& r) { return std::int64_t(r.autoTime); }, 0},
        {"soundLength", [](const Frame& r) { return std::int64_t(r.soundLength); }, 0},
        {"syncSoundPosition", [](const Frame& r) { return std::int64_t(r.syncSoundPosition); }, 0},
        {"syncSoundSerial", [](const Frame& r) { return std::int64_t(r.syncSoundSerial); }, 0},
        // The rest of the sound assignment is the record's, copied either way.
        {"soundPlay", [](const Frame& r) { return std::int64_t(r.soundPlay); }, 1},
        {"soundSingleFrame", [](const Frame& r) { return std::int64_t(r.soundSingleFrame); }, 1},
        {"soundVolume", [](const Frame& r) { return std::int64_t(r.soundVolume); }, 1234},
    };
    // With sound every listed field equals the source's; without it, the nine sound file and sync
    // fields are 0 and the last three keep the source's values.
    for (const Field& field : fields) {
        EXPECT_EQ(field.get(without->frame), field.withoutSound) << field.name;
        EXPECT_EQ(field.get(with->frame), field.get(f)) << field.name;
    }
}

TEST(ProjectModel, HistogramIndexIsFifteenBits) {
    // Each channel keeps its top five bits, red at bits 10 to 14, green 5 to 9, blue 0 to 4: white
    // fills all 15, and 0x08, the lowest kept bit of a channel, gives 1 in that channel's field.
    EXPECT_EQ(histogramIndex(0x00FFFFFF), 0x7FFFu);
    EXPECT_EQ(histogramIndex(0x00080000), 1u << 10); // red
    EXPECT_EQ(histogramIndex(0x00000800), 1u << 5);  // green
    EXPECT_EQ(histogramIndex(0x00000008), 1u);       // blue
}

