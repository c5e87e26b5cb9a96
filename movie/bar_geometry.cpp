/*
 * Lays out the player's control bar below the movie, in pixels. barGeometry derives row height,
 * button size, line width and a possible second row from the movie width, then places the slots,
 * track and thumb, time box and volume slider in that order. The slots use the margin, the thumb
 * and time box use the track's ends, and the volume slider depends on the volume button that only
 * the one-row layout places. A hidden bar or a video export returns before any box is placed.
 */
#include "movie/bar_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tavlo::movie {
namespace {

// Styles outside 0 to 7 fall back to 0.
constexpr int kLastStyle = 7;
constexpr int kStyledRowHeight = 29;
constexpr int kTopMargin = 3;
constexpr int kShortestTrack = 20;
constexpr int kTimeBoxGap = 6; // between the track's end and the time box
constexpr int kVolumeSliderWidth = 7;
// A track this far down leaves room above it for the volume slider; nearer the top it opens below.
constexpr int kVolumeAboveFrom = 89;

// A non-positive frame rate counts as 20, so the divisions below never divide by zero.
int rateOf(int frameRate) {
    return frameRate > 0 ? frameRate : 20;
}

BarBox box(int left, int top, int right, int bottom) {
    return {true, left, top, right, bottom};
}

// A button over the slot [from, to]: inset by the line width on both sides.
BarBox buttonIn(const BarGeometry& g, int from, int to, int top) {
    // With lineWidth 2, the slot 12 to 28 gives a box from 14 to 26.
    return box(from + g.lineWidth, top, to - g.lineWidth, top + g.buttonHeight + 1);
}

int rowTop(const BarGeometry& g) {
    return g.top + g.topMargin;
}

// The slots from go to start to go to end, counted in half buttons from the margin; in two rows
// they sit in the second row, 2 pixels higher.
void placeSlots(BarGeometry& g, const BarOptions& o) {
    const int top = g.secondRow > 0 ? rowTop(g) + g.secondRow - 2 : rowTop(g);
    // Margin 4 and buttonWidth 16 put half-button 1 at 12 and 3 at 28; play spans three halves.
    auto at = [&](int halves) { return g.margin + halves * g.buttonWidth / 2; };
    g.goToStart = buttonIn(g, at(1), at(3), top);
    g.back = buttonIn(g, at(3), at(5), top);
    g.play = buttonIn(g, at(5), at(8), top);
    if (o.showStopEnd) {
        g.stop = buttonIn(g, at(8), at(11), top);
        g.forward = buttonIn(g, at(11), at(13), top);
        g.goToEnd = buttonIn(g, at(13), at(15), top);
    } else {
        // Without stop and end, pause shares the play box and forward moves up.
        g.pause = g.play;
        g.forward = buttonIn(g, at(8), at(10), top);
    }
}

void keepTrackLongEnough(BarBox& track) {
    track.right = std::max(track.right, track.left + kShortestTrack);
}

// One row: buttons, track, then time display, volume, information and full-screen room.
void placeOneRow(BarGeometry& g, const BarOptions& o) {
    const int G = g.buttonWidth;
    const int timeWidth = g.timeWidth; // 0 without the time display
    const int rightItems = int(o.showVolume) + int(o.showInfoButton) + int(o.showFullScreen);

    // Margin 4 and G 16 start the track at 136; without stop and end it drops to 96, and the time
    // display takes 8 more.
    int left = 2 * (g.margin + 4 * G);
    if (!o.showStopEnd) left -= 5 * G / 2;
    if (o.showTime) left -= G / 2;
    const int rightRoom = rightItems > 0 ? 3 * G / 2 : G / 2 - g.lineWidth / 2;
    // Width 320, one right item and time width 32 give 320-4-8-24-32 = 252; each item past the
    // first takes one more button.
    int right = g.width - g.margin - G / 2 - rightRoom - timeWidth - G * std::max(0, rightItems - 1);
    g.track.left = left;
    g.track.right = right;
    keepTrackLongEnough(g.track);

    const int top = rowTop(g);
    int x = g.track.right + timeWidth + G / 2;
    if (o.showVolume) {
        g.volume = buttonIn(g, x, x + G, top);
        x += G;
    }
    if (o.showInfoButton) {
        g.information = buttonIn(g, x, x + G, top);
        x += G;
    }
    // The full-screen room is not inset by the line width.
    if (o.showFullScreen) g.fullScreen = box(x, top, x + G, top + g.buttonHeight + 1);
}

// Two rows: the track alone across the first row, with the information button at its end; the
// row has no room for the time display, the volume button or full-screen room.
void placeTwoRows(BarGeometry& g, const BarOptions& o) {
    const int G = g.buttonWidth;
    g.track.left = G / 2;
    // Half a button off each end, and one and a half more for the information button.
    g.track.right = g.width - G / 2 - (o.showInfoButton ? 3 * G / 2 : 0);
    keepTrackLongEnough(g.track);
    if (o.showInfoButton) {
        const int x = g.track.right + G / 2;
        g.information = buttonIn(g, x, x + G, rowTop(g));
    }
}

void placeTrackAndThumb(BarGeometry& g) {
    const int T = rowTop(g);
    g.track.present = true;
    // From a quarter to three quarters of the button height: buttonHeight 16 gives T+5 to T+12.
    g.track.top = T + g.buttonHeight / 4 + 1;
    g.track.bottom = T + 3 * g.buttonHeight / 4;

    const int length = g.track.right - g.track.left;
    // Track length 164 gives min(18, 12) = 12, so the thumb travels 150.
    g.thumbWidth = std::min((length + 20) / 10, 3 * g.buttonHeight / 4);
    g.thumbTravel = length - g.thumbWidth - 2;
    // Half the track's height further at each end, less a pixel.
    const int reach = std::max(0, (g.track.bottom - g.track.top) / 2 - 1);
    g.thumb = box(g.track.left + 2, g.track.top - reach, g.track.left + g.thumbWidth, g.track.bottom + reach);
}

void placeTimeBox(BarGeometry& g) {
    if (g.timeWidth == 0) return;
    const int below = g.style <= 2 ? 13 : 12;
    g.timeBox =
        box(g.track.right + kTimeBoxGap, g.track.top - 5, g.track.right + g.timeWidth, g.track.top + below);
}

void placeVolumeSlider(BarGeometry& g, const BarOptions& o) {
    if (!g.volume.present) return;
    const int itemsFromRight = 1 + int(o.showInfoButton) + int(o.showFullScreen);
    // Width 320, margin 4, lineWidth 2, G 16 and one item give 304.
    const int left = g.width - g.margin + g.lineWidth + (g.lineWidth - g.buttonWidth) * itemsFromRight;
    const int trackTop = g.track.top;
    // From track top 89 down, the 114-pixel slider opens above the track; nearer the top it opens
    // below.
    g.volumeAbove = trackTop >= kVolumeAboveFrom;
    g.volumeSlider = g.volumeAbove ? box(left, trackTop - 126, left + kVolumeSliderWidth, trackTop - 12)
                                   : box(left, trackTop + 19, left + kVolumeSliderWidth, trackTop + 133);
    const int thumbHeight = g.track.bottom - g.track.top + 2;
    // The thumb is two pixels taller than the track, 14 wide around left, centred 7 above the
    // slider's bottom.
    const int thumbTop = g.volumeSlider.bottom - 7 - thumbHeight / 2;
    g.volumeThumb = box(left - 7, thumbTop, left + 7, thumbTop + thumbHeight);
}

} // namespace

BarColours barColoursOf(const BarOptions& o) {
    // Both functions use the same six-colour order and must change together.
    return {o.symbolColour, o.borderColour, o.buttonColour, o.rolloverColour, o.pressedColour, o.panelColour};
}

void setBarColours(BarOptions& o, const BarColours& c) {
    o.symbolColour = c[0];
    o.borderColour = c[1];
    o.buttonColour = c[2];
    o.rolloverColour = c[3];
    o.pressedColour = c[4];
    o.panelColour = c[5];
}

int barStyleOf(const BarOptions& options) {
    return options.barStyle >= 0 && options.barStyle <= kLastStyle ? options.barStyle : 0;
}

int barRowHeight(const BarOptions& options, int width, bool videoExport) {
    if (!options.showControlBar || videoExport) return 0;
    if (barStyleOf(options) != 0) return kStyledRowHeight;
    // Width 320 gives 45, then 46, then 23 after the clamp.
    int h = width / 7;
    if (h % 2 != 0) ++h;
    return std::clamp(h, 13, 23);
}

int barButtonWidth(int rowHeight, int width) {
    // Row 23 gives 23+8-6 = 25, capped at an eighth of the width.
    return std::min(rowHeight + (rowHeight - 6) / 2 - 6, width / 8);
}

int barButtonHeight(int rowHeight, int buttonWidth) {
    return std::min(rowHeight - 6, buttonWidth);
}

int barLineWidth(int buttonWidth) {
    return buttonWidth < 5 ? 0 : 2;
}

int barSecondRow(int style, int width, int rowHeight, int buttonWidth) {
    // Only style 0, when fewer than ten buttons fit: width 100 with buttons of 12 gives 4 < 24.
    return style == 0 && width - 8 * buttonWidth < 2 * buttonWidth ? rowHeight : 0;
}

int movieBarHeight(int drawnHeight, bool largeControls, int contentHeight, int displayHeight) {
    const int shown = largeControls ? drawnHeight * 3 / 2 : drawnHeight;
    const int display = displayHeight > 0 ? displayHeight : contentHeight;
    if (display <= 0) return shown;
    // Drawn 23 with large controls is 34; content 480 shown at 960 halves it to 17.
    return int(std::int64_t(shown) * contentHeight / display);
}

int timeFormat(int totalFrames, int frameRate) {
    const int seconds = totalFrames / rateOf(frameRate);
    // Under 600 seconds format 1, under 3600 format 2, else 3.
    if (seconds < 600) return 1;
    return seconds < 3600 ? 2 : 3;
}

int timeDisplayWidth(int format, bool showTotalTime) {
    const int width = format == 1 ? 32 : format == 2 ? 43 : 50;
    if (!showTotalTime) return width;
    // With the total time shown: 72, 88 or 108.
    return format == 2 ? 2 * width + 2 : 2 * width + 8;
}

int seekStep(int totalFrames) {
    // A twentieth of the movie per seek, between 1 and 200 frames.
    return std::clamp(totalFrames / 20, 1, 200);
}

int frameSpan(int totalFrames) {
    return totalFrames < 2 ? 1 : totalFrames - 1;
}

BarGeometry barGeometry(const BarOptions& options, const BarMovie& movie) {
    BarGeometry g;
    g.style = barStyleOf(options);
    g.width = movie.width;
    g.top = movie.height;
    g.timeFormat = timeFormat(movie.totalFrames, movie.frameRate);
    g.step = seekStep(movie.totalFrames);
    g.frameSpan = frameSpan(movie.totalFrames);
    g.totalSeconds = int(std::lround(double(g.frameSpan) / rateOf(movie.frameRate)));

    g.height = barRowHeight(options, movie.width, movie.videoExport);
    if (g.height == 0) return g;
    g.buttonWidth = barButtonWidth(g.height, movie.width);
    g.buttonHeight = barButtonHeight(g.height, g.buttonWidth);
    g.lineWidth = barLineWidth(g.buttonWidth);
    g.topMargin = kTopMargin;
    g.secondRow = barSecondRow(g.style, movie.width, g.height, g.buttonWidth);
    // The second row lies below the first, so the movie keeps room for both.
    g.barHeight =
        movieBarHeight(g.height + g.secondRow, options.largeControls, movie.height, movie.displayHeight);

    if (g.secondRow > 0) {
        // In two rows the eight buttons are centred across the width.
        g.margin = (movie.width - 8 * g.buttonWidth) / 2;
        placeTwoRows(g, options);
    } else {
        g.margin = g.buttonWidth / 4;
        // Only one row has room for the time display.
        if (options.showTime) g.timeWidth = timeDisplayWidth(g.timeFormat, options.showTotalTime);
        placeOneRow(g, options);
    }
    placeSlots(g, options);
    placeTrackAndThumb(g);
    placeTimeBox(g);
    placeVolumeSlider(g, options);
    return g;
}

} // namespace tavlo::movie
