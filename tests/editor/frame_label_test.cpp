/*
 * Checks the text helpers the editor shows: a frame's label with its start time, a size rounded to
 * kilobytes, megabytes or gigabytes, and the window, canvas and studio titles built from them.
 */
#include "editor/frame_label.h"

#include <gtest/gtest.h>

using namespace tavlo;

// Start times are in hundredths of a second: 5999 reads 59.99 s, 6000 adds a minute field, 360000
// adds an hour field, and 366105 is 1 h, 1 min and 1.05 s; hours do not wrap at 24.
TEST(FrameLabel, SecondsMinutesAndHours) {
    struct Case {
        int number, start;
        const char* want;
    };
    const Case cases[] = {
        {1, 0, "帧 # 1   0.00 秒"},
        {12, 5999, "帧 # 12   59.99 秒"},
        {3, 6000, "帧 # 3   1 分  :  0.00 秒"},
        {4, 359999, "帧 # 4   59 分  :  59.99 秒"},
        {5, 360000, "帧 # 5   1 时  :  0 分  :  0.00 秒"},
        {6, 366105, "帧 # 6   1 时  :  1 分  :  1.05 秒"},
        {7, 360000 * 25 + 6000 * 59 + 5907, "帧 # 7   25 时  :  59 分  :  59.07 秒"},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::frameLabel(c.number, c.start), c.want) << c.start;
}

// Bytes round to the nearest kilobyte, so 512 gives 1 KB. Once that reaches 10000 KB the text
// switches to whole megabytes of 1000 KB, cut down so 10999 KB gives 10 MB, and at 10000000 KB it
// switches to gigabytes.
TEST(FrameLabel, SizesRoundToWholeKilobytes) {
    struct Case {
        long long bytes;
        const char* want;
    };
    const Case cases[] = {
        {0, "0 KB"},
        {511, "0 KB"},
        {512, "1 KB"},
        {1535, "1 KB"},
        {1536, "2 KB"},
        {9999LL * 1024, "9999 KB"},
        {9999LL * 1024 + 511, "9999 KB"},
        {9999LL * 1024 + 512, "10 MB"},
        {10000LL * 1024, "10 MB"},
        {10999LL * 1024, "10 MB"},
        {9999999LL * 1024, "9999 MB"},
        {10000000LL * 1024, "10 GB"},
        {123456789LL * 1024, "123 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::sizeText(c.bytes), c.want) << c.bytes;
}

TEST(FrameLabel, WindowTitles) {
    // With no size the size part is left out, while a size of 0 still shows it; a language name,
    // when given, goes in brackets in front.
    EXPECT_EQ(editor::windowTitle("demo", std::nullopt), "demo - Tavlo");
    EXPECT_EQ(editor::windowTitle("demo", 10000LL * 1024), "demo - Tavlo - 大小 = 10 MB");
    EXPECT_EQ(editor::windowTitle("demo", 0), "demo - Tavlo - 大小 = 0 KB");
    EXPECT_EQ(editor::windowTitle("demo", 2048, "Deutsch"), "[Deutsch] demo - Tavlo");
    EXPECT_EQ(editor::canvasTitle("demo", 7), "demo Tavlo 帧 # 7");
    EXPECT_EQ(editor::studioTitle("demo", editor::frameLabel(2, 150)), "demo Tavlo 帧 # 2   1.50 秒");
}
