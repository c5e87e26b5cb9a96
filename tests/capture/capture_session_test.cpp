/*
 * Drives a CaptureSession over a SyntheticScene and checks the frames it adds to the project, and
 * the writer messages it pushes, against what the scene showed at each grab. RecordingQueue stands
 * in for the writer: it keeps every message and can rebuild each frame's picture from them.
 * ScriptedSoundClock shows how often, and in which order, the session reads a sound position. Rig
 * holds one scene, queue, project and settings. start must be called before run, because run reads
 * the session's schedule and ticks it, advancing the scene one period before each tick.
 */
#include "capture/capture_session.h"

#include "tests/support/synthetic_scene.h"

#include <gtest/gtest.h>
#include <set>

namespace tavlo::capture {
namespace {

// Keeps every message and rebuilds the pictures the way a decoder paints them.
class RecordingQueue : public CaptureQueue {
public:
    // Records the size for pictures(). With failOpen set it fails and leaves the error empty, so
    // the text the failing test checks has to come from the session.
    bool open(int width, int height, bool, std::string& error) override {
        if (failOpen) {
            error = "";
            return false;
        }
        w = width;
        h = height;
        return true;
    }
    void push(WriterMessage m) override {
        // Counts three bytes per pushed pixel, whatever the message type. pending is never raised
        // here, so the session never sees a backlog.
        written += std::int64_t(m.pixels.size()) * 3;
        messages.push_back(std::move(m));
    }
    std::int64_t pendingBytes() const override { return pending; }
    std::int64_t bytesWritten() const override { return written; }

    // The picture after each frame: type-2 rectangles painted in order over the previous picture.
    std::vector<std::vector<std::uint32_t>> pictures() const {
        std::vector<std::vector<std::uint32_t>> out;
        std::vector<std::uint32_t> pic(std::size_t(w) * h, 0);
        bool started = false;
        for (const auto& m : messages) {
            if (m.type == MessageType::FrameStart) {
                if (started) out.push_back(pic);
                started = true;
            } else if (m.type == MessageType::After) {
                std::size_t i = 0;
                for (int x = m.rect.left; x <= m.rect.right; ++x)
                    for (int y = m.rect.top; y <= m.rect.bottom; ++y)
                        pic[std::size_t(y) * w + x] = m.pixels[i++];
            }
        }
        if (started) out.push_back(pic);
        return out;
    }
    int count(MessageType t) const {
        return int(
            std::count_if(messages.begin(), messages.end(), [t](const auto& m) { return m.type == t; }));
    }

    bool failOpen = false;
    int w = 0, h = 0;
    std::int64_t pending = 0, written = 0;
    std::vector<WriterMessage> messages;
};

// A sound recording whose position moves on by 7 hundredths each time it is read, so every frame
// shows which reading it took.
class ScriptedSoundClock : public SoundClock {
public:
    bool recording() const override { return on; }
    // Reads give 300, 307, 314 and so on. reads is mutable because position() is const.
    int position() const override { return 300 + 7 * reads++; }
    bool on = true;
    mutable int reads = 0;
};

struct Rig {
    test::SyntheticScene scene{320, 200};
    RecordingQueue queue;
    project::Project project;
    CaptureSettings settings;
    std::unique_ptr<CaptureSession> session;
    const SoundClock* sound = nullptr;
    Rig() {
        settings.captureRate = 10;
        settings.pointerRate = 10;
        settings.recordPointer = false; // sampled inside the ticks: deterministic
    }
    void start(bool pointer = true) {
        session = std::make_unique<CaptureSession>(project, queue, scene, pointer ? &scene : nullptr,
                                                   pointer ? &scene : nullptr, scene, settings, sound);
        std::string error;
        ASSERT_TRUE(session->begin(error)) << error;
    }
    void run(int ms) {
        // One tick per period, rounded up. If the period is 100 ms, run(1000) makes ten ticks at
        // scene times 100 through 1000.
        const int period = session->schedule().periodMs;
        for (int t = 0; t < ms; t += period) {
            scene.advance(period);
            session->tick();
        }
    }
};

TEST(CaptureSession, EveryScreenFramePaintsBackToWhatWasOnTheScreen) {
    Rig r;
    // Changes at 120, 300, 500 and 700 ms fall between different ticks, so each one is picked up
    // by its own grab.
    r.scene.fillAt(120, {10, 10, 60, 40}, 0x00FF0000);
    r.scene.noiseAt(300, {100, 50, 180, 120});
    r.scene.scrollAt(500, {0, 150, 320, 200}, 3);
    r.scene.fillAt(700, {0, 0, 320, 200}, 0x00112233); // the whole screen: a key image
    r.start(false);
    r.run(1000);

    auto pics = r.queue.pictures();
    ASSERT_EQ(int(pics.size()), r.project.frameCount());
    // Each frame's picture equals the screen at the grab that made it (grabs without a change make
    // no frame, so match the frames to the grabs that changed something).
    std::vector<const test::SyntheticScene::Grab*> changing;
    // Only a grab that differs from the grab before it counts. The first grab always counts.
    const std::vector<std::uint32_t>* prev = nullptr;
    for (const auto& g : r.scene.grabs()) {
        if (!prev || *prev != g.pixels) changing.push_back(&g);
        prev = &g.pixels;
    }
    ASSERT_EQ(changing.size(), pics.size());
    for (std::size_t i = 0; i < pics.size(); ++i)
        EXPECT_TRUE(pics[i] == changing[i]->pixels) << "frame " << i + 1;

    // The first frame and the full-screen change are key images; times add up to the run.
    EXPECT_EQ(r.project.head()->frame.keyImage, 1);
    EXPECT_EQ(r.project.tail()->frame.keyImage, 1);
    int total = 0;
    for (const auto& f : r.project.frames()) total += f->frame.recordedTime;
    // The run is 1000 ms, which is 100 hundredths. The bounds let the recorded times fall up to
    // ten hundredths short of the run, but never over it.
    EXPECT_GE(total, 90);
    EXPECT_LE(total, 100);
}

TEST(CaptureSession, PointerMovesBecomeFramesWithPicturesAndClicks) {
    Rig r;
    // The path runs from (20, 20) at 0 ms to (220, 120) at 1000 ms. A click comes at 510 ms, and
    // the shape changes to 7 at 600 ms.
    r.scene.pointerPath(0, 20, 20, 1000, 220, 120);
    r.scene.clickAt(510);
    r.scene.shapeAt(600, 7);
    r.start(true);
    r.run(1000);

    ASSERT_GT(r.project.frameCount(), 5);
    EXPECT_GT(r.queue.count(MessageType::Pointer), 5);
    int clicks = 0, withPointer = 0;
    std::set<std::int32_t> handles;
    for (const auto& f : r.project.frames()) {
        if (f->frame.clickDown) ++clicks;
        if (f->frame.pointerHandle) {
            ++withPointer;
            handles.insert(f->frame.pointerHandle);
            // Nothing has edited the frames, so the shown pointer position is still the captured
            // one.
            EXPECT_EQ(f->frame.capturedPointerX, f->frame.pointerX);
        }
    }
    EXPECT_EQ(clicks, 1);
    EXPECT_GT(withPointer, 5);
    // The starting shape 1 and the later shape 7 give exactly two handles, and two stored shapes.
    EXPECT_EQ(handles, (std::set<std::int32_t>{1, 7}));
    EXPECT_EQ(r.project.pointerShapes.shapes.size(), 2u);
    // The last pointer position is where the path ended, less the hot spot.
    EXPECT_EQ(r.project.tail()->frame.pointerX, 220 - 1);
    EXPECT_EQ(r.project.tail()->frame.pointerY, 120 - 1);
}

TEST(CaptureSession, PointerAtTheEdgeIsClampedAndOutsideOnlyCountsTime) {
    Rig r;
    // The pointer rests at (318, 198) on a 320×200 screen. Its picture would reach past the last
    // column and row, so each rectangle must stop at 319 and 199 and carry exactly its area in
    // pixels.
    r.scene.pointerPath(0, 318, 198, 10, 318, 198); // the picture reaches past the corner
    // From 500 ms on, the pointer heads to (900, 900), beyond the screen. The last frame must then
    // have no pointer.
    r.scene.pointerPath(500, 318, 198, 510, 900, 900);
    r.start(true);
    r.run(1000);
    bool sawEdge = false;
    for (const auto& m : r.queue.messages)
        if (m.type == MessageType::Pointer) {
            EXPECT_LE(m.rect.right, 319);
            EXPECT_LE(m.rect.bottom, 199);
            EXPECT_EQ(m.pixels.size(), m.rect.area());
            sawEdge = true;
        }
    EXPECT_TRUE(sawEdge);
    EXPECT_EQ(r.project.tail()->frame.pointerHandle, 0); // gone off the area
}

TEST(CaptureSession, LongIdleTimesAreSplitIntoRecordsThatFit) {
    Rig r;
    r.start(false);
    r.run(200);
    // 400 s is 40000 hundredths. The idle records must add up to at least that, each one positive,
    // rather than one value too large for a record.
    r.scene.advance(400000); // 400 s without a tick
    r.session->tick();
    int sum = 0;
    for (const auto& m : r.queue.messages)
        if (m.type == MessageType::Idle) {
            EXPECT_GT(m.value, 0);
            sum += m.value;
        }
    EXPECT_GE(sum, 40000);
    EXPECT_EQ(r.project.tail()->frame.recordedTime, r.project.tail()->frame.displayTime);
}

TEST(CaptureSession, ItStopsForAFullDiskAndRefusesAreasItCannotRecord) {
    Rig r;
    // The free space is set just above 6'553'600 bytes. Full-screen noise from 150 ms on makes
    // every grab a large write, so within 400 ms the session asks to stop for a full disk.
    r.settings.freeDiskBytes = 6'553'600 + 1000;
    r.start(false);
    r.scene.noiseAt(150, {0, 0, 320, 200});
    r.run(400);
    EXPECT_EQ(r.session->stopRequest(), StopRequest::FullDisk);

    Rig outside;
    outside.settings.mode = 1;
    // In mode 1 this window lies wholly outside the 320×200 screen, so begin refuses it.
    outside.settings.frameWindow = {400, 300, 500, 400};
    CaptureSession s(outside.project, outside.queue, outside.scene, nullptr, nullptr, outside.scene,
                     outside.settings);
    std::string error;
    EXPECT_FALSE(s.begin(error));
    EXPECT_EQ(error, "The capture area lies outside the screen.");

    Rig noFiles;
    noFiles.queue.failOpen = true;
    CaptureSession f(noFiles.project, noFiles.queue, noFiles.scene, nullptr, nullptr, noFiles.scene,
                     noFiles.settings);
    EXPECT_FALSE(f.begin(error));
    EXPECT_EQ(error, "Unable to open capture file");
}

TEST(CaptureSession, AreaInsideTheFrameWindowAndClampedToTheDesktop) {
    Rig r;
    r.settings.mode = 1;
    // The window is inset by 3 on each side, giving {100, 50, 400, 250}. That is then clamped to
    // the 320×200 desktop, giving {100, 50, 320, 200}, a width of 220.
    r.settings.frameWindow = {97, 47, 403, 253}; // reaches past the right edge
    r.start(false);
    EXPECT_EQ(r.session->area(), (Rect{100, 50, 320, 200}));
    EXPECT_EQ(r.project.frameWidth, 220);
}

TEST(CaptureSession, NewFramesTakeThePointerFlagsAndFollowTheSoundRecording) {
    struct Case {
        const char* name;
        bool clock, recording;
    } cases[] = {{"no sound clock", false, false},
                 {"a clock that is not recording", true, false},
                 {"sound being recorded", true, true}};
    // Sound fields are filled only when a clock is given and it is recording. Otherwise every
    // frame keeps zeros and the clock is never read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig r;
        ScriptedSoundClock clock;
        clock.on = c.recording;
        if (c.clock) r.sound = &clock;
        r.settings.pointerFlags = {1, 0, 1};
        r.scene.pointerPath(0, 20, 20, 1000, 220, 120); // pointer frames between the screen frames
        r.scene.fillAt(300, {10, 10, 60, 40}, 0x00FF0000);
        r.scene.fillAt(700, {100, 50, 180, 120}, 0x0000FF00);
        r.start(true);
        r.run(1000);
        ASSERT_GT(r.project.frameCount(), 4);
        // The project's defaults carry the flags too, so the saved settings agree with the frames.
        EXPECT_EQ(r.project.defaults.pointerFlags, (std::array<int, 3>{1, 0, 1}));

        const project::Frame& head = r.project.head()->frame;
        EXPECT_EQ(head.syncSoundStart, c.recording ? 1 : 0);
        EXPECT_EQ(head.soundPlay, c.recording ? 1 : 0);
        int serial = 0;
        for (const auto& n : r.project.frames()) {
            const project::Frame& f = n->frame;
            EXPECT_EQ((std::array<int, 3>{f.pointerFlags[0], f.pointerFlags[1], f.pointerFlags[2]}),
                      (std::array<int, 3>{1, 0, 1}));
            if (c.recording) {
                // Each frame read the clock once, when it was made, in list order.
                EXPECT_EQ(f.syncSoundPosition, 300 + 7 * serial) << "frame " << serial + 1;
                EXPECT_EQ(f.syncSoundSerial, serial);
                EXPECT_EQ(f.syncSoundFirstFrame, project::Ref(head.frameId));
            } else {
                EXPECT_EQ(f.syncSoundPosition, 0);
                EXPECT_EQ(f.syncSoundSerial, 0);
                EXPECT_EQ(f.syncSoundFirstFrame, 0u);
            }
            if (serial > 0) {
                EXPECT_EQ(f.syncSoundStart, 0);
                EXPECT_EQ(f.soundPlay, 0);
            }
            ++serial;
        }
        // One read per frame while recording, and none when the clock exists but is not recording.
        // So the session checks recording() before it asks for a position.
        EXPECT_EQ(clock.reads, c.recording ? r.project.frameCount() : 0);
    }
}

} // namespace
} // namespace tavlo::capture
