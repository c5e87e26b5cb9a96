#include "core/little_endian.h"
#include "editor/outside_edits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>

using namespace tavlo;
using editor::OutsideEdits;
using project::PixelBuffer;

namespace fs = std::filesystem;

namespace {

// Reads the 24-bit BMP files this test writes, whole: a file shorter than its header says is
// refused, as a picture decoder refuses a file still being written.
std::optional<PixelBuffer> readBmp24(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* p = reinterpret_cast<const std::uint8_t*>(b.data());
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le::loadU32(p + 2) != b.size()) return std::nullopt;
    const int w = le::loadI32(p + 18), h = le::loadI32(p + 22);
    if (w <= 0 || h <= 0 || le::loadU16(p + 28) != 24) return std::nullopt;
    const std::size_t rowBytes = (std::size_t(w) * 3 + 3) & ~std::size_t(3);
    const std::size_t offset = le::loadU32(p + 10);
    if (offset + rowBytes * std::size_t(h) > b.size()) return std::nullopt;
    PixelBuffer out(w, h);
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = p + offset + std::size_t(h - 1 - y) * rowBytes;
        for (int x = 0; x < w; ++x, s += 3)
            out.row(y)[x] = std::uint32_t(s[2]) << 16 | std::uint32_t(s[1]) << 8 | s[0];
    }
    return out;
}

PixelBuffer picture(std::uint32_t seed) {
    PixelBuffer p(3, 2); // 9 bytes a row: padded to 12
    for (std::size_t i = 0; i < p.pixels.size(); ++i)
        p.pixels[i] = (seed * 0x010203u + std::uint32_t(i) * 0x100F01u) & 0xFFFFFF;
    return p;
}

std::string bmp(const PixelBuffer& p) {
    // A name of this process's own: the tests run side by side, each in a process of its own.
    const std::string file = testing::TempDir() + "outside_edit_bmp_scratch_" + std::to_string(getpid()) + ".bmp";
    EXPECT_TRUE(editor::writeBmp24(file, p));
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(file);
    return bytes;
}

// What an outside program does: writes the bytes in place (not beside and renamed), then the
// file's time is set to a moment of its own so that each save is told apart whatever the clock.
void save(const std::string& path, const std::string& bytes, int second) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const timespec times[2] = {{1700000000 + second, 0}, {1700000000 + second, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

struct OutsideEditsTest : testing::Test {
    std::string temp;
    std::deque<project::FrameNode> frames{40};

    void SetUp() override {
        temp = testing::TempDir() + "outside_edits_" +
               testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(temp);
        fs::create_directories(temp);
    }
    void TearDown() override { fs::remove_all(temp); }
};

} // namespace

TEST_F(OutsideEditsTest, PrivateFolderMadeOnFirstUseAndRemovedAtTheEnd) {
    std::string folder;
    {
        OutsideEdits edits(readBmp24, temp);
        EXPECT_EQ(edits.folder(), "");
        const std::string path = edits.startEdit(frames[0], "演示_帧1", picture(1));
        folder = edits.folder();
        EXPECT_EQ(fs::path(folder).parent_path(), fs::path(temp));
        EXPECT_EQ(path, folder + "/演示_帧1.bmp");
        struct stat st {};
        ASSERT_EQ(stat(folder.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        EXPECT_EQ(readBmp24(path)->pixels, picture(1).pixels);
        EXPECT_EQ(edits.slotFor(frames[1], "../x"), folder + "/.._x.bmp"); // stays in the folder
    }
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(OutsideEditsTest, TheThirtyThirdEditReusesTheFirstSlot) {
    OutsideEdits edits(readBmp24, temp);
    std::vector<std::string> paths;
    for (int i = 0; i < 33; ++i)
        paths.push_back(
            edits.startEdit(frames[std::size_t(i)], "demo_帧" + std::to_string(i + 1), picture(i)));
    EXPECT_FALSE(fs::exists(paths[0])); // the first slot's old file is gone
    EXPECT_TRUE(fs::exists(paths[1]));
    EXPECT_TRUE(fs::exists(paths[32]));
    EXPECT_EQ(std::distance(fs::directory_iterator(edits.folder()), fs::directory_iterator()), 32);

    // The first frame is no longer watched: a file put back at its path is not taken.
    save(paths[0], bmp(picture(100)), 1);
    save(paths[32], bmp(picture(101)), 1);
    edits.poll();
    const std::vector<OutsideEdits::Ready> ready = edits.poll();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].frame, &frames[32]);
    EXPECT_EQ(ready[0].picture.pixels, picture(101).pixels);
}

TEST_F(OutsideEditsTest, AFileIsTakenOnceAfterHoldingStill) {
    OutsideEdits edits(readBmp24, temp);
    const std::string path = edits.startEdit(frames[5], "demo_帧6", picture(1));
    EXPECT_TRUE(edits.poll().empty()); // as written: nothing to take
    EXPECT_TRUE(edits.poll().empty());

    save(path, bmp(picture(2)), 10);   // same size, new time
    EXPECT_TRUE(edits.poll().empty()); // changed: wait one round
    save(path, bmp(picture(3)), 11);
    EXPECT_TRUE(edits.poll().empty()); // changed again: wait again
    const std::vector<OutsideEdits::Ready> ready = edits.poll();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].frame, &frames[5]);
    EXPECT_EQ(ready[0].path, path);
    EXPECT_EQ(ready[0].picture.pixels, picture(3).pixels);
    EXPECT_TRUE(edits.poll().empty()); // taken once
    EXPECT_TRUE(edits.poll().empty());

    save(path, bmp(picture(4)), 12); // a second save in the outside program is a second edit
    edits.poll();
    ASSERT_EQ(edits.poll().size(), 1u);
}

TEST_F(OutsideEditsTest, AHalfWrittenFileIsRefusedAndTriedAgain) {
    int decodes = 0;
    OutsideEdits edits(
        [&](const std::string& p) {
            ++decodes;
            return readBmp24(p);
        },
        temp);
    const std::string path = edits.startEdit(frames[0], "demo_帧1", picture(1));
    const std::string whole = bmp(picture(7));
    save(path, whole.substr(0, whole.size() / 2), 20); // the program stalls half way
    edits.poll();
    EXPECT_TRUE(edits.poll().empty()); // held still, but not readable whole
    EXPECT_TRUE(edits.poll().empty()); // tried again, still refused
    EXPECT_EQ(decodes, 2);

    save(path, whole, 21);
    EXPECT_TRUE(edits.poll().empty());
    const std::vector<OutsideEdits::Ready> ready = edits.poll();
    ASSERT_EQ(ready.size(), 1u);
    EXPECT_EQ(ready[0].picture.pixels, picture(7).pixels);

    fs::remove(path); // a file that went away is skipped
    EXPECT_TRUE(edits.poll().empty());
}

TEST_F(OutsideEditsTest, EditingAFrameAgainWatchesItsFileOnce) {
    OutsideEdits edits(readBmp24, temp);
    const std::string first = edits.startEdit(frames[2], "demo_帧3", picture(1));
    const std::string second = edits.startEdit(frames[2], "demo_帧3", picture(1));
    EXPECT_EQ(first, second);
    save(second, bmp(picture(9)), 30);
    edits.poll();
    EXPECT_EQ(edits.poll().size(), 1u);
}
