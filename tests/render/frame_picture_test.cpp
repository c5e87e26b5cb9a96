// Frame pictures with their image edits: the frame's own, and those of earlier frames applied onward.
#include "render/frame_picture.h"
#include "tests/render/render_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavlo::render {
namespace {

using test::kPictureHeight;
using test::kPictureWidth;

// Checks framePicture and FramePictures, which return a frame's recorded picture with the image
// edits that reach it laid over it. Those edits are the frame's own, plus onward edits from
// earlier frames whose editScope and editPropagate are both set, up to editLastFrame. Each case
// sets up edits on an eight-frame recorded project and lists, per frame, the edits expected in
// order. expected() blends them over the fixture's truth picture, and the result must match under
// test::samePicture. Further tests check that replacing an onward edit is decoded anew and that
// indices outside the list are refused.
struct Edit {
    project::PixelRect area;
    std::uint32_t colour; // ARGB
};
// Areas include both their right and bottom edges, since expected() loops up to them. kGreen and
// kMagenta overlap at x 10–20, y 8–12, which is where layer order shows. kHalfRed has alpha 0x80,
// so it blends rather than replaces.
const Edit kGreen{{2, 2, 20, 12}, 0xFF00FF00};
const Edit kMagenta{{10, 8, 40, 30}, 0xFFFF00FF};
const Edit kHalfRed{{0, 0, 63, 47}, 0x80FF0000};

// Encodes an edit as a block sized to the fixture picture. The last case builds a block of a
// different size to show that such blocks are ignored.
std::string blockOf(const Edit& e) {
    return test::editBlock(kPictureWidth, kPictureHeight, e.area, e.colour);
}

// A negative onwardTo keeps the edit on its own frame. Otherwise all three settings an onward edit
// needs are set: scope, propagate and the last frame it reaches.
void give(project::FrameNode& f, const Edit& e, int onwardTo = -1) {
    f.data.editedImage = blockOf(e);
    if (onwardTo < 0) return;
    f.frame.editScope = f.frame.editPropagate = 1;
    f.frame.editLastFrame = onwardTo;
}

// The recorded picture with `edits` laid over it in order, each pixel blended by its alpha.
project::PixelBuffer expected(project::PixelBuffer picture, const std::vector<Edit>& edits) {
    for (const Edit& e : edits) {
        // The top byte of the colour is the edit's alpha, 0 to 255.
        const std::uint32_t a = e.colour >> 24;
        for (int y = e.area.top; y <= e.area.bottom; ++y)
            for (int x = e.area.left; x <= e.area.right; ++x) {
                std::uint32_t& d = picture.row(y)[x];
                std::uint32_t out = 0;
                for (int s = 0; s < 24; s += 8)
                    out |= (((e.colour >> s & 255) * a + (d >> s & 255) * (255 - a) + 127) / 255) << s;
                d = out;
            }
    }
    return picture;
}

struct Case {
    const char* name;
    std::function<void(test::RecordedProject&)> setup;
    // Eight lists, one for each frame of the RecordedProject(8) each case runs on.
    std::vector<std::vector<Edit>> shown; // per frame, the edits it shows in order
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"own edit on its frame only",
         [](auto& r) { give(r.frame(2), kGreen); },
         {{}, {}, {kGreen}, {}, {}, {}, {}, {}}},
        {"undone edit shows nowhere",
         [](auto& r) {
             give(r.frame(2), kGreen, 5);
             // editedImageOff hides the edit both on its own frame and on every frame it would
             // have reached.
             r.frame(2).frame.editedImageOff = 1;
         },
         {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"onward edit reaches the following frames up to its last and not beyond",
         [](auto& r) { give(r.frame(2), kGreen, 5); },
         {{}, {}, {kGreen}, {kGreen}, {kGreen}, {kGreen}, {}, {}}},
        {"an edit only scoped onward, not applied, stays on its frame",
         [](auto& r) {
             give(r.frame(2), kGreen, 5);
             // With editPropagate cleared, the scope alone does not carry the edit onward.
             r.frame(2).frame.editPropagate = 0;
         },
         {{}, {}, {kGreen}, {}, {}, {}, {}, {}}},
        {"onward transparency carried in the edit's alpha",
         [](auto& r) { give(r.frame(1), kHalfRed, 2); },
         {{}, {kHalfRed}, {kHalfRed}, {}, {}, {}, {}, {}}},
        {"overlapping onward edits layer oldest first",
         [](auto& r) {
             give(r.frame(2), kGreen, 6);
             // Frame 4's magenta is laid after frame 2's green wherever both reach, so the older
             // edit lies underneath.
             give(r.frame(4), kMagenta, 5);
         },
         {{}, {}, {kGreen}, {kGreen}, {kGreen, kMagenta}, {kGreen, kMagenta}, {kGreen}, {}}},
        {"a frame's own edit lies over an onward edit reaching it",
         [](auto& r) {
             give(r.frame(1), kMagenta, 4);
             // Frame 3's own green goes over the magenta carried onward from frame 1.
             give(r.frame(3), kGreen);
         },
         {{}, {kMagenta}, {kMagenta}, {kMagenta, kGreen}, {kMagenta}, {}, {}, {}}},
        {"a last frame beyond the list reaches the end",
         [](auto& r) { give(r.frame(5), kGreen, 100); },
         {{}, {}, {}, {}, {}, {kGreen}, {kGreen}, {kGreen}}},
        {"a damaged edit block leaves the pictures unedited",
         [](auto& r) {
             give(r.frame(2), kGreen, 5);
             // Cut to 40 bytes, the block no longer decodes. framePicture still succeeds but shows
             // the edit nowhere, not even on frame 2.
             r.frame(2).data.editedImage = r.frame(2).data.editedImage->substr(0, 40);
         },
         {{}, {}, {}, {}, {}, {}, {}, {}}},
        {"an edit of another size leaves the pictures unedited",
         [](auto& r) {
             give(r.frame(2), kGreen, 5);
             // A 32×24 block does not match the picture size, so it is not laid over any frame.
             r.frame(2).data.editedImage = test::editBlock(32, 24, kGreen.area, kGreen.colour);
         },
         {{}, {}, {}, {}, {}, {}, {}, {}}},
    };
    return all;
}

TEST(FramePicture, EditsShownOnTheFramesTheyReach) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh project, so edits from one case never reach the next.
        test::RecordedProject r(8);
        c.setup(r);
        for (int k = 0; k < 8; ++k) {
            project::PixelBuffer got;
            // framePicture must succeed for every index, even when an edit is damaged.
            ASSERT_TRUE(framePicture(r.project, *r.store, k, got)) << k;
            EXPECT_TRUE(test::samePicture(got, expected(r.truth[std::size_t(k)], c.shown[std::size_t(k)])))
                << "frame " << k;
        }
    }
}

TEST(FramePicture, AReplacedOnwardEditIsDecodedAnew) {
    test::RecordedProject r(5);
    give(r.frame(1), kGreen, 4);
    // The same FramePictures object serves both calls. The second call must show magenta, so
    // nothing it decoded for frame 1's old block may be reused once the block is replaced.
    FramePictures pictures(r.project, *r.store);
    project::PixelBuffer got;
    ASSERT_TRUE(pictures.picture(3, got));
    EXPECT_TRUE(test::samePicture(got, expected(r.truth[3], {kGreen})));
    r.frame(1).data.editedImage = blockOf(kMagenta);
    ASSERT_TRUE(pictures.picture(3, got));
    EXPECT_TRUE(test::samePicture(got, expected(r.truth[3], {kMagenta})));
}

TEST(FramePicture, AnIndexOutsideTheListIsRefused) {
    // With three frames the valid indices are 0 to 2, so 3 and −1 are both refused.
    test::RecordedProject r(3);
    project::PixelBuffer got;
    EXPECT_FALSE(framePicture(r.project, *r.store, 3, got));
    EXPECT_FALSE(framePicture(r.project, *r.store, -1, got));
}

} // namespace
} // namespace tavlo::render
