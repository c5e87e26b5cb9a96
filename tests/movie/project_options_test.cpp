// The movie options a project stores in its settings groups.
#include "movie/project_options.h"

#include <gtest/gtest.h>

namespace tavlo::movie {
namespace {

TEST(ProjectOptions, ANewProjectShowsThePointerInTrueColour) {
    project::Project p;
    const MovieOptions o = movieOptionsOf(p);
    EXPECT_TRUE(o.showPointer);
    EXPECT_TRUE(o.pointerShadow);
    EXPECT_FALSE(o.pointerHalo);
    EXPECT_TRUE(o.compress);
    EXPECT_EQ(o.maximumColours, 0);
    EXPECT_EQ(o.jpegQuality, 90);
    EXPECT_EQ(o.frameRate, 0);
    EXPECT_FALSE(o.fadeInAtStart || o.zoomInAtStart || o.fadeOutAtEnd || o.zoomOutAtEnd);
    EXPECT_EQ(o.buttonColour, 0xFFFFC2u) << "the scheme's pale yellow, stored as the colour reference 0xC2FFFF";
    EXPECT_EQ(o.effectColour, 0xFFFFFFu);
}

// The frame effects' colour is kept as a COLORREF (0x00BBGGRR); the movie wants 0x00RRGGBB.
TEST(ProjectOptions, TheEffectColourTurnsRedAndBlueAround) {
    project::Project p;
    // As a colour reference, rgb(0x12, 0x34, 0x56) holds red in the low byte, so it is stored as
    // 0x563412 and must come back swapped as 0x123456.
    p.defaults.effectColour = project::rgb(0x12, 0x34, 0x56);
    EXPECT_EQ(movieOptionsOf(p).effectColour, 0x123456u);
}

TEST(ProjectOptions, PresetsAndCustomQuality) {
    project::Project p;
    // A nonzero mixed[4] selects a preset; preset 1 fixes JPEG quality 50 and 8192 colours,
    // whatever flashEffects3 holds.
    p.settings.block.mixed[4] = 1;
    EXPECT_EQ(movieOptionsOf(p).jpegQuality, 50);
    EXPECT_EQ(movieOptionsOf(p).maximumColours, 8192);
    p.settings.block.mixed[4] = 0;
    // Only with mixed[4] at 0 are the custom values read, as {maximum colours, JPEG quality}.
    p.settings.flashEffects3 = {256, 75};
    EXPECT_EQ(movieOptionsOf(p).jpegQuality, 75);
    EXPECT_EQ(movieOptionsOf(p).maximumColours, 256);
    // Values nobody could have chosen fall back to sound ones.
    p.settings.flashEffects3 = {-5, 300};
    EXPECT_EQ(movieOptionsOf(p).jpegQuality, 90);
    EXPECT_EQ(movieOptionsOf(p).maximumColours, 0);
    p.settings.block.mixed[3] = 0;
    // An absurd stored number must still yield usable values; this test pins them at flash size 1
    // and 120 frames per second.
    p.settings.flashEffects1 = 100000;
    EXPECT_EQ(movieOptionsOf(p).clickFlashSize, 1);
    EXPECT_EQ(movieOptionsOf(p).frameRate, 120);
}

TEST(ProjectOptions, StoredOptionsReadBackTheSame) {
    MovieOptions o;
    o.showPointer = false;
    o.pointerHalo = true;
    o.haloColour = 0x00FF80;
    o.showHiddenActivity = true;
    o.fadeInAtStart = o.zoomOutAtEnd = o.startButton = o.chapterList = o.informationBox = true;
    o.clickFlash = false;
    o.clickFlashSize = 20;
    o.background = 0x336699;
    o.compress = false;
    o.frameRate = 15;
    o.maximumColours = 1024;
    o.jpegQuality = 70;
    o.buttonColour = 0x102030;
    o.effectColour = 0x405060;
    project::Project p;
    storeMovieOptions(o, p);
    const MovieOptions back = movieOptionsOf(p);
    EXPECT_EQ(back.showPointer, o.showPointer);
    EXPECT_EQ(back.pointerHalo, o.pointerHalo);
    EXPECT_EQ(back.haloColour, o.haloColour);
    EXPECT_EQ(back.showHiddenActivity, o.showHiddenActivity);
    EXPECT_EQ(back.fadeInAtStart, o.fadeInAtStart);
    // zoomInAtStart is left at its default, so this checks that storing does not turn on a switch
    // that was off.
    EXPECT_EQ(back.zoomInAtStart, o.zoomInAtStart);
    EXPECT_EQ(back.zoomOutAtEnd, o.zoomOutAtEnd);
    EXPECT_EQ(back.startButton, o.startButton);
    EXPECT_EQ(back.chapterList, o.chapterList);
    EXPECT_EQ(back.informationBox, o.informationBox);
    EXPECT_EQ(back.clickFlash, o.clickFlash);
    EXPECT_EQ(back.clickFlashSize, o.clickFlashSize);
    EXPECT_EQ(back.background, o.background);
    EXPECT_EQ(back.compress, o.compress);
    EXPECT_EQ(back.frameRate, o.frameRate);
    EXPECT_EQ(back.maximumColours, o.maximumColours);
    EXPECT_EQ(back.jpegQuality, o.jpegQuality);
    EXPECT_EQ(back.buttonColour, o.buttonColour);
    EXPECT_EQ(back.effectColour, o.effectColour);
    // The second preset's values are kept as that preset.
    o.maximumColours = 0;
    o.jpegQuality = 90;
    storeMovieOptions(o, p);
    EXPECT_EQ(p.settings.block.mixed[4], 2);
}

TEST(ProjectOptions, TheFlashEffectSwitchesShareTheirNumberBitByBit) {
    project::Project p;
    // Storing must change only the bits for fadeBubbles and transparentUpdates in flashEffects2;
    // each of the four combinations checks that bit 0x40 survives.
    p.settings.flashEffects2 = 0x40; // a bit this version does not know stays as it was
    for (bool fade : {false, true})
        for (bool transparent : {false, true}) {
            MovieOptions o;
            o.fadeBubbles = fade;
            o.transparentUpdates = transparent;
            storeMovieOptions(o, p);
            const MovieOptions back = movieOptionsOf(p);
            EXPECT_EQ(back.fadeBubbles, fade);
            EXPECT_EQ(back.transparentUpdates, transparent);
            EXPECT_EQ(p.settings.flashEffects2 & 0x40, 0x40);
        }
}

TEST(ProjectOptions, OnlyACustomPageSizeResizesTheMovie) {
    struct Case {
        const char* what;
        // Index 2 is the page-size choice and indices 3 and 4 are the width and height, as the
        // cases below show.
        std::array<int, 6> stored; // the page settings' lines
        int outputWidth, outputHeight, pageSize;
    };
    const Case cases[] = {
        {"full size", {1, 1, 0, 400, 300, 1}, 0, 0, 0},
        {"half size", {1, 1, 2, 400, 300, 1}, 0, 0, 2},
        {"custom", {1, 1, 4, 400, 300, 1}, 400, 300, 4},
        {"custom without a height", {1, 1, 4, 400, 0, 1}, 0, 0, 4},
        {"a damaged entry is full size", {1, 1, 99, 400, 300, 1}, 0, 0, 0},
        {"a damaged size", {1, 1, 4, -5, 300, 1}, 0, 0, 4},
    };
    // Output width and height are nonzero only for page size 4 with both dimensions positive; an
    // unknown page size becomes 0, while a bad dimension keeps page size 4 but leaves the output
    // unsized.
    for (const Case& c : cases) {
        project::Project p;
        p.settings.htmlPage = c.stored;
        const MovieOptions o = movieOptionsOf(p);
        EXPECT_EQ(o.outputWidth, c.outputWidth) << c.what;
        EXPECT_EQ(o.outputHeight, c.outputHeight) << c.what;
        EXPECT_EQ(o.pageSize, c.pageSize) << c.what;
    }
}

// A project that never chose (every older file too) shows the classic bar in the "Tavlo" colours
// with time and stop/end; what the dialog chooses reads back the same, and a damaged style is 0.
TEST(BarStorage, NeverChosenIsTheClassicBarAndChoicesReadBack) {
    project::Project p;
    const BarOptions fresh = barOptionsOf(p);
    // A default project must read back as a default-constructed BarOptions, so the two defaults
    // must stay in step.
    EXPECT_EQ(fresh, BarOptions{});
    EXPECT_TRUE(fresh.showControlBar && fresh.showTime && fresh.showStopEnd);
    EXPECT_FALSE(fresh.showVolume || fresh.showInfoButton || fresh.showFullScreen);

    BarOptions chosen;
    chosen.showControlBar = false;
    chosen.showTime = chosen.showStopEnd = false;
    chosen.showVolume = chosen.showInfoButton = chosen.showFullScreen = true;
    chosen.barStyle = 5;
    chosen.symbolColour = 0x123456;
    chosen.panelColour = 0xABCDEF;
    storeBarOptions(chosen, p);
    // The symbol colour 0x123456 goes into slot 0 with red and blue swapped, the same
    // colour-reference layout used for the effect colour.
    EXPECT_EQ(p.settings.controlBarColours[0], 0x563412u) << "kept as a colour reference";
    EXPECT_EQ(barOptionsOf(p), chosen);

    // controlBar[1] holds the bar style; a stored 9 lies outside the known styles and reads back
    // as 0.
    p.settings.block.controlBar[1] = 9;
    EXPECT_EQ(barOptionsOf(p).barStyle, 0);
}

TEST(BarStorage, TheProgramWideSwitchesComeFromTheConfiguration) {
    AppConfig c;
    c.showAllTime = c.largeControls = c.continuePlaying = c.secureLoad = c.barAbove = true;
    // A false switch is also carried over, so applyBarConfig must copy each value rather than only
    // set the true ones; showAllTime ends up in showTotalTime.
    c.allowKeyboardControl = false;
    BarOptions o;
    applyBarConfig(c, o);
    EXPECT_TRUE(o.showTotalTime && o.largeControls && o.continuePlaying && o.secureLoad && o.barAbove);
    EXPECT_FALSE(o.allowKeyboardControl);
}

} // namespace
} // namespace tavlo::movie
