/*
 * Checks the picture-edit blocks built by editor::makeImageEditBlock and the editor calls that put
 * them on a frame. A block is zlib data that inflates to a 12-byte little-endian header (pixel
 * byte count, width, height) followed by one 32-bit word per pixel. Each word is zero where the
 * two pictures agree and an opaque colour where they differ. pixelsOf and a separate Python run
 * each read a block back. The frame tests build a ten-frame project with tenFrames and set an edit
 * with setImageEdit first, because toggling and applying onward refuse a frame that has no edit.
 */
#include "editor/image_edit.h"
#include "tests/project/project_fixture.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

using namespace tavlo;
using project::PixelBuffer;

namespace {

constexpr int kW = 7, kH = 5; // odd sizes: rows are not multiples of anything convenient

// Red is x*30, green y*40 and blue 7; at 7×5 the largest are 180 and 160, so every channel fits
// its byte and the top byte stays zero, which lets a test change only that byte.
PixelBuffer gradient(int w = kW, int h = kH) {
    PixelBuffer p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.row(y)[x] = std::uint32_t(x * 30) << 16 | std::uint32_t(y * 40) << 8 | 7u;
    return p;
}

// The pixels of an edit block, decoded with zlib directly.
std::vector<std::uint32_t> pixelsOf(const std::string& block, int w, int h) {
    // The buffer holds 12 header bytes plus four per pixel: 12 + 7×5×4 = 152, the same length the
    // Python check prints.
    std::vector<std::uint8_t> raw(12 + std::size_t(w) * h * 4);
    uLongf n = uLongf(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &n, reinterpret_cast<const Bytef*>(block.data()), uLong(block.size())),
              Z_OK);
    // Checking the inflated length against the buffer catches a block that inflates short.
    EXPECT_EQ(n, raw.size());
    std::vector<std::uint32_t> out(std::size_t(w) * h);
    std::memcpy(out.data(), raw.data() + 12, out.size() * 4);
    return out;
}

std::string python(const std::string& script, const std::string& file) {
    // The script and the path are wrapped in single quotes for the shell, so neither may contain
    // one; the script's own strings use double quotes for that reason.
    const std::string command = "python3 -c '" + script + "' '" + file + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    // If the pipe cannot start, the empty result makes the caller's comparison fail.
    if (!pipe) return "";
    std::string out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, pipe)) out += buf;
    pclose(pipe);
    return out;
}

// A row of ten frames the size of the pictures above.
project::Project tenFrames() {
    project::Project p;
    // Setting the frame size on both the project and its defaults means setImageEdit accepts kW×kH
    // blocks and refuses the 3×3 one below.
    p.frameWidth = kW;
    p.frameHeight = kH;
    p.defaults.setFrameSize(kW, kH);
    for (int i = 0; i < 10; ++i) p.appendCapturedFrame(test::captureContext(kW, kH));
    return p;
}

std::string someEdit() {
    PixelBuffer edited = gradient();
    // The one changed pixel is at x 3, y 2, which is index 2*kW+3 = 17 in decoded pixels; the
    // onward tests look it up there.
    edited.row(2)[3] = 0x123456;
    std::vector<std::uint32_t> histogram;
    return editor::makeImageEditBlock(gradient(), edited, histogram);
}

} // namespace

TEST(ImageEdit, AnIdenticalPictureGivesAnAllZeroEditThatZlibReads) {
    std::vector<std::uint32_t> histogram;
    // The histogram goes in empty and comes back as 32768 zero counts, so the call sizes it
    // itself.
    const std::string block = editor::makeImageEditBlock(gradient(), gradient(), histogram);
    ASSERT_FALSE(block.empty());
    const std::string file = testing::TempDir() + "identical_edit.z";
    std::ofstream(file, std::ios::binary) << block;
    // Python's zlib as the outside judge: length, header and every pixel byte.
    const std::string script = "import sys, zlib, struct\n"
                               "d = zlib.decompress(open(sys.argv[1], \"rb\").read())\n"
                               "n, w, h = struct.unpack(\"<Iii\", d[:12])\n"
                               "print(len(d), n, w, h, d[12:].count(0))\n";
    // The expected output reads: inflated length 152, header count 140 = 7×5×4, width 7, height 5,
    // and 140 zero pixel bytes, so no pixel differs.
    EXPECT_EQ(python(script, file), "152 140 7 5 140\n");
    EXPECT_EQ(histogram, std::vector<std::uint32_t>(32768, 0));
    std::filesystem::remove(file);
}

TEST(ImageEdit, ChangedPixelsAreOpaqueAndCounted) {
    PixelBuffer original = gradient();
    PixelBuffer edited = gradient();
    edited.row(0)[0] = 0xFF0000;
    edited.row(4)[6] = 0x00FF00;
    edited.row(1)[1] = original.row(1)[1] | 0xAB000000; // only the unused top byte differs: equal
    std::vector<std::uint32_t> histogram(32768, 0);
    // Preloading the green count at the maximum shows that a further count saturates instead of
    // wrapping to zero.
    histogram[project::colourIndex(0x00FF00)] = std::numeric_limits<std::uint32_t>::max();
    const std::string block = editor::makeImageEditBlock(original, edited, histogram);
    const std::vector<std::uint32_t> px = pixelsOf(block, kW, kH);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    EXPECT_EQ(px[std::size_t(4 * kW + 6)], 0xFF00FF00u);
    // The pixel that differed only in its top byte decodes as 0, the same as an unchanged pixel.
    EXPECT_EQ(px[std::size_t(kW + 1)], 0u);
    // 35 pixels less the two changed ones gives 33 zeros.
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), kW * kH - 2);
    EXPECT_EQ(histogram[project::colourIndex(0xFF0000)], 1u);
    EXPECT_EQ(histogram[project::colourIndex(0x00FF00)],
              std::numeric_limits<std::uint32_t>::max()); // saturated
    EXPECT_EQ(editor::imageEditSize(block), (editor::Size{kW, kH}));
    // A fresh block reads back transparency 0 before any onward apply.
    EXPECT_EQ(editor::imageEditTransparency(block), 0);
}

TEST(ImageEdit, PicturesThatCannotBeEditsAreRefused) {
    struct Case {
        PixelBuffer original, edited;
    };
    std::vector<std::uint32_t> histogram;
    // Each case must give an empty block and a non-empty error: the sizes differ, the picture is
    // empty, or one side is 16385; the call after the loop shows 16384 still passes.
    for (Case& c : std::vector<Case>{
             {PixelBuffer(7, 5), PixelBuffer(5, 7)},
             {PixelBuffer(0, 0), PixelBuffer(0, 0)},
             {PixelBuffer(16385, 1), PixelBuffer(16385, 1)},
             {PixelBuffer(1, 16385), PixelBuffer(1, 16385)},
         }) {
        std::string error;
        EXPECT_EQ(editor::makeImageEditBlock(c.original, c.edited, histogram, &error), "");
        EXPECT_FALSE(error.empty()) << c.edited.width << "x" << c.edited.height;
    }
    std::string error;
    EXPECT_FALSE(
        editor::makeImageEditBlock(PixelBuffer(16384, 1), PixelBuffer(16384, 1), histogram, &error).empty());
    // Bytes that are not zlib give no size and a transparency of -1.
    EXPECT_EQ(editor::imageEditSize("not zlib"), std::nullopt);
    EXPECT_EQ(editor::imageEditTransparency("not zlib"), -1);
}

TEST(ImageEdit, SettingReplacesShowsAndMarksMadeNowAndUndoes) {
    project::Project p = tenFrames();
    project::FrameNode& f = *p.frameAt(4);
    f.data.editedImage = "old";
    f.frame.editedImageOff = 1;
    const std::string block = someEdit();

    // The undo keeps the frame's earlier picture and switch, so restoring it brings back "old" and
    // editedImageOff 1; restore returns an undo that redoes the change.
    editor::ImageEditUndo u = editor::setImageEdit(p, f, block);
    ASSERT_TRUE(u.changed());
    EXPECT_EQ(f.data.editedImage, block);
    EXPECT_EQ(f.frame.editedImageOff, 0);
    EXPECT_EQ(f.frame.editFlag, 1);
    EXPECT_FALSE(editor::setImageEdit(p, f, block).changed()); // the same edit again

    editor::ImageEditUndo redo = editor::restore(std::move(u));
    EXPECT_EQ(f.data.editedImage, "old");
    EXPECT_EQ(f.frame.editedImageOff, 1);
    editor::restore(std::move(redo));
    EXPECT_EQ(f.data.editedImage, block);

    // An edit of another size is not this frame's.
    std::vector<std::uint32_t> histogram;
    const std::string other = editor::makeImageEditBlock(PixelBuffer(3, 3), PixelBuffer(3, 3, 1), histogram);
    // A block of another size, or unreadable bytes, leaves the frame as it was.
    EXPECT_FALSE(editor::setImageEdit(p, f, other).changed());
    EXPECT_FALSE(editor::setImageEdit(p, f, "garbage").changed());
    EXPECT_EQ(f.data.editedImage, block);
}

TEST(ImageEdit, UndoneToggles) {
    project::Project p = tenFrames();
    project::FrameNode& f = *p.frameAt(1);
    // A frame with no edit has nothing to toggle.
    EXPECT_FALSE(editor::toggleImageEditUndone(f).changed);
    editor::setImageEdit(p, f, someEdit());
    EXPECT_TRUE(editor::toggleImageEditUndone(f).changed);
    EXPECT_EQ(f.frame.editedImageOff, 1);
    EXPECT_TRUE(editor::imageEditMenuState(f).undone);
    editor::toggleImageEditUndone(f);
    EXPECT_EQ(f.frame.editedImageOff, 0);
}

TEST(ImageEdit, OnwardLastFrameIsClamped) {
    struct Case {
        int asked, want;
    };
    // The frame is index 3 of indices 0 to 9, so an asked value below 3 rises to 3, one above 9
    // falls to 9, and 6 and 9 pass unchanged.
    for (const Case& c : std::vector<Case>{{1, 3}, {3, 3}, {6, 6}, {9, 9}, {20, 9}}) {
        project::Project p = tenFrames();
        project::FrameNode& f = *p.frameAt(4); // index 3
        editor::setImageEdit(p, f, someEdit());
        ASSERT_TRUE(editor::applyEditOnward(p, f, c.asked, 0).changed());
        EXPECT_EQ(f.frame.editLastFrame, c.want) << c.asked;
    }
}

TEST(ImageEdit, OnwardAndThisFrameOnly) {
    project::Project p = tenFrames();
    project::FrameNode& f = *p.frameAt(4);
    EXPECT_FALSE(editor::applyEditOnward(p, f, 8, 0).changed()); // no edit yet
    const std::string made = someEdit();
    editor::setImageEdit(p, f, made);
    // The edit is switched off first, so the apply below must also show it again, as checked after
    // the apply.
    editor::toggleImageEditUndone(f);
    EXPECT_TRUE(editor::imageEditMenuState(f).applyEnabled);
    // Before any onward apply, the dialog offers the row's last frame, 10 in 1-based numbers.
    EXPECT_EQ(editor::onwardDialogLastFrame(p, f), 10);

    // The arguments are last frame index 7 and transparency 40.
    editor::ImageEditUndo u = editor::applyEditOnward(p, f, 7, 40);
    ASSERT_TRUE(u.changed());
    EXPECT_EQ(f.frame.editScope, 1);
    EXPECT_EQ(f.frame.editPropagate, 1);
    EXPECT_EQ(f.frame.editedImageOff, 0); // shown again
    EXPECT_EQ(f.frame.editFlag, 0);       // no longer "made now"
    EXPECT_TRUE(project::referenceInUse(f, project::kEditLastRef));
    EXPECT_EQ(editor::imageEditTransparency(*f.data.editedImage), 40);
    const std::vector<std::uint32_t> px = pixelsOf(*f.data.editedImage, kW, kH);
    EXPECT_EQ(px[std::size_t(2 * kW + 3)], 0x99123456u); // 255 × 60% = 153
    EXPECT_EQ(std::count(px.begin(), px.end(), 0u), kW * kH - 1);
    editor::ImageEditMenuState menu = editor::imageEditMenuState(f);
    EXPECT_TRUE(menu.onwardChecked);
    EXPECT_FALSE(menu.applyEnabled);
    // The stored last frame, index 7, is offered back as frame 8.
    EXPECT_EQ(editor::onwardDialogLastFrame(p, f), 8);

    // Replacing the picture makes it "made now": the onward entry is offered again.
    editor::setImageEdit(p, f, made);
    EXPECT_TRUE(editor::imageEditMenuState(f).applyEnabled);
    EXPECT_TRUE(editor::imageEditMenuState(f).onwardChecked);

    editor::applyEditOnward(p, f, 7, 40);
    // Applying onward again first puts transparency 40 back, so this-frame-only has something to
    // reverse: it makes the pixels opaque again and drops the reference, but keeps editLastFrame.
    editor::ImageEditUndo only = editor::applyEditThisFrameOnly(f);
    ASSERT_TRUE(only.changed());
    EXPECT_EQ(f.frame.editScope, 0);
    EXPECT_EQ(f.frame.editPropagate, 0);
    EXPECT_EQ(pixelsOf(*f.data.editedImage, kW, kH), pixelsOf(made, kW, kH)); // opaque again, as made
    EXPECT_EQ(f.frame.editLastFrame, 7);                                      // kept for the dialog
    EXPECT_FALSE(project::referenceInUse(f, project::kEditLastRef));

    editor::restore(std::move(only));
    EXPECT_EQ(editor::imageEditTransparency(*f.data.editedImage), 40);
    EXPECT_EQ(f.frame.editScope, 1);
}

TEST(ImageEdit, EveryTransparencyReadsBack) {
    project::Project p = tenFrames();
    project::FrameNode& f = *p.frameAt(1);
    editor::setImageEdit(p, f, someEdit());
    // Each apply is made over the previous one, and every value from 0 to 100 must read back as
    // itself.
    for (int t = 0; t <= 100; ++t) {
        editor::applyEditOnward(p, f, 5, t);
        ASSERT_EQ(editor::imageEditTransparency(*f.data.editedImage), t);
    }
    // Fully transparent still keeps the changed pixel apart from the unchanged ones.
    const std::vector<std::uint32_t> px = pixelsOf(*f.data.editedImage, kW, kH);
    EXPECT_EQ(px[std::size_t(2 * kW + 3)], 0x01123456u);
    EXPECT_FALSE(editor::applyEditOnward(p, f, 5, 250).changed()); // clamped to 100: as it is
    EXPECT_EQ(editor::imageEditTransparency(*f.data.editedImage), 100);
}
