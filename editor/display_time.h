#pragma once
// Display times of frames: the time "计算" works out from the bubble text, the frame's recording and
// its sound; the text of the display-time box and what may be typed into it; the start time of
// every frame of the current row.
#include "core/app_config.h"
#include "editor/frame_commands.h"
#include "project/project.h"

#include <functional>
#include <optional>
#include <string>

namespace tavlo::editor {

// How long a bubble is read: a factor on the reading time and its least value (hundredths), the
// advanced options "延迟比例:" and "延迟最小:".
struct ReadingSettings {
    double readingSpeed = 1.0;
    int minimumDisplayTime = 0;
};

ReadingSettings readingSettingsOf(const AppConfig& config);

// Length of a sound file in hundredths of a second, a started hundredth counting as a whole one;
// a negative value when the file cannot be read.
using SoundLength = std::function<int(const std::string& path)>;
// Speaks a text into a temporary sound file and returns its length in milliseconds (negative on
// failure). Only "计算" speaks; an automatic recomputation never does.
using SpeechLength = std::function<int(const std::u16string& text)>;

// Characters of the bubble text the viewer reads: code points of the plain text without its line
// breaks; 0 when the frame shows no bubble or the text is only blanks.
int visibleTextLength(const project::FrameNode& f);

// The reading time of n characters: n × max(11 − n/80, 5) × the factor (truncated), at least the
// minimum when n > 0.
int readingTime(int n, const ReadingSettings& settings);

// Whether the frame's hotspot holds the movie until the viewer clicks it: the hotspot is on, a click
// on it is not ignored and it is not shown on to a later frame.
bool hotspotStopsMovie(const project::Frame& f);

// The display time "计算" gives a frame (hundredths; 0 = stop): the reading time of its text,
// never shorter than the frame was recorded or its sound lasts; 0 for a frame whose hotspot stops
// the movie. `soundLength` measures a sound synchronised to the frame (empty: the length stored
// with the frame). `speechLength`, given only by "计算", times a frame without text by its
// alternate speech text.
int computedDisplayTime(const project::Project& project, const project::FrameNode& f,
                        const ReadingSettings& settings, SoundLength soundLength = {},
                        SpeechLength speechLength = {});

// "计算" (automatic = false) and the recomputation after a text change (automatic = true): sets the
// computed time and clears the flag that it was typed. An automatic recomputation leaves a typed
// time alone. Unchanged frames report changed = false.
FrameEditUndo recomputeDisplayTime(const project::Project& project, project::FrameNode& f,
                                   const ReadingSettings& settings, bool automatic,
                                   SoundLength soundLength = {}, SpeechLength speechLength = {});

// The largest time the box takes.
inline constexpr int kMaxTypedDisplayTime = 999999;

// What the display-time box shows: "停止" for 0, else the hundredths.
std::string displayTimeText(int hundredths);
// A typed display time: 0..999999 or "停止" (0), blanks around it allowed; anything else is
// refused (the box beeps and shows the old value).
std::optional<int> parseDisplayTime(const std::string& text);

// Writes the start time (`movieTime`) of every frame of the current row; a speed of 0 or less
// plays at normal speed.
void updateStartTimes(project::Project& project, double playbackSpeed);

} // namespace tavlo::editor
