#pragma once
// The player control bar's options and where its parts go: the bar's height and the room the movie
// keeps for it, the button sizes, the one- and two-row layouts, the seek track and its thumb, the
// time display and the volume slider. All lengths are pixels of the captured movie; whoever writes
// the bar multiplies them by `twipsPerPixel` (geometry.h). Kept apart from the drawing so the bar,
// the movie builder and the tests read the same numbers.
#include <array>
#include <cstdint>

namespace tavlo::movie {

// The bar's choices, defaulting to a new project's bar. Colours are 0x00RRGGBB (the project keeps
// them as colour references, blue in the high byte); the defaults are the "Tavlo" scheme.
struct BarOptions {
    bool showControlBar = true;              // "显示控制"
    bool showInfoButton = false;             // "显示信息": the information button and its box
    bool showTime = true;                    // "时间"
    bool showVolume = false;                 // "音量": the volume button and its slider
    bool showStopEnd = true;                 // "停止/结束": a stop and a go-to-end button of their own
    bool showFullScreen = false;             // "全屏": room at the right end for a full-screen button
    bool showTotalTime = false;              // the time display also shows the whole duration
    int barStyle = 0;                        // "经典" 0 … "Vista Glass" 7; read through barStyleOf
    std::uint32_t symbolColour = 0x646464;   // "符号": glyphs and the time text
    std::uint32_t borderColour = 0x000000;   // "边框": outlines
    std::uint32_t buttonColour = 0xFFFFC2;   // "按钮": buttons at rest, the track, the time box
    std::uint32_t rolloverColour = 0x8080FF; // "移过": a button under the mouse
    std::uint32_t pressedColour = 0x5A5AFF;  // "按下": a button held down
    std::uint32_t panelColour = 0xE1E1E1;    // "面板": the bar's background
    bool largeControls = false;              // "大控件": the bar is shown half as tall again
    bool barAbove = false;                   // "控制栏在上方": the bar above the content
    bool allowKeyboardControl = true;        // "allow_keyboard_control=": buttons also answer keys
    bool continuePlaying = false;            // "continue_playing=": play on after a seek
    bool secureLoad = false;                 // "secure_load=": loading outside content holds playback
    bool operator==(const BarOptions&) const = default;
};

// The six bar colours, 0x00RRGGBB, in the order symbol, border, button, rollover, pressed, panel
// (the order the project stores them in and the schemes list them in).
using BarColours = std::array<std::uint32_t, 6>;
BarColours barColoursOf(const BarOptions& options);
void setBarColours(BarOptions& options, const BarColours& colours);

// The movie the bar is laid out for.
struct BarMovie {
    int width = 0;  // content width W
    int height = 0; // content height; the bar's top edge
    // Height of the size the movie is shown at (video, custom or canvas size); 0 is the content
    // height.
    int displayHeight = 0;
    bool videoExport = false;
    int totalFrames = 0;
    int frameRate = 20; // 0 reads as the default 20
};

// One part of the bar: its edges (right and bottom as drawn) and whether this bar has it.
struct BarBox {
    bool present = false;
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const BarBox&) const = default;
};

struct BarGeometry {
    int style = 0;        // barStyleOf the options
    int width = 0;        // W
    int top = 0;          // the bar's top edge: the bottom of the content
    int height = 0;       // H, the drawn height of a row; 0 without a bar
    int secondRow = 0;    // R: a narrow classic bar puts its buttons in a second row this high
    int barHeight = 0;    // the movie pixels kept under the content for the bar
    int buttonHeight = 0; // BH
    int buttonWidth = 0;  // G
    int lineWidth = 0;    // L: button outlines, 0 on buttons too small for them
    int topMargin = 0;    // 3 with a bar
    int margin = 0;       // M: left of the first slot (the row's free space halved in two rows)

    // Buttons. Without stop/end the pause button lies over the play button.
    BarBox goToStart, back, play, stop, pause, forward, goToEnd, volume, information;
    BarBox fullScreen; // the room kept, its whole slot

    BarBox track;
    BarBox thumb;        // at the track's start
    int thumbWidth = 0;  // what the thumb's travel leaves out
    int thumbTravel = 0; // how far the thumb moves along the track

    int timeFormat = 1; // 1 m:ss, 2 mm:ss, 3 h:mm:ss (by the movie's length, bar or not)
    int timeWidth = 0;  // room the time display takes after the track
    BarBox timeBox;

    BarBox volumeSlider, volumeThumb;
    bool volumeAbove = false; // the slider opens above the track (else below it)

    // For the bar's scripts, bar or not.
    int step = 1;         // frames the back and forward buttons move
    int frameSpan = 1;    // total frames − 1, what frame positions are divided by; never 0
    int totalSeconds = 0; // the duration the time display shows as the total
};

int barStyleOf(const BarOptions& options);
// H: 0 without a bar or in a video export.
int barRowHeight(const BarOptions& options, int width, bool videoExport);
int barButtonWidth(int rowHeight, int width);
int barButtonHeight(int rowHeight, int buttonWidth);
int barLineWidth(int buttonWidth);
int barSecondRow(int style, int width, int rowHeight, int buttonWidth);
// The room under the content for a bar `drawnHeight` high, in movie pixels.
int movieBarHeight(int drawnHeight, bool largeControls, int contentHeight, int displayHeight);
int timeFormat(int totalFrames, int frameRate);
int timeDisplayWidth(int format, bool showTotalTime);
int seekStep(int totalFrames);
int frameSpan(int totalFrames);

BarGeometry barGeometry(const BarOptions& options, const BarMovie& movie);

} // namespace tavlo::movie
