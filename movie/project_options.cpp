/*
 * Translates between a project's stored publish settings and the movie's options, in both
 * directions. Reading turns raw integers into switches, colours and sizes, clamping or replacing
 * out-of-range values so a damaged file still gives usable options; storing writes the same places
 * back. movieOptionsOf takes the bar from barOptionsOf and applies the quality choice last,
 * through withQuality.
 */
#include "movie/project_options.h"

#include <algorithm>

namespace tavlo::movie {

namespace {

// The further Flash-effect switches share one stored number, a bit each.
constexpr int kFadeBubblesBit = 1;
constexpr int kTransparentUpdatesBit = 2;

// Sets or clears only the given bit and leaves the others: stored 3, bit 1, off gives 2; stored 0,
// bit 2, on gives 2.
int withBit(int stored, int bit, bool on) { return on ? stored | bit : stored & ~bit; }

// The page settings' lines: create the page, compress, display size, custom width and height, lock.
constexpr std::size_t kPageSize = 2, kPageWidth = 3, kPageHeight = 4, kLockAspect = 5;
constexpr int kCustomPageSize = 4;
constexpr int kLargestPage = 16000; // beyond a movie's own limits: a damaged value

// Outside 0..100 the value is not a quality anybody chose.
int sensibleQuality(int q) { return q >= 0 && q <= 100 ? q : 90; }

// Keeps the low 24 bits, so a negative stored value such as -1 reads as 0xFFFFFF.
std::uint32_t colour(int v) { return std::uint32_t(v) & 0xFFFFFF; }

// A stored COLORREF (0x00BBGGRR) as the movie's 0x00RRGGBB.
std::uint32_t rgbOf(std::uint32_t colorref) {
    // Swaps the low and third bytes and drops the top byte, so 0x000000FF becomes 0x00FF0000. On
    // 24-bit values it is its own inverse, which lets the store side reuse it.
    return (colorref & 0xFF) << 16 | (colorref & 0xFF00) | (colorref >> 16 & 0xFF);
}

} // namespace

MovieOptions movieOptionsOf(const project::Project& project) {
    const project::PublishSettings& s = project.settings;
    const project::SettingsBlock& b = s.block;
    MovieOptions o;
    o.showPointer = b.mouseEffects1[0] != 0;
    o.pointerShadow = b.mouseEffects1[1] != 0;
    o.pointerHalo = b.mouseEffect2 != 0;
    o.showHiddenActivity = b.mouseEffect3 != 0;
    o.fadeInAtStart = b.flashEffects[0] != 0;
    o.zoomInAtStart = b.flashEffects[1] != 0;
    o.fadeOutAtEnd = b.flashEffects[2] != 0;
    o.zoomOutAtEnd = b.flashEffects[3] != 0;
    o.startButton = b.flashEffects[4] != 0;
    o.chapterList = b.flashEffects[5] != 0;
    // These two switches are bits of flashEffects2 rather than fields of the block; withBit on the
    // store side leaves the other bits there as they were.
    o.fadeBubbles = (s.flashEffects2 & kFadeBubblesBit) != 0;
    o.transparentUpdates = (s.flashEffects2 & kTransparentUpdatesBit) != 0;
    o.haloColour = colour(b.flashEffects[6]);
    o.clickFlash = b.flashEffects[7] != 0;
    o.background = colour(b.mixed[0]);
    o.informationBox = b.mixed[2] != 0;
    // A flash of no size shows nothing, a huge one is a damaged value.
    o.clickFlashSize = std::clamp(b.mixed[3], 1, 100);
    o.compress = b.flashOutput != 0;
    const int pageSize = s.htmlPage[kPageSize];
    o.pageSize = pageSize >= 0 && pageSize <= kCustomPageSize ? pageSize : 0; // else damaged: full size
    o.pageWidth = std::clamp(s.htmlPage[kPageWidth], 0, kLargestPage);
    o.pageHeight = std::clamp(s.htmlPage[kPageHeight], 0, kLargestPage);
    o.lockAspect = s.htmlPage[kLockAspect] != 0;
    // Only display size 4 takes the custom width and height, and only when both are positive.
    // Otherwise the output size keeps its MovieOptions default; size 4 with a width of 0 is one
    // such case.
    if (o.pageSize == kCustomPageSize && o.pageWidth > 0 && o.pageHeight > 0) {
        o.outputWidth = o.pageWidth;
        o.outputHeight = o.pageHeight;
    }
    // Rates above 120 read as 120. A rate of 0 stays 0 and means the default, which
    // effectiveFrameRate resolves.
    o.frameRate = std::clamp(s.flashEffects1, 0, 120);
    o.buttonColour = rgbOf(s.controlBarColours[2]); // stored as a colour reference
    o.bar = barOptionsOf(project);
    o.effectColour = rgbOf(project.defaults.effectColour);
    // Quality comes last: withQuality overwrites the colour count and JPEG quality, taking them
    // from the preset when one is chosen.
    return withQuality(o, qualityChoiceOf(project));
}

void storeMovieOptions(const MovieOptions& o, project::Project& project) {
    project::PublishSettings& s = project.settings;
    project::SettingsBlock& b = s.block;
    b.mouseEffects1[0] = o.showPointer;
    b.mouseEffects1[1] = o.pointerShadow;
    b.mouseEffect2 = o.pointerHalo;
    b.mouseEffect3 = o.showHiddenActivity;
    b.flashEffects[0] = o.fadeInAtStart;
    b.flashEffects[1] = o.zoomInAtStart;
    b.flashEffects[2] = o.fadeOutAtEnd;
    b.flashEffects[3] = o.zoomOutAtEnd;
    b.flashEffects[4] = o.startButton;
    b.flashEffects[5] = o.chapterList;
    s.flashEffects2 = withBit(s.flashEffects2, kFadeBubblesBit, o.fadeBubbles);
    s.flashEffects2 = withBit(s.flashEffects2, kTransparentUpdatesBit, o.transparentUpdates);
    b.flashEffects[6] = int(o.haloColour & 0xFFFFFF);
    b.flashEffects[7] = o.clickFlash;
    b.mixed[0] = int(o.background & 0xFFFFFF);
    b.mixed[2] = o.informationBox;
    b.mixed[3] = o.clickFlashSize;
    b.flashOutput = o.compress;
    s.htmlPage[kPageSize] = o.pageSize;
    s.htmlPage[kPageWidth] = o.pageWidth;
    s.htmlPage[kPageHeight] = o.pageHeight;
    s.htmlPage[kLockAspect] = o.lockAspect;
    s.flashEffects1 = o.frameRate;
    s.controlBarColours[2] = rgbOf(o.buttonColour); // the swap is its own inverse
    project.defaults.effectColour = rgbOf(o.effectColour); // the swap is its own inverse
    // The presets are kept when the values are theirs; anything else is a custom choice.
    if (o.jpegQuality == 50 && o.maximumColours == 8192) {
        b.mixed[4] = 1;
    } else if (o.jpegQuality == 90 && o.maximumColours == 0) {
        b.mixed[4] = 2;
    } else {
        b.mixed[4] = 0;
        s.flashEffects3[0] = o.maximumColours;
        s.flashEffects3[1] = o.jpegQuality;
    }
}

BarOptions barOptionsOf(const project::Project& project) {
    const project::PublishSettings& s = project.settings;
    BarOptions o;
    // Several bar switches are stored inverted, with 0 meaning shown, so a zeroed area gives the
    // classic bar. Styles outside 0..7 read as 0.
    o.showControlBar = s.block.controlBar[0] == 0;
    o.barStyle = s.block.controlBar[1] >= 0 && s.block.controlBar[1] <= 7 ? s.block.controlBar[1] : 0;
    o.showStopEnd = s.block.mixed[1] == 0;
    o.showTime = s.controlBar1[0] == 0;
    o.showVolume = s.controlBar1[1] != 0;
    o.showInfoButton = s.controlBar1[2] != 0;
    o.showFullScreen = s.controlBar2 != 0;
    BarColours colours{};
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = rgbOf(s.controlBarColours[i]);
    setBarColours(o, colours);
    return o;
}

void applyBarConfig(const AppConfig& config, BarOptions& o) {
    o.showTotalTime = config.showAllTime;
    o.largeControls = config.largeControls;
    o.barAbove = config.barAbove;
    o.allowKeyboardControl = config.allowKeyboardControl;
    o.continuePlaying = config.continuePlaying;
    o.secureLoad = config.secureLoad;
}

void storeBarOptions(const BarOptions& o, project::Project& project) {
    project::PublishSettings& s = project.settings;
    // The inverted switches are written back inverted, so reading and then storing a project
    // leaves each of these fields as 0 or 1.
    s.block.controlBar[0] = !o.showControlBar;
    s.block.controlBar[1] = barStyleOf(o);
    s.block.mixed[1] = !o.showStopEnd;
    s.controlBar1[0] = !o.showTime;
    s.controlBar1[1] = o.showVolume;
    s.controlBar1[2] = o.showInfoButton;
    s.controlBar2 = o.showFullScreen;
    const BarColours colours = barColoursOf(o);
    for (std::size_t i = 0; i < colours.size(); ++i) s.controlBarColours[i] = rgbOf(colours[i] & 0xFFFFFF);
}

QualityChoice qualityChoiceOf(const project::Project& project) {
    const project::PublishSettings& s = project.settings;
    QualityChoice c;
    const int preset = s.block.mixed[4];
    // Any preset other than 1 or 2 counts as custom. Colours clamp to 0..32768, and a quality such
    // as 150 or -1 reads as 90.
    c.preset = preset == 1 || preset == 2 ? preset : 0;
    c.maximumColours = std::clamp(s.flashEffects3[0], 0, 32768);
    c.jpegQuality = sensibleQuality(s.flashEffects3[1]);
    return c;
}

MovieOptions withQuality(MovieOptions o, const QualityChoice& c) {
    // A preset takes over both values, so the custom ones carried in the choice are ignored here
    // while they stay in the project.
    if (c.preset == 1 || c.preset == 2) return withPreset(o, c.preset);
    o.maximumColours = c.maximumColours;
    o.jpegQuality = c.jpegQuality;
    return o;
}

void storeQualityChoice(const QualityChoice& c, project::Project& project) {
    project::PublishSettings& s = project.settings;
    // Unlike storeMovieOptions, this always writes both custom values and keeps the preset as
    // chosen, without matching the values against preset pairs.
    s.block.mixed[4] = c.preset == 1 || c.preset == 2 ? c.preset : 0;
    s.flashEffects3[0] = c.maximumColours;
    s.flashEffects3[1] = c.jpegQuality;
}

int effectiveFrameRate(const MovieOptions& o) {
    // Any rate of 0 or below gives 20, so 0 becomes 20 and 30 stays 30.
    return o.frameRate > 0 ? o.frameRate : 20;
}

} // namespace tavlo::movie
