// The control bar's options and geometry: heights, button sizes, the one- and two-row layouts,
// the track and thumb, the time display, the volume slider and the scripts' frame figures.
// Expected values are worked out by hand from the bar's rules; the arithmetic is noted where it
// is not obvious.
#include "movie/bar_geometry.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavlo::movie {

static void PrintTo(const BarBox& b, std::ostream* os) {
    if (!b.present) *os << "absent ";
    *os << "[" << b.left << ", " << b.top << " – " << b.right << ", " << b.bottom << "]";
}

namespace {

// What a case shows, as flags.
enum Shown : unsigned {
    kStopEnd = 1,
    kTime = 2,
    kVolume = 4,
    kInfo = 8,
    kFullScreen = 16,
    kTotalTime = 32,
};

BarOptions barShowing(unsigned shown, int style = 0) {
    BarOptions o;
    o.barStyle = style;
    o.showStopEnd = shown & kStopEnd;
    o.showTime = shown & kTime;
    o.showVolume = shown & kVolume;
    o.showInfoButton = shown & kInfo;
    o.showFullScreen = shown & kFullScreen;
    o.showTotalTime = shown & kTotalTime;
    return o;
}

// The classic bar with stop/end buttons and nothing after the track.
BarOptions bar(int style = 0) {
    return barShowing(kStopEnd, style);
}

BarMovie movieOf(int width, int height = 480) {
    BarMovie m;
    m.width = width;
    m.height = height;
    m.totalFrames = 200;
    m.frameRate = 20;
    return m;
}

TEST(BarOptions, NewBarIsShownInTheClassicStyleWithTheTavloScheme) {
    const BarOptions o;
    EXPECT_TRUE(o.showControlBar);
    EXPECT_EQ(o.barStyle, 0);
    // "Tavlo": #646464, #000000, #FFFFC2, #8080FF, #5A5AFF, #E1E1E1, red first.
    EXPECT_EQ(o.symbolColour, 0x646464u);
    EXPECT_EQ(o.borderColour, 0x000000u);
    EXPECT_EQ(o.buttonColour, 0xFFFFC2u);
    EXPECT_EQ(o.rolloverColour, 0x8080FFu);
    EXPECT_EQ(o.pressedColour, 0x5A5AFFu);
    EXPECT_EQ(o.panelColour, 0xE1E1E1u);
}

TEST(BarOptions, StyleOutsideTheListReadsAsClassic) {
    struct Case {
        int stored, read;
    };
    for (const Case c : {Case{0, 0}, Case{3, 3}, Case{7, 7}, Case{8, 0}, Case{-1, 0}, Case{255, 0}}) {
        EXPECT_EQ(barStyleOf(bar(c.stored)), c.read) << c.stored;
        EXPECT_EQ(barGeometry(bar(c.stored), movieOf(640)).style, c.read) << c.stored;
    }
}

TEST(BarHeight, FromTheMovieWidthOrTheStyle) {
    struct Case {
        const char* name;
        int width, style;
        bool shown, videoExport;
        int height;
    };
    const Case cases[] = {
        {"700/7 = 100, clamped", 700, 0, true, false, 23},
        {"90/7 = 12, raised to the minimum", 90, 0, true, false, 13},
        {"100/7 = 14, even", 100, 0, true, false, 14},
        {"105/7 = 15, odd: 16", 105, 0, true, false, 16},
        {"147/7 = 21, odd: 22", 147, 0, true, false, 22},
        {"161/7 = 23, odd: 24, clamped", 161, 0, true, false, 23},
        {"style 1 on a narrow movie", 90, 1, true, false, 29},
        {"style 7 on a wide movie", 700, 7, true, false, 29},
        {"style 9 is classic", 700, 9, true, false, 23},
        {"no bar", 700, 0, false, false, 0},
        {"no bar, styled", 700, 4, false, false, 0},
        {"video export", 700, 0, true, true, 0},
    };
    for (const Case& c : cases) {
        BarOptions o = bar(c.style);
        o.showControlBar = c.shown;
        BarMovie m = movieOf(c.width);
        m.videoExport = c.videoExport;
        EXPECT_EQ(barRowHeight(o, c.width, c.videoExport), c.height) << c.name;
        EXPECT_EQ(barGeometry(o, m).height, c.height) << c.name;
    }
}

TEST(BarHeight, RoomInTheMovieScalesToTheDisplayAndGrowsWithLargeControls) {
    struct Case {
        const char* name;
        int width, style;
        bool large;
        int contentHeight, displayHeight;
        int barHeight;
    };
    const Case cases[] = {
        {"shown at content size", 700, 0, false, 480, 0, 23},
        {"display as tall as the content", 700, 0, false, 480, 480, 23},
        {"shown at half size: 23 x 480/240", 700, 0, false, 480, 240, 46},
        {"shown at double size: 23 x 480/960 = 11.5", 700, 0, false, 480, 960, 11},
        {"large: 23 x 3/2 = 34.5", 700, 0, true, 480, 0, 34},
        {"large styled: 29 x 3/2 = 43, x 400/300 = 57.3", 700, 1, true, 400, 300, 57},
        {"two rows: 23 + 23", 200, 0, false, 300, 0, 46},
        {"two rows, large: 46 x 3/2", 200, 0, true, 300, 0, 69},
    };
    for (const Case& c : cases) {
        BarOptions o = bar(c.style);
        o.largeControls = c.large;
        BarMovie m = movieOf(c.width, c.contentHeight);
        m.displayHeight = c.displayHeight;
        EXPECT_EQ(barGeometry(o, m).barHeight, c.barHeight) << c.name;
    }
}

TEST(BarHeight, NoRoomWithoutABar) {
    for (bool videoExport : {false, true}) {
        BarOptions o = bar();
        o.showControlBar = videoExport;
        o.largeControls = true;
        BarMovie m = movieOf(640);
        m.videoExport = videoExport;
        m.displayHeight = 240;
        const BarGeometry g = barGeometry(o, m);
        EXPECT_EQ(g.barHeight, 0);
        EXPECT_FALSE(g.track.present);
        EXPECT_FALSE(g.play.present);
        EXPECT_FALSE(g.goToStart.present);
    }
}

TEST(BarSizes, ButtonsLinesAndSecondRow) {
    struct Case {
        const char* name;
        int width, style;
        int G, BH, L, R;
    };
    const Case cases[] = {
        // G = 23 + 17/2 - 6 = 25 (under 640/8 = 80), BH = 23 - 6.
        {"classic at 640", 640, 0, 25, 17, 2, 0},
        // 250 - 8 x 25 = 50, not under 2 x 25.
        {"classic at 250: one row", 250, 0, 25, 17, 2, 0},
        // 249 - 200 = 49 < 50.
        {"classic at 249: two rows", 249, 0, 25, 17, 2, 23},
        // G = min(29 + 23/2 - 6 = 34, 249/8 = 31).
        {"styled at 249 keeps one row", 249, 2, 31, 23, 2, 0},
        // G = 160/8 = 20 < 23 = BH, so BH = 20.
        {"styled at 160: buttons square", 160, 1, 20, 20, 2, 0},
        {"styled at 640", 640, 6, 34, 23, 2, 0},
        // H 13, G = min(13 + 7/2 - 6 = 10, 90/8 = 11); 90 - 80 = 10 < 20.
        {"classic at 90", 90, 0, 10, 7, 2, 13},
        // G = 39/8 = 4 < 5: no lines; BH = min(7, 4).
        {"tiny, 39", 39, 0, 4, 4, 0, 13},
        {"tiny, 40", 40, 0, 5, 5, 2, 13},
    };
    for (const Case& c : cases) {
        const BarGeometry g = barGeometry(bar(c.style), movieOf(c.width));
        EXPECT_EQ(g.buttonWidth, c.G) << c.name;
        EXPECT_EQ(g.buttonHeight, c.BH) << c.name;
        EXPECT_EQ(g.lineWidth, c.L) << c.name;
        EXPECT_EQ(g.secondRow, c.R) << c.name;
        EXPECT_EQ(g.topMargin, 3) << c.name;
    }
}

using Part = BarBox BarGeometry::*;

TEST(BarSlots, ButtonEdgesInOneAndTwoRows) {
    struct Case {
        int width;
        unsigned shown;
        const char* button;
        Part part;
        int left, right; // 0, 0: absent
    };
    // 640, one row: G 25, L 2, M = 25/4 = 6; slot edges M + k x 12.5 truncated, inset by 2.
    // 240, two rows (240 - 200 < 50): M = (240 - 200)/2 = 20.
    const Case cases[] = {
        {640, kStopEnd, "start", &BarGeometry::goToStart, 20, 41}, // 6 + 12 + 2, 6 + 37 - 2
        {640, kStopEnd, "back", &BarGeometry::back, 45, 66},
        {640, kStopEnd, "play", &BarGeometry::play, 70, 104}, // to 6 + 100 - 2
        {640, kStopEnd, "stop", &BarGeometry::stop, 108, 141},
        {640, kStopEnd, "pause", &BarGeometry::pause, 0, 0},
        {640, kStopEnd, "forward", &BarGeometry::forward, 145, 166},
        {640, kStopEnd, "end", &BarGeometry::goToEnd, 170, 191}, // to 6 + 187 - 2
        {640, 0, "start", &BarGeometry::goToStart, 20, 41},
        {640, 0, "play", &BarGeometry::play, 70, 104},
        {640, 0, "stop", &BarGeometry::stop, 0, 0},
        {640, 0, "pause over play", &BarGeometry::pause, 70, 104},
        {640, 0, "forward", &BarGeometry::forward, 108, 129}, // 6 + 100 + 2, 6 + 125 - 2
        {640, 0, "end", &BarGeometry::goToEnd, 0, 0},
        {240, kStopEnd, "start", &BarGeometry::goToStart, 34, 55}, // 20 + 12 + 2, 20 + 37 - 2
        {240, kStopEnd, "back", &BarGeometry::back, 59, 80},
        {240, kStopEnd, "play", &BarGeometry::play, 84, 118},
        {240, kStopEnd, "stop", &BarGeometry::stop, 122, 155},
        {240, kStopEnd, "forward", &BarGeometry::forward, 159, 180},
        {240, kStopEnd, "end", &BarGeometry::goToEnd, 184, 205}, // to 20 + 187 - 2
        {240, 0, "pause over play", &BarGeometry::pause, 84, 118},
        {240, 0, "forward", &BarGeometry::forward, 122, 143},
        {240, 0, "end", &BarGeometry::goToEnd, 0, 0},
    };
    for (const Case& c : cases) {
        const BarGeometry g = barGeometry(barShowing(c.shown), movieOf(c.width));
        const BarBox& b = g.*c.part;
        const std::string name =
            std::to_string(c.width) + (c.shown ? " with " : " without ") + "stop/end, " + c.button;
        EXPECT_EQ(b.present, c.left != 0) << name;
        if (!b.present) continue;
        EXPECT_EQ(b.left, c.left) << name;
        EXPECT_EQ(b.right, c.right) << name;
    }
}

TEST(BarSlots, ButtonRowsTopAndBottom) {
    struct Case {
        const char* name;
        int width;
        int top;
    };
    // The content is 480 high. Buttons start 3 below the bar's top and are BH 17 + 1 high; in two
    // rows they sit R = 23 lower, less 2.
    const Case cases[] = {{"one row", 640, 483}, {"two rows", 240, 504}};
    for (const Case& c : cases) {
        const BarGeometry g = barGeometry(barShowing(kStopEnd), movieOf(c.width));
        for (const Part part : {&BarGeometry::goToStart, &BarGeometry::play, &BarGeometry::goToEnd}) {
            EXPECT_EQ((g.*part).top, c.top) << c.name;
            EXPECT_EQ((g.*part).bottom, c.top + 18) << c.name;
        }
    }
}

TEST(BarTrack, EndsMakeRoomForTheItemsAfterIt) {
    struct Case {
        const char* name;
        int width;
        unsigned shown;
        int left, right;
        int volumeAt, infoAt, fullScreenAt; // slot starts, 0: absent
    };
    // 640: G 25, M 6, L 2; the right end starts from 640 - 6 - 12 = 622, less K = 37 with a
    // right-hand item (else 12 - 1 = 11), the time width (32 for 599 s) and 25 for each further
    // item. The track starts at 2 x (6 + 100) = 212, 62 less without stop/end, 12 less with the
    // time display. Right-hand slots follow 12 after the track's end plus the time width.
    const Case cases[] = {
        {"nothing after the track", 640, kStopEnd, 212, 611, 0, 0, 0},
        // 622 - 37 - 32; volume at 553 + 32 + 12.
        {"time and volume", 640, kStopEnd | kTime | kVolume, 200, 553, 597, 0, 0},
        // 622 - 37 - 32 - 2 x 25; slots from 503 + 32 + 12.
        {"all four", 640, kStopEnd | kTime | kVolume | kInfo | kFullScreen, 200, 503, 547, 572, 597},
        {"information, without stop/end", 640, kInfo, 150, 585, 0, 597, 0},
        {"full-screen room", 640, kStopEnd | kFullScreen, 212, 585, 0, 0, 597},
        // Total time in format 1: 2 x 32 + 8 = 72; 622 - 11 - 72.
        {"time with total time", 640, kStopEnd | kTime | kTotalTime, 200, 539, 0, 0, 0},
        // 250 - 6 - 12 - 37 - 32 - 50 = 113, under 200 + 20: the track is made 20 long and the
        // items follow its end, 220 + 32 + 12.
        {"never under 20 pixels", 250, kStopEnd | kTime | kVolume | kInfo | kFullScreen, 200, 220, 264, 289,
         314},
    };
    // Buttons are inset by the line width in their slot; the full-screen room is the whole slot.
    auto button = [](int at) { return at ? BarBox{true, at + 2, 483, at + 23, 501} : BarBox{}; };
    auto room = [](int at) { return at ? BarBox{true, at, 483, at + 25, 501} : BarBox{}; };
    for (const Case& c : cases) {
        BarMovie m = movieOf(c.width);
        m.totalFrames = 11980; // 599 s at 20 frames a second: format 1
        const BarGeometry g = barGeometry(barShowing(c.shown), m);
        EXPECT_EQ(g.track.left, c.left) << c.name;
        EXPECT_EQ(g.track.right, c.right) << c.name;
        EXPECT_EQ(g.volume, button(c.volumeAt)) << c.name;
        EXPECT_EQ(g.information, button(c.infoAt)) << c.name;
        EXPECT_EQ(g.fullScreen, room(c.fullScreenAt)) << c.name;
    }
}

TEST(BarTrack, TwoRowsGiveTheTrackTheFirstRow) {
    BarOptions o = bar();
    o.showTime = o.showVolume = o.showFullScreen = true;
    // 240: G 25, first row from 12 to 240 - 12.
    BarGeometry g = barGeometry(o, movieOf(240));
    EXPECT_EQ(g.track.left, 12);
    EXPECT_EQ(g.track.right, 228);
    EXPECT_FALSE(g.timeBox.present);
    EXPECT_FALSE(g.volume.present);
    EXPECT_FALSE(g.volumeSlider.present);
    EXPECT_FALSE(g.fullScreen.present);

    // With the information button 37 less; the button 12 after the track's end, in the first row
    // (top 483) while the others sit in the second.
    o.showInfoButton = true;
    g = barGeometry(o, movieOf(240));
    EXPECT_EQ(g.track.right, 191);
    EXPECT_EQ(g.information, (BarBox{true, 205, 483, 226, 501}));
    EXPECT_EQ(g.play.top, 504);
}

TEST(BarVertical, ButtonsTrackThumbAndTimeBox) {
    struct Case {
        const char* name;
        int style;
        Part part;
        BarBox want;
    };
    // Content 480 high, T = 483; time and volume shown. Classic (G 25, BH 17): track from 200 to
    // 553 (as above), 483 + 17/4 + 1 to 483 + 51/4, 7 high; thumb 3 - 1 = 2 beyond each end and
    // min((353 + 20)/10, 51/4) = 12 wide. Styled (G 34, BH 23, M 8): track from
    // 2 x (8 + 136) - 17 = 271 to 640 - 8 - 17 - 51 - 32 = 532, 483 + 5 + 1 to 483 + 69/4, 11
    // high; thumb 5 - 1 = 4 beyond and min((261 + 20)/10, 69/4) = 17 wide. The time box runs from
    // 6 after the track's end to 32 after it, 5 above the track's top to 13 below it (12 for
    // styles 3 to 7).
    const Case cases[] = {
        {"classic play", 0, &BarGeometry::play, {true, 70, 483, 104, 501}},
        {"classic track", 0, &BarGeometry::track, {true, 200, 488, 553, 495}},
        {"classic thumb", 0, &BarGeometry::thumb, {true, 202, 486, 212, 497}},
        {"classic time box", 0, &BarGeometry::timeBox, {true, 559, 483, 585, 501}},
        // 8 + 2.5 x 34 + 2 to 8 + 4 x 34 - 2.
        {"styled play", 3, &BarGeometry::play, {true, 95, 483, 142, 507}},
        {"styled track", 3, &BarGeometry::track, {true, 271, 489, 532, 500}},
        {"styled thumb", 3, &BarGeometry::thumb, {true, 273, 485, 288, 504}},
        {"styled time box", 3, &BarGeometry::timeBox, {true, 538, 484, 564, 501}},
    };
    for (const Case& c : cases) {
        const BarGeometry g = barGeometry(barShowing(kStopEnd | kTime | kVolume, c.style), movieOf(640));
        EXPECT_EQ(g.*c.part, c.want) << c.name;
    }
}

TEST(BarThumb, WidthAndTravelFollowTheTrackLength) {
    struct Case {
        const char* name;
        int width;
        bool everything;
        int thumbWidth, travel;
    };
    const Case cases[] = {
        // Track 212 to 611, 399 long: min(41, 12) = 12; 399 - 12 - 2.
        {"long track: capped by the button height", 640, false, 12, 385},
        // The 20-pixel track: min(4, 12) = 4; 20 - 4 - 2.
        {"shortest track", 250, true, 4, 14},
    };
    for (const Case& c : cases) {
        BarOptions o = bar();
        o.showTime = o.showVolume = o.showInfoButton = o.showFullScreen = c.everything;
        const BarGeometry g = barGeometry(o, movieOf(c.width));
        EXPECT_EQ(g.thumbWidth, c.thumbWidth) << c.name;
        EXPECT_EQ(g.thumbTravel, c.travel) << c.name;
        EXPECT_EQ(g.thumb.left, g.track.left + 2) << c.name;
    }
}

TEST(BarTime, FormatAndWidthByTheMovieLength) {
    struct Case {
        int frames, rate;
        int format, width, widthWithTotal;
    };
    const Case cases[] = {
        {11980, 20, 1, 32, 72},  // 599 s; 2 x 32 + 8
        {11999, 20, 1, 32, 72},  // still 599 whole seconds
        {12000, 20, 2, 43, 88},  // 600 s; 2 x 43 + 2
        {71999, 20, 2, 43, 88},  // 3599 s
        {72000, 20, 3, 50, 108}, // 3600 s; 2 x 50 + 8
        {6000, 10, 2, 43, 88},   // 600 s at 10 frames a second
        {12000, 0, 2, 43, 88},   // no rate: 20
        {0, 20, 1, 32, 72},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timeFormat(c.frames, c.rate), c.format) << c.frames << " at " << c.rate;
        BarOptions o = bar();
        o.showTime = true;
        BarMovie m = movieOf(640);
        m.totalFrames = c.frames;
        m.frameRate = c.rate;
        EXPECT_EQ(barGeometry(o, m).timeWidth, c.width) << c.frames << " at " << c.rate;
        o.showTotalTime = true;
        EXPECT_EQ(barGeometry(o, m).timeWidth, c.widthWithTotal) << c.frames << " at " << c.rate;
    }
}

TEST(BarTime, NoRoomWithoutTheTimeDisplay) {
    BarOptions o = bar();
    o.showTotalTime = true;
    BarMovie m = movieOf(640);
    m.totalFrames = 72000;
    const BarGeometry g = barGeometry(o, m);
    EXPECT_EQ(g.timeFormat, 3);
    EXPECT_EQ(g.timeWidth, 0);
    EXPECT_FALSE(g.timeBox.present);
}

TEST(BarScripts, StepSpanAndTotalTime) {
    struct Case {
        int frames;
        int step, span, totalSeconds;
    };
    // Step: frames / 20 within 1 … 200. Span: frames - 1, 1 below 2 frames. Total time:
    // round(span / 20).
    const Case cases[] = {
        {0, 1, 1, 0},           {1, 1, 1, 0},           {2, 1, 1, 0},
        {31, 1, 30, 2}, // 1.5 s rounds up
        {39, 1, 38, 2},         {40, 2, 39, 2},         {100, 5, 99, 5},
        {3999, 199, 3998, 200}, {4000, 200, 3999, 200}, {100000, 200, 99999, 5000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seekStep(c.frames), c.step) << c.frames;
        EXPECT_EQ(frameSpan(c.frames), c.span) << c.frames;
        BarMovie m = movieOf(640);
        m.totalFrames = c.frames;
        const BarGeometry g = barGeometry(bar(), m);
        EXPECT_EQ(g.step, c.step) << c.frames;
        EXPECT_EQ(g.frameSpan, c.span) << c.frames;
        EXPECT_EQ(g.totalSeconds, c.totalSeconds) << c.frames;
    }
}

TEST(BarScripts, FiguresStayWithoutABar) {
    BarOptions o = bar();
    o.showControlBar = false;
    BarMovie m = movieOf(640);
    m.totalFrames = 4000;
    const BarGeometry g = barGeometry(o, m);
    EXPECT_EQ(g.step, 200);
    EXPECT_EQ(g.frameSpan, 3999);
}

TEST(BarVolume, SliderOpensAboveOrBelowTheTrack) {
    struct Case {
        const char* name;
        int contentHeight;
        unsigned shown;
        bool above;
        BarBox slider;
    };
    // Classic at 640: the track's top is the content height + 3 + 17/4 + 1 = + 8. The slider is
    // 7 wide from x = 640 - 6 + 2 + (2 - 25) x (1 + information + full screen).
    const Case cases[] = {
        // Track top 89: from 89 - 126 to 89 - 12; x = 613.
        {"track 89 down", 81, kVolume, true, {true, 613, -37, 620, 77}},
        // Track top 88: from 88 + 19 to 88 + 133.
        {"track 88 down", 80, kVolume, false, {true, 613, 107, 620, 221}},
        // x = 636 - 3 x 23; track top 488.
        {"three items", 480, kVolume | kInfo | kFullScreen, true, {true, 567, 362, 574, 476}},
    };
    for (const Case& c : cases) {
        const BarGeometry g = barGeometry(barShowing(c.shown), movieOf(640, c.contentHeight));
        EXPECT_EQ(g.volumeAbove, c.above) << c.name;
        EXPECT_EQ(g.volumeSlider, c.slider) << c.name;
        // The thumb: 7 either side of the slider's left edge, two taller than the 7-high track,
        // centred 7 above the slider's lower end.
        const int centre = c.slider.bottom - 7;
        EXPECT_EQ(g.volumeThumb, (BarBox{true, c.slider.left - 7, centre - 4, c.slider.left + 7, centre + 5}))
            << c.name;
    }
}

TEST(BarVolume, NoSliderWithoutTheVolumeButton) {
    const BarGeometry g = barGeometry(bar(), movieOf(640));
    EXPECT_FALSE(g.volume.present);
    EXPECT_FALSE(g.volumeSlider.present);
    EXPECT_FALSE(g.volumeThumb.present);
}

} // namespace
} // namespace tavlo::movie
