#pragma once
// Publish runs on generated projects for the movie tests: painted frames, the built movie read
// back, and the strings its frame actions push.
#include "movie/movie_builder.h"
#include "tests/movie/generated_project.h"
#include "tests/support/recording_prompts.h"
#include "tests/support/temp_home.h"
#include "tests/swf/swf_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tavlo::movie {

// Pictures made by code: frame k is white with a block of colour k at a place of its own.
class PaintedFrames : public FrameSource {
public:
    PaintedFrames(int w, int h) : w_(w), h_(h) {}
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(w_, h_, 0xFFFFFF);
        for (int y = 4; y < 12; ++y)
            for (int x = 0; x < 8; ++x)
                out.row(y)[(index * 9) % (w_ - 8) + x] = 0x100000u * std::uint32_t(index + 1);
        ++asked;
        return true;
    }
    int asked = 0;

private:
    int w_, h_;
};

struct Built {
    BuildResult result;
    swf::SwfFile file;
    std::string info;
};

class MovieBuilderTest : public ::testing::Test {
protected:
    test::TempHome home;
    test::RecordingPrompts prompts;
    project::Project project;

    // `times` are display times in 1/100 s; a frame of time 0 is a stop frame.
    void makeProject(int w, int h, std::vector<int> times) { test::addFrames(project, w, h, times); }
    Built build(MovieOptions options = {}, const std::string& name = "movie.swf") {
        PaintedFrames frames(project.frameWidth, project.frameHeight);
        return build(frames, options, name);
    }
    Built build(FrameSource& frames, MovieOptions options = {}, const std::string& name = "movie.swf") {
        BuildRequest request;
        request.outputPath = home.path(name);
        request.temporaryFolder = home.root();
        request.options = options;
        Built b;
        b.result = buildMovie(project, frames, prompts, request);
        auto bytes = test::fileBytes(b.result.files.movie);
        swf::ReadResult read = swf::readSwf(bytes);
        EXPECT_TRUE(read.ok()) << read.error;
        b.file = read.file;
        std::ifstream in(b.result.files.info, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        b.info = ss.str();
        return b;
    }
};

// The strings pushed by the frame actions of each frame of the timeline `tags`.
inline std::vector<std::vector<std::string>> frameStrings(const std::vector<swf::Tag>& tags) {
    std::vector<std::vector<std::string>> frames(1);
    for (const swf::Tag& t : tags) {
        if (t.is<swf::ShowFrame>()) {
            frames.emplace_back();
        } else if (const auto* d = t.as<swf::DoAction>()) {
            for (const swf::Action& a : d->actions) {
                if (const auto* p = std::get_if<swf::ActionPush>(&a))
                    for (const auto& v : p->values)
                        if (const auto* s = std::get_if<swf::PushString>(&v))
                            frames.back().push_back(s->value);
                if (const auto* c = std::get_if<swf::ActionCode>(&a); c && c->code == swf::op::Stop)
                    frames.back().push_back("<stop>");
            }
        }
    }
    return frames;
}

inline bool has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

} // namespace tavlo::movie
