/*
 * Works out how long a frame stays on screen, in hundredths of a second. computedDisplayTime takes
 * the longest of reading, recorded and sound time, lets speech replace that for a frame without
 * text, and zeroes it for a hotspot that stops the movie. recomputeDisplayTime stores the result
 * with an undo record. parseDisplayTime and displayTimeText convert between the value and its
 * text, and updateStartTimes refreshes movie times.
 */
#include "editor/display_time.h"

#include "project/movie_walk.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavlo::editor {

ReadingSettings readingSettingsOf(const AppConfig& config) {
    return {config.delayScale, config.delayMinimum};
}

// Skips line breaks and the low halves of surrogate pairs, so a pair counts once. Text made only
// of blanks counts 0, while otherwise blanks count too, e.g. "Hi there" gives 8.
int visibleTextLength(const project::FrameNode& f) {
    if (!f.data.bubblePlainText) return 0;
    int n = 0;
    bool seen = false;
    for (char16_t c : *f.data.bubblePlainText) {
        if (c == u'\r' || c == u'\n') continue;
        if (c >= 0xDC00 && c <= 0xDFFF) continue; // second half of a pair: one character
        if (c != u' ' && c != u'\t' && c != u'\u3000' && c != u'\u00A0') seen = true;
        ++n;
    }
    return seen ? n : 0;
}

// Each character is worth 11 minus one per 80 characters, never under 5: 40 chars give 440, 400
// give 2400, and 800 give 4000. The product is scaled and truncated, then raised to the minimum
// only when there is text.
int readingTime(int n, const ReadingSettings& settings) {
    const long long chars = n;
    const long long base = chars * std::max<long long>(11 - chars / 80, 5);
    double d = std::trunc(double(base) * settings.readingSpeed);
    if (!(d >= 0)) d = 0; // a negative or broken factor reads in no time
    if (d < settings.minimumDisplayTime && n > 0) d = settings.minimumDisplayTime;
    return int(std::min<double>(d, INT32_MAX));
}

bool hotspotStopsMovie(const project::Frame& f) {
    return f.hotspotOn && !f.hotspotIgnoreClick && !f.hotspotShowUntil;
}

namespace {

bool playsSound(const project::FrameNode& f) {
    return f.frame.soundPlay && f.data.soundFile && !f.data.soundFile->empty();
}

// The next multiple of 5 above the speech length in hundredths (counting a started one).
int speechTime(int milliseconds) {
    // For 1234 ms, k is 124 and the result is 125. An exact multiple still moves up: 1190 ms gives
    // k=120 and 125.
    const int k = milliseconds / 10 + 1;
    return k + 5 - k % 5;
}

} // namespace

int computedDisplayTime(const project::Project&, const project::FrameNode& f, const ReadingSettings& settings,
                        SoundLength soundLength, SpeechLength speechLength) {
    const project::Frame& r = f.frame;
    const int n = visibleTextLength(f);
    int d = readingTime(n, settings);
    d = std::max(d, r.recordedTime);
    if (playsSound(f)) d = std::max(d, r.soundLength);
    // Speech is considered only without visible text or a synced sound. It then replaces the time
    // so far instead of maximising it, and a negative length leaves d unchanged.
    if (playsSound(f) && r.syncSoundStart) {
        const int length = soundLength ? soundLength(*f.data.soundFile) : r.soundLength;
        d = std::max(d, length);
    } else if (n == 0 && speechLength && f.data.speechText && !f.data.speechText->empty()) {
        // Speech comes with the sound engine; the caller passes how long the text takes to say.
        const int ms = speechLength(*f.data.speechText);
        if (ms >= 0) d = speechTime(ms);
    }
    if (hotspotStopsMovie(r)) d = 0;
    return d;
}

FrameEditUndo recomputeDisplayTime(const project::Project& project, project::FrameNode& f,
                                   const ReadingSettings& settings, bool automatic, SoundLength soundLength,
                                   SpeechLength speechLength) {
    FrameEditUndo u;
    u.frame = &f;
    u.record = f.frame;
    u.snapshot = f.data.snapshot;
    // In automatic mode a time the user set is kept and the undo reports no change. Automatic
    // passes never consult the speech callback.
    if (automatic && f.frame.displayTimeSet) return u;
    const int d = computedDisplayTime(project, f, settings, std::move(soundLength),
                                      automatic ? SpeechLength{} : std::move(speechLength));
    f.frame.displayTime = d;
    f.frame.displayTimeSet = 0;
    // changed is true only when the new time or the cleared set flag differs from the saved
    // record.
    u.changed = std::memcmp(&u.record, &f.frame, sizeof f.frame) != 0;
    return u;
}

std::string displayTimeText(int hundredths) {
    return hundredths == 0 ? "停止" : std::to_string(hundredths);
}

// Trims surrounding blanks, then accepts only plain digits, so "+5", "-1" and "1.5" fail. The
// check in the loop stops at the first digit that passes kMaxTypedDisplayTime, so long inputs
// cannot overflow.
std::optional<int> parseDisplayTime(const std::string& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t b = 0, e = text.size();
    while (b < e && blank(text[b])) ++b;
    while (e > b && blank(text[e - 1])) --e;
    const std::string t = text.substr(b, e - b);
    if (t == "停止") return 0;
    if (t.empty()) return std::nullopt;
    long long v = 0;
    for (char c : t) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
        if (v > kMaxTypedDisplayTime) return std::nullopt;
    }
    return int(v);
}

void updateStartTimes(project::Project& project, double playbackSpeed) {
    // A zero, negative or NaN speed falls back to 1.0 before the walk divides time by it.
    if (!(playbackSpeed > 0)) playbackSpeed = 1.0;
    const auto& row = project.frames();
    const std::vector<int> times = project::movieTimesOf(project, row, playbackSpeed);
    for (std::size_t i = 0; i < row.size(); ++i) row[i]->frame.movieTime = times[i];
}

} // namespace tavlo::editor
