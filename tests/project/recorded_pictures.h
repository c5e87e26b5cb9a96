#pragma once
// Projects with real pictures, recorded through the capture writer: frame 0 grey, frame k paints a
// square of its own colour at its own place, so every frame's picture differs from the one before.
#include "project/image/capture_writer.h"
#include "project/image/pixel_buffer.h"
#include "project/project.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::test {

inline constexpr int kPictureWidth = 64, kPictureHeight = 48;

// The rectangle frame `k` paints, and its colour.
inline project::PixelRect recordedRect(int k) {
    constexpr int W = kPictureWidth, H = kPictureHeight;
    return k == 0 ? project::PixelRect{0, 0, W - 1, H - 1}
                  : project::PixelRect{(k * 7) % 50, (k * 5) % 36, (k * 7) % 50 + 11, (k * 5) % 36 + 9};
}
inline std::uint32_t recordedColour(int k) {
    return k == 0 ? 0x00808080u : 0x00100000u * std::uint32_t(k) + 0x00003070u;
}

// Records `n` frames into "pictures.tavlo" in `home` and returns its path; `truth` gets the
// picture after each frame.
inline std::string recordPictures(TempHome& home, int n, std::vector<project::PixelBuffer>* truth = nullptr) {
    using namespace tavlo::project;
    constexpr int W = kPictureWidth, H = kPictureHeight;
    CaptureWriter writer({home.path(""), false, 80, false, 0});
    EXPECT_TRUE(writer.createFiles());
    EXPECT_TRUE(writer.startCapture(W, H, false, false));
    Project p;
    p.frameWidth = W;
    p.frameHeight = H;
    PixelBuffer last(W, H, 0x00010101);
    for (int k = 0; k < n; ++k) {
        PixelBuffer now = last;
        const PixelRect r = recordedRect(k);
        const std::uint32_t colour = recordedColour(k);
        for (int y = r.top; y <= r.bottom; ++y)
            for (int x = r.left; x <= r.right; ++x) now.row(y)[x] = colour;
        auto cut = [&](const PixelBuffer& pic) {
            std::vector<std::uint32_t> px;
            for (int x = r.left; x <= r.right; ++x)
                for (int y = r.top; y <= r.bottom; ++y) px.push_back(pic.row(y)[x]);
            return px;
        };
        WriterMessage start;
        start.type = MessageType::FrameStart;
        start.value = std::uint16_t(k);
        EXPECT_TRUE(writer.writeDirect(start));
        WriterMessage before, after;
        before.type = MessageType::Before;
        before.rect = r;
        before.pixels = cut(last);
        after.type = MessageType::After;
        after.rect = r;
        after.pixels = cut(now);
        EXPECT_TRUE(writer.writeDirect(before));
        EXPECT_TRUE(writer.writeDirect(after));
        FrameNode& f = p.appendCapturedFrame(captureContext(W, H));
        f.frame.displayTime = f.frame.recordedTime = 50;
        if (truth) truth->push_back(now);
        last = std::move(now);
    }
    EXPECT_TRUE(writer.flush());
    writer.closeFiles();
    RecordingPrompts ui;
    SaveRecordingOptions o;
    o.commandLinePath = home.path("pictures.tavlo");
    EXPECT_TRUE(saveRecording(ui, p, {writer.dataPath(), writer.indexPath()}, o));
    return o.commandLinePath;
}

// Equal sizes and colours (the byte above the colour is not part of a picture).
inline bool samePicture(const project::PixelBuffer& a, const project::PixelBuffer& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if ((a.row(y)[x] & 0xFFFFFF) != (b.row(y)[x] & 0xFFFFFF)) return false;
    return true;
}

} // namespace tavlo::test
