#pragma once
// The control bar's scripts: what its buttons, thumb and volume slider do, and the control clip's
// frames that keep the bar and the content in step (loading, chapter start, update, time display,
// the lock for outside content). All positions are frame numbers from 1 across the whole movie;
// the thumb and the time show position − 1. Numbers the player would otherwise compute on every
// pass (total, step, travel) are written as literals.
#include "swf/types.h"

#include <string>
#include <utility>
#include <vector>

namespace tavlo::movie {

struct BarScriptValues {
    int totalFrames = 1;     // the last position
    int frameSpan = 1;       // total − 1, never 0: what positions are divided by
    int step = 1;            // frames the back and forward buttons move
    double travel = 100;     // how far the thumb moves, in the _x property's units
    double loadingTravel = 100; // the loading strip's run, in the same units
    bool continuePlaying = false;
    bool keyboard = true; // buttons also answer keys
    int frameRate = 20;
    int timeFormat = 1;    // 1 m:ss, 2 mm:ss, 3 h:mm:ss
    bool showTotalTime = false;
    int totalSeconds = 0;
    int volumeTravel = 100; // the volume thumb's run, in _y units
    std::vector<int> movieStarts{0}; // global start frame of each content movie (0 for the main one)
    int segmentFrames = 4000;        // frames of each content movie after the first
};

// The `stopbutton` sprite's frame that holds the pause button.
inline constexpr int kPauseFrame = 4;

enum class BarButton { GoToStart, Back, Play, PlayShowingPause, Stop, Pause, Forward, GoToEnd, Volume, Information };

// A button's release script (the pause button's is meant for the `stopbutton` sprite).
std::vector<swf::Action> barButtonScript(BarButton button, const BarScriptValues& v);
// The key that also presses it (SWF key codes), 0 for none or without keyboard control.
int barButtonKey(BarButton button, bool keyboard);

std::vector<swf::Action> thumbPressScript(const BarScriptValues& v);
std::vector<swf::Action> thumbReleaseScript(const BarScriptValues& v);
std::vector<swf::Action> volumeThumbPressScript(const BarScriptValues& v);
std::vector<swf::Action> volumeThumbReleaseScript();
// The `volume_thumb` sprite's frames 0, 4 and 5: it reads the volume, loops while idle and sets
// the volume on every loop while dragged.
std::vector<swf::Action> volumeThumbShowScript(const BarScriptValues& v);
std::vector<swf::Action> volumeThumbIdleScript();
std::vector<swf::Action> volumeThumbSetScript(const BarScriptValues& v);
// The `stopbutton` sprite's frames: 2 and 6 go back to the hidden frame when nothing plays, 3 and
// 7 keep the pause button (frame 4) shown.
std::vector<swf::Action> pauseHiddenCheckScript();
std::vector<swf::Action> pauseShownScript();

// The control clip's frames.
std::vector<swf::Action> loadingScript(const BarScriptValues& v);
std::vector<swf::Action> chapterStartScript();
std::vector<swf::Action> updateScript(const BarScriptValues& v);
std::vector<swf::Action> timeDisplayScript(const BarScriptValues& v);
// The two lock frames; `firstLockFrame` is the index of the first.
std::pair<std::vector<swf::Action>, std::vector<swf::Action>> lockScripts(int firstLockFrame);

// The time display's first text and its total part (" / 1:05"), by format.
std::string initialTimeText(int format, bool showTotalTime);
std::string totalTimeText(int format, int totalSeconds);
// A literal as the scripts push it: an integer without a fraction, else up to 6 decimals.
std::string numberText(double value);

} // namespace tavlo::movie
