#pragma once
// Recorded projects for the render tests: real pictures through the capture writer (frame 0 grey,
// frame k a square of its own colour), loaded back with their frame store, and image edit blocks
// made by code.
#include "project/frame_store.h"
#include "project/project_file.h"
#include "tests/project/recorded_pictures.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <string>
#include <vector>

namespace tavlo::test {

// An edit of a w × h picture: `colour` (ARGB, alpha included) inside `area`, 0 elsewhere.
inline std::string editBlock(int w, int h, project::PixelRect area, std::uint32_t colour) {
    std::vector<std::uint8_t> raw;
    auto put = [&](std::uint32_t v) {
        for (int s = 0; s < 32; s += 8) raw.push_back(std::uint8_t(v >> s));
    };
    put(std::uint32_t(w * h * 4));
    put(std::uint32_t(w));
    put(std::uint32_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            put(x >= area.left && x <= area.right && y >= area.top && y <= area.bottom ? colour : 0);
    uLongf n = compressBound(uLong(raw.size()));
    std::string out(n, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &n, raw.data(), uLong(raw.size()), 6), Z_OK);
    out.resize(n);
    return out;
}

// A recorded project of `frames` frames, loaded, with its store open; `truth` holds the recorded
// picture after each frame.
struct RecordedProject {
    TempHome home;
    std::string path;
    project::Project project;
    std::unique_ptr<project::FrameStore> store;
    std::vector<project::PixelBuffer> truth;

    explicit RecordedProject(int frames) {
        path = recordPictures(home, frames, &truth);
        RecordingPrompts ui;
        EXPECT_TRUE(project::load(ui, path, project));
        open();
    }
    void open() {
        store = std::make_unique<project::FrameStore>(project);
        std::string error;
        EXPECT_TRUE(store->open(error)) << error;
    }
    // Writes the in-memory changes into the file and reads it again, as another program would.
    void save() {
        RecordingPrompts ui;
        store.reset();
        ASSERT_TRUE(project::saveInPlace(ui, project));
        project = project::Project();
        ASSERT_TRUE(project::load(ui, path, project));
        open();
    }
    project::FrameNode& frame(int index) { return *project.frames()[std::size_t(index)]; }
};

} // namespace tavlo::test
