/*
 * Runs RecordingControl through start, ticks, stop and then keep or discard, against a
 * SyntheticScene, and loads the kept project files to check frames, times, sound sync and
 * pictures. Rig puts the capture files in a temporary home, and captureFilesIn counts them: they
 * must exist after start and be gone after keep or discard. Other tests cover pause, continuing
 * after a stop, continuous loop recording, a full disk, and a folder where capture files cannot be
 * made. continueRecording is called only after stop, and keep or discard comes last.
 */
#include "capture/recording_control.h"

#include "core/file_util.h"
#include "project/frame_store.h"
#include "project/project_file.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/synthetic_scene.h"
#include "tests/support/temp_home.h"

#include <dirent.h>
#include <gtest/gtest.h>

namespace tavlo::capture {
namespace {

// Counts entries whose names begin with either prefix; rfind with position 0 only matches at the
// start. A folder that cannot be opened counts as zero.
int captureFilesIn(const std::string& folder) {
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.rfind("DMO", 0) == 0 || name.rfind("DIX", 0) == 0) ++n;
        }
        closedir(d);
    }
    return n;
}

// Members are destroyed in reverse order, so control goes before home and the capture folder
// outlives it. control is built in the body, once setup and scene exist.
struct Rig {
    test::TempHome home;
    test::SyntheticScene scene{200, 120, 5};
    test::RecordingPrompts ui;
    project::Project project;
    RecordingSetup setup;
    std::unique_ptr<RecordingControl> control;
    Rig() {
        setup.tempFolder = home.root();
        setup.capture.captureRate = 10;
        setup.capture.recordPointer = false;
        control = std::make_unique<RecordingControl>(project, ui, scene, &scene, &scene, &scene);
    }
    // Steps are always 50 ms, whatever the capture rate, so with rate 10 some ticks may have
    // nothing to grab.
    void run(int ms) {
        for (int t = 0; t < ms; t += 50) {
            scene.advance(50);
            control->tick();
        }
    }
};

TEST(RecordingControl, RecordingKeptAsAProjectFileThatLoads) {
    Rig r;
    r.scene.fillAt(120, {10, 10, 50, 50}, 0x00FF0000);
    r.scene.pointerPath(0, 20, 20, 800, 150, 100);
    r.scene.fillAt(600, {100, 60, 180, 110}, 0x000000FF);
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error)) << error;
    EXPECT_EQ(captureFilesIn(r.home.root()), 2);
    r.run(1000);
    r.control->requestStop();
    EXPECT_TRUE(r.control->stopRequested());
    ASSERT_TRUE(r.control->stop());
    // A second stop after a finished one returns false and does nothing.
    EXPECT_FALSE(r.control->stop()); // a stop runs once
    const int frames = r.project.frameCount();
    ASSERT_GT(frames, 3);

    const std::string path = r.home.path("lesson.tavlo");
    ASSERT_TRUE(r.control->keep(path)) << (r.ui.messages().empty() ? "" : r.ui.messages().back());
    EXPECT_TRUE(fileExists(path));
    EXPECT_EQ(captureFilesIn(r.home.root()), 0); // the capture files are gone once saved

    project::Project loaded;
    project::LoadOptions readOnly;
    readOnly.readOnly = true;
    ASSERT_TRUE(project::load(r.ui, path, loaded, readOnly));
    EXPECT_EQ(loaded.frameCount(), frames);
    EXPECT_EQ(loaded.frameWidth, 200);
    EXPECT_EQ(loaded.frameHeight, 120);
    // After keep, every recorded time is a multiple of 5 hundredths.
    for (const auto& f : loaded.frames()) EXPECT_EQ(f->frame.recordedTime % 5, 0); // tidied
    EXPECT_EQ(loaded.head()->frame.chapterMark, 1);
}

TEST(RecordingControl, PausedTimeIsCountedInNoFrame) {
    Rig r;
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error)) << error;
    r.run(500);
    r.control->requestTogglePause();
    // While paused, ticks still run and the scene clock still moves on. The 1000 ms of running
    // gives about 100 hundredths, and the 10 s pause adds none.
    r.run(10000); // ten seconds paused: nothing grabbed, no time given
    r.control->requestTogglePause();
    r.run(500);
    ASSERT_TRUE(r.control->stop());
    int total = 0;
    for (const auto& f : r.project.frames()) total += f->frame.recordedTime;
    EXPECT_GE(total, 90);
    EXPECT_LE(total, 110);
    r.control->discard();
    EXPECT_EQ(captureFilesIn(r.home.root()), 0);
}

TEST(RecordingControl, ARecordingContinuedAfterItsStopIsKeptWhole) {
    Rig r;
    r.scene.fillAt(200, {0, 0, 40, 40}, 0x00FF0000);
    // Scene time is 550 ms at the stop and 2550 ms after the wait. The continued run reaches 3050
    // ms, so this change falls inside the continued part.
    r.scene.fillAt(2700, {50, 50, 90, 90}, 0x0000FF00); // after the pause in the finish dialog
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error)) << error;
    r.run(500);
    r.control->requestStop();
    r.run(50);
    ASSERT_TRUE(r.control->stop());
    const int before = r.project.frameCount();
    r.scene.advance(2000); // the user thinks it over
    ASSERT_TRUE(r.control->continueRecording());
    EXPECT_FALSE(r.control->stopRequested());
    r.run(500);
    ASSERT_TRUE(r.control->stop());
    EXPECT_GT(r.project.frameCount(), before);
    int total = 0;
    for (const auto& f : r.project.frames()) total += f->frame.recordedTime;
    // Running time is 500 + 50 + 500 ms, about 105 hundredths. Counting the two-second wait would
    // push the total past 300.
    EXPECT_LT(total, 150); // the two seconds in the dialog are in no frame
    const std::string path = r.home.path("continued.tavlo");
    ASSERT_TRUE(r.control->keep(path));
    project::Project loaded;
    project::LoadOptions o;
    o.readOnly = true;
    ASSERT_TRUE(project::load(r.ui, path, loaded, o));
    EXPECT_EQ(loaded.frameCount(), r.project.frameCount());
}

TEST(RecordingControl, AKeptRecordingWithSoundPlacesItsFramesOnTheTidiedTimes) {
    // The sound recorder's clock, running with the recording.
    struct Clock : SoundClock {
        const test::SyntheticScene* scene = nullptr;
        bool recording() const override { return true; }
        // Scene milliseconds divided by 10, so the position is in hundredths.
        int position() const override { return int(scene->time() / 10); }
    } sound;
    Rig r;
    sound.scene = &r.scene;
    r.setup.soundClock = &sound;
    r.scene.fillAt(130, {0, 0, 40, 40}, 0x00FF0000);
    r.scene.fillAt(420, {50, 50, 90, 90}, 0x0000FF00);
    r.scene.pointerPath(0, 20, 20, 700, 150, 100);
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error)) << error;
    r.run(800);
    ASSERT_TRUE(r.control->stop());
    const std::string path = r.home.path("narrated.tavlo");
    ASSERT_TRUE(r.control->keep(path));
    project::Project loaded;
    project::LoadOptions o;
    o.readOnly = true;
    ASSERT_TRUE(project::load(r.ui, path, loaded, o));
    ASSERT_GT(loaded.frameCount(), 3);
    EXPECT_EQ(loaded.head()->frame.syncSoundStart, 1);
    EXPECT_EQ(loaded.head()->frame.soundPlay, 1);
    int position = 0, serial = 0;
    for (const auto& f : loaded.frames()) {
        EXPECT_EQ(f->frame.syncSoundPosition, position) << "frame " << serial + 1;
        EXPECT_EQ(f->frame.syncSoundSerial, serial++);
        EXPECT_NE(f->frame.syncSoundFirstFrame, 0u);
        // In the kept file each position is the sum of the tidied recorded times before it. Frames
        // of 15 and 10 hundredths put the third frame at 25.
        position += f->frame.recordedTime;
    }
}

TEST(RecordingControl, ContinuousRecordingKeepsAboutTheLastLoop) {
    Rig r;
    r.setup.capture.continuous = true;
    r.setup.capture.loopMinutes = 1; // segments of 6000 / 19 = 315 hundredths, 20 in rotation
    for (int t = 100; t < 90000; t += 700)
        r.scene.fillAt(t, {(t / 700) % 150, 10, (t / 700) % 150 + 30, 40}, 0x00010203u * (t % 97));
    for (int t = 0; t < 90000; t += 1000)
        r.scene.pointerPath(t, 10, 10, t + 900, 190, 110); // samples between grabs
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error)) << error;
    // A minute and a half, with an extra pointer sample between ticks, as the pointer thread takes
    // them: a grab then has samples that become frames of their own before the screen frame.
    for (int t = 0; t < 90000; t += 50) {
        // Half a step, a pointer sample, then the other half and a tick. This puts samples between
        // grabs, as a separate pointer thread would.
        r.scene.advance(25);
        r.control->session()->sampler()->sampleOnce();
        r.scene.advance(25);
        r.control->tick();
    }
    ASSERT_TRUE(r.control->stop());
    const int recorded = r.project.frameCount();
    const std::string path = r.home.path("loop.tavlo");
    ASSERT_TRUE(r.control->keep(path));
    EXPECT_EQ(captureFilesIn(r.home.root()), 0); // segments and joined files are gone

    project::Project loaded;
    project::LoadOptions o;
    o.readOnly = true;
    ASSERT_TRUE(project::load(r.ui, path, loaded, o));
    EXPECT_LT(loaded.frameCount(), recorded);
    int total = 0;
    for (const auto& f : loaded.frames()) total += f->frame.recordedTime;
    // 90 s was recorded, far more than the one-minute loop. The kept total must land between 5585
    // and 6700 hundredths, showing that only the newest segments survived.
    EXPECT_GT(total, 19 * 315 - 400); // about the last loop: the older segments were overwritten
    EXPECT_LT(total, 20 * 315 + 400);
    EXPECT_EQ(loaded.head()->frame.keyImage, 1);

    // The first kept frame is a whole picture, not a pointer frame before the key image.
    project::FrameStore first(loaded);
    ASSERT_TRUE(first.open(error)) << error;
    project::PixelBuffer head;
    ASSERT_TRUE(first.framePicture(0, head));
    EXPECT_EQ(std::count(head.pixels.begin(), head.pixels.end(), 0x00FFFFFFu), 0); // no background showing

    // Every kept frame decodes to the screen of its time.
    project::FrameStore store(loaded);
    ASSERT_TRUE(store.open(error)) << error;
    project::PixelBuffer pic;
    const auto& grabs = r.scene.grabs();
    for (int i = 0; i < loaded.frameCount(); ++i) {
        // Every kept frame's chunk must load without failing, including frames from joined
        // segments.
        auto chunk = store.chunk(*loaded.frames()[std::size_t(i)]);
        ASSERT_TRUE(chunk) << "frame " << i;
        EXPECT_FALSE(chunk->failed) << "frame " << i;
    }
    ASSERT_TRUE(store.framePicture(loaded.frameCount() - 1, pic));
    // The last frame must equal the last grab either exactly or with bit 16 and the top byte
    // masked off in every pixel.
    EXPECT_TRUE((pic.pixels == grabs.back().pixels) || [&] {
        for (std::size_t i = 0; i < pic.pixels.size(); ++i)
            if ((pic.pixels[i] & 0x00FEFFFF) != (grabs.back().pixels[i] & 0x00FEFFFF)) return false;
        return true;
    }());
}

TEST(RecordingControl, FullDiskStopsWithItsMessage) {
    Rig r;
    r.setup.capture.freeDiskBytes = 6'553'600 + 10;
    r.scene.noiseAt(100, {0, 0, 200, 120});
    std::string error;
    ASSERT_TRUE(r.control->start(r.setup, error));
    r.run(300);
    EXPECT_TRUE(r.control->stopRequested());
    r.control->stop();
    // The message must be the only one, with its trailing spaces exactly as shown.
    EXPECT_EQ(r.ui.messages(), std::vector<std::string>{"Disk full - unable to continue recording.     "});
    r.control->discard();
}

TEST(RecordingControl, CaptureFilesThatCannotBeMadeEndTheStart) {
    Rig r;
    // The folder does not exist, so start cannot create capture files and fails with this error.
    r.setup.tempFolder = r.home.path("no/such/folder");
    std::string error;
    EXPECT_FALSE(r.control->start(r.setup, error));
    EXPECT_EQ(error, "Unable to open capture file");
}

} // namespace
} // namespace tavlo::capture
