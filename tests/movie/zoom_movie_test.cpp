// Zoom areas in the published movie: the view each SWF frame sets on the content timeline.
#include "movie/zoom_view.h"
#include "project/annotation_fields.h"
#include "tests/movie/built_movie.h"

#include <gtest/gtest.h>

#include <cstring>

namespace tavlo::movie {
namespace {

// The expected views scale and shift the content clip so the view fills the stage. Example: the
// bottom-right quarter (left 320, top 240) at scale 200 shifts by -640, -480. Halving the movie
// size or using 10 twips a pixel halves that shift to -320, -240. A view whose left equals its
// right is treated as no zoom and gives the identity view 0, 0, 100, 100.
TEST(ContentView, ShowsTheViewOverTheWholeStage) {
    struct Case {
        const char* what;
        Rect view;
        ZoomGeometry g;
        ContentView expected;
    };
    const Case cases[] = {
        {"the whole frame", {0, 0, 640, 480}, {640, 480, 1.0, 1.0, 20}, {0, 0, 100, 100}},
        {"the top-left quarter", {0, 0, 320, 240}, {640, 480, 1.0, 1.0, 20}, {0, 0, 200, 200}},
        {"the bottom-right quarter", {320, 240, 640, 480}, {640, 480, 1.0, 1.0, 20}, {-640, -480, 200, 200}},
        {"in a movie at half size", {320, 240, 640, 480}, {640, 480, 0.5, 0.5, 20}, {-320, -240, 200, 200}},
        {"at 10 twips a pixel", {320, 240, 640, 480}, {640, 480, 1.0, 1.0, 10}, {-320, -240, 200, 200}},
        {"a view of no size is none", {10, 10, 10, 40}, {640, 480, 1.0, 1.0, 20}, {0, 0, 100, 100}},
    };
    for (const Case& c : cases) EXPECT_EQ(contentViewOf(c.view, c.g), c.expected) << c.what;
}

// Adds to the movie builder fixture a way to put a zoom area on a frame and a reader for the
// scales the built timelines set.
class ZoomMovieTest : public MovieBuilderTest {
protected:
    // Marks frame `number`, as `frameAt` counts, with the zoom-to-area effect. The rectangle is
    // stored in the order left, top, right, bottom.
    void zoomTo(int number, Rect r) {
        project::Frame& f = project.frameAt(number)->frame;
        f.frameEffect = project::kZoomToAreaEffect;
        f.zoomRect[0] = r.left;
        f.zoomRect[1] = r.top;
        f.zoomRect[2] = r.right;
        f.zoomRect[3] = r.bottom;
    }
    // The _xscale values a timeline's frames set on themselves, by frame ("" when none).
    static std::vector<std::string> ownScales(const std::vector<swf::Tag>& tags) {
        // Starts with one empty entry for the timeline's first frame, and each ShowFrame opens the
        // next one. The result therefore has one more entry than there are ShowFrame tags.
        std::vector<std::string> out(1);
        for (const swf::Tag& t : tags) {
            if (t.is<swf::ShowFrame>()) out.emplace_back();
            const auto* d = t.as<swf::DoAction>();
            if (!d) continue;
            // SetProperty pushes target, index, value: find ("", 2, value).
            std::vector<std::string> pushed;
            // Flattens every pushed string and float of the DoAction, in order, into one list. A
            // float becomes "#" plus its truncated integer, so it cannot be mistaken for a pushed
            // string.
            for (const swf::Action& a : d->actions)
                if (const auto* p = std::get_if<swf::ActionPush>(&a))
                    for (const auto& v : p->values) {
                        if (const auto* s = std::get_if<swf::PushString>(&v)) pushed.push_back(s->value);
                        if (const auto* f = std::get_if<swf::PushFloat>(&v)) {
                            float value;
                            // The push stores the float's raw bits, and memcpy reinterprets them
                            // without breaking aliasing rules.
                            std::memcpy(&value, &f->bits, sizeof value);
                            pushed.push_back("#" + std::to_string(int(value)));
                        }
                    }
            // Any run of an empty target followed by property 2 gives the value after it. A later
            // match in the same frame overwrites an earlier one.
            for (std::size_t i = 0; i + 2 < pushed.size(); ++i)
                if (pushed[i].empty() && pushed[i + 1] == "#2") out.back() = pushed[i + 2];
        }
        return out;
    }
};

TEST_F(ZoomMovieTest, TheViewPansToTheZoomAreaHoldsAndZoomsOut) {
    // Five frames, numbered 1 to 5 as `frameAt` and `frameStart` use them. Frame 2 zooms to the
    // bottom-right quarter and frame 4 zooms out.
    makeProject(200, 100, {50, 100, 50, 100, 50});
    zoomTo(2, {100, 50, 200, 100}); // the bottom-right quarter
    project.frameAt(4)->frame.frameEffect = project::kZoomOutEffect;
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    const auto scales = ownScales(b.file.tags);
    // Looks up the scale the SWF frame sets at `frameStart[number]`, the first SWF frame of
    // project frame `number`, plus `offset` frames.
    auto at = [&](int number, int offset = 0) { return scales[std::size_t(b.result.frameStart[std::size_t(number)] + offset)]; };
    EXPECT_EQ(at(1), "100.000000");
    EXPECT_EQ(at(2), "100.000000"); // the pan starts where the view was
    EXPECT_EQ(at(3), "200.000000"); // it reaches the area over the frame's second; the next one holds it
    EXPECT_EQ(at(5), "100.000000"); // zoomed out
    // In between the pan passes intermediate scales.
    const std::string mid = at(2, 10);
    EXPECT_NE(mid, "100.000000");
    EXPECT_NE(mid, "200.000000");
}

TEST_F(ZoomMovieTest, AZoomInForceAtASegmentSplitCarriesOver) {
    // The 70000 in the middle pushes the SWF frame count past the main timeline's limit, so the
    // build splits into a second segment.
    makeProject(200, 100, {50, 70000, 50});
    zoomTo(1, {0, 0, 100, 50});
    const Built b = build();
    ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
    ASSERT_EQ(b.result.segments, 2);
    // The frame after the split is in segment 1's clip: its first frame sets the view there.
    bool carried = false;
    // The carried view is looked for in any defined sprite. Only the scale set on the sprite's own
    // first frame counts.
    for (const auto& sprite : test::tagsOf<swf::DefineSprite>(b.file.tags)) {
        const auto scales = ownScales(sprite.tags);
        if (!scales.empty() && scales[0] == "200.000000") carried = true;
    }
    EXPECT_TRUE(carried);
}

// White frames; from frame `from` (0-based) on, a black square at (x, y).
class SquareFrames : public FrameSource {
public:
    // The square is drawn without bounds checks, so x..x+8 and y..y+8 must lie inside the w by h
    // picture.
    SquareFrames(int w, int h, int from, int x, int y) : w_(w), h_(h), from_(from), x_(x), y_(y) {}
    bool picture(int index, project::PixelBuffer& out) override {
        out = project::PixelBuffer(w_, h_, 0xFFFFFF);
        if (index >= from_)
            for (int y = y_; y < y_ + 8; ++y)
                for (int x = x_; x < x_ + 8; ++x) out.row(y)[x] = 0;
        return true;
    }

private:
    int w_, h_, from_, x_, y_;
};

// The zoom area is x 100..200, y 50..100. A square at (150, 70) falls inside it and is sent. A
// square at (20, 10) falls outside and is sent only once frame 5 zooms out.
TEST_F(ZoomMovieTest, OnlyWhatTheZoomAreaShowsIsSentUntilTheViewWidens) {
    struct Case {
        const char* what;
        int squareX, squareY;
        bool zoomOutAtTheEnd;
        int regions; // the first picture's included
    };
    const Case cases[] = {
        {"a change inside the area", 150, 70, false, 2},
        {"a change outside, never seen", 20, 10, false, 1},
        {"a change outside, sent when the view widens", 20, 10, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh project for each case, so zoom effects from an earlier case do not remain.
        project = project::Project();
        makeProject(200, 100, {50, 100, 50, 50, 50});
        zoomTo(2, {100, 50, 200, 100});
        if (c.zoomOutAtTheEnd) project.frameAt(5)->frame.frameEffect = project::kZoomOutEffect;
        // Index 2 is the third frame, after frame 2 has started the zoom.
        SquareFrames frames(200, 100, 2, c.squareX, c.squareY); // changes at frame 3, while zoomed
        MovieOptions o;
        // Transparent updates are switched on, yet the last check expects none of them while the
        // view is zoomed.
        o.transparentUpdates = true;
        const Built b = build(frames, o);
        ASSERT_EQ(b.result.outcome, BuildResult::Outcome::Written) << b.result.error;
        EXPECT_EQ(b.result.regions, c.regions);
        EXPECT_EQ(b.result.transparentRegions, 0) << "a zoomed view shows whole rectangles";
    }
}

TEST_F(ZoomMovieTest, AMovieWithoutZoomSetsNoView) {
    makeProject(200, 100, {50, 50});
    const Built b = build();
    // With no zoom effect, no frame of the main timeline sets a scale.
    for (const std::string& s : ownScales(b.file.tags)) EXPECT_EQ(s, "");
}

} // namespace
} // namespace tavlo::movie
