/*
 * Generates the bar's bytecode: button handlers, thumb and volume dragging, the loading bar,
 * chapter starts, the position update, the time text and the lock frames. `Script` chains
 * assembler calls, and `take` resolves the labels. Scripts share state through variables of the
 * /control clip. Buttons write `position` and raise `seek_flag`, optionally together with
 * `keep_playing`. `updateScript` leaves the thumb alone while a seek is pending or the thumb is
 * being dragged. Most button scripts tell-target the movie named by `playing_movie`, then return
 * to the bar with an empty target.
 */
#include "movie/bar_scripts.h"

#include "swf/assembler.h"
#include "swf/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavlo::movie {

namespace {

using swf::ActionCode;
using swf::pushString;
namespace op = swf::op;

// Property indices of GetProperty and SetProperty.
constexpr int kPropertyX = 0, kPropertyY = 1, kCurrentFrame = 4, kFramesLoaded = 12;
// Key codes of a button's key-press condition.
constexpr int kKeyLeft = 1, kKeyRight = 2, kKeyHome = 3, kKeyEnd = 4, kKeyDelete = 6, kKeySpace = 32;

class Script {
public:
    Script& set(const std::string& name, const std::string& value) {
        // SetVariable pops the value, then the name, so the name is pushed first.
        s_.add({pushString(name), pushString(value), ActionCode{op::SetVariable}});
        return *this;
    }
    Script& get(const std::string& name) {
        s_.add({pushString(name), ActionCode{op::GetVariable}});
        return *this;
    }
    Script& push(const std::string& value) {
        s_.add(pushString(value));
        return *this;
    }
    Script& code(std::uint8_t c) {
        s_.add(ActionCode{c});
        return *this;
    }
    Script& property(const std::string& target, int index) {
        // GetProperty pops the index, then the target; the index goes in as text.
        s_.add({pushString(target), pushString(std::to_string(index)), ActionCode{op::GetProperty}});
        return *this;
    }
    // Assigning from what the stack holds: push the name first, then the value, then this.
    Script& store() { return code(op::SetVariable); }
    Script& target(const std::string& t) {
        s_.add(swf::ActionSetTarget{t});
        return *this;
    }
    // A tell-target of the content movie that plays now (`prefix` + its path).
    Script& tellPlayingMovie(const std::string& prefix = "") {
        // With a prefix, the target string is the prefix joined to the prefixed path's
        // `playing_movie`, for example "../" + "../:playing_movie".
        if (prefix.empty()) {
            get("/control:playing_movie");
        } else {
            push(prefix).get(prefix + ":playing_movie").code(op::StringAdd);
        }
        // SetTarget2 pops the target string. The actions that follow go to that movie until
        // `target("")` is called.
        return code(op::SetTarget2);
    }
    Script& ifTrueTo(const std::string& label) {
        s_.ifTrueTo(label);
        return *this;
    }
    Script& jumpTo(const std::string& label) {
        s_.jumpTo(label);
        return *this;
    }
    Script& label(const std::string& name) {
        s_.label(name);
        return *this;
    }
    Script& add(swf::Action a) {
        s_.add(std::move(a));
        return *this;
    }
    // If assembly fails, for example because of an unresolved label, the handler gets no actions
    // at all.
    std::vector<swf::Action> take() const { return s_.assemble().value_or(std::vector<swf::Action>{}); }

private:
    swf::ScriptAssembler s_;
};

std::string total(const BarScriptValues& v) {
    // The last frame is never below 1, even for an empty movie.
    return std::to_string(std::max(1, v.totalFrames));
}

// The seek that every moving button ends with; the resume only when the viewer asked for it.
void seekAfterwards(Script& s, const BarScriptValues& v) {
    s.set("/control:seek_flag", "1");
    if (v.continuePlaying) s.set("/control:keep_playing", "1");
}

// Back and forward: a step, or the talk bubble before or after the position when one is flagged
// and lies on the right side of it (a flag can outlive its bubble).
std::vector<swf::Action> stepScript(const BarScriptValues& v, bool forward) {
    Script s;
    const std::string flag = forward ? "/control:next_flag" : "/control:prev_flag";
    const std::string pos = forward ? "/control:next_pos" : "/control:prev_pos";
    s.tellPlayingMovie();
    // The old position is kept in `was`, because `position` is overwritten next.
    s.push("/control:was").get("/control:position").store();
    // For example, was 50 with a step of 10 gives 60 going forward, or 40 going back.
    s.push("/control:position").get("/control:was").push(std::to_string(v.step)).code(forward ? op::Add : op::Subtract).store();
    s.get(flag).code(op::Not).ifTrueTo("bounds");
    // The flagged bubble is used only when it lies past `was` in the direction of the move.
    if (forward)
        s.get("/control:was").get(pos).code(op::Less); // was < next_pos
    else
        s.get(pos).get("/control:was").code(op::Less); // prev_pos < was
    s.code(op::Not).ifTrueTo("bounds");
    s.push("/control:position").get(pos).store();
    // Jumping to a bubble always resumes playback, whatever `continuePlaying` says.
    s.set("/control:keep_playing", "1");
    s.label("bounds");
    if (forward) {
        // Clamps to the end: with 100 frames, was 95 plus a step of 10 gives 105, which becomes
        // 100.
        s.get("/control:position").push(total(v)).code(op::Less).ifTrueTo("inside");
        s.set("/control:position", total(v));
    } else {
        // Going back, any position at or below 0 becomes frame 1.
        s.push("0").get("/control:position").code(op::Less).ifTrueTo("inside");
        s.set("/control:position", "1");
    }
    s.label("inside");
    seekAfterwards(s, v);
    s.target("");
    return s.take();
}

} // namespace

std::string numberText(double value) {
    // Whole values print without decimals. Others print six decimals with trailing zeros removed,
    // so 2.5 gives "2.5" and 100/3 gives "33.333333".
    if (std::abs(value - std::round(value)) < 1e-9) return std::to_string(std::llround(value));
    char b[64];
    std::snprintf(b, sizeof b, "%.6f", value);
    std::string t = b;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

std::vector<swf::Action> barButtonScript(BarButton button, const BarScriptValues& v) {
    Script s;
    switch (button) {
    case BarButton::GoToStart:
    case BarButton::GoToEnd:
        s.tellPlayingMovie();
        s.set("/control:position", button == BarButton::GoToStart ? "1" : total(v));
        // Going to the start or end only raises the seek flag; unlike stepping, it never sets
        // `keep_playing`.
        s.set("/control:seek_flag", "1");
        s.target("");
        break;
    case BarButton::Back:
        return stepScript(v, false);
    case BarButton::Forward:
        return stepScript(v, true);
    case BarButton::Play:
        s.tellPlayingMovie();
        // Toggles playback. When `playing` is set, it clears the flag and stops; otherwise it
        // jumps to "start", sets the flag and plays.
        s.get("/control:playing").code(op::Not).ifTrueTo("start");
        s.set("/control:playing", "0").code(op::Stop).jumpTo("told");
        s.label("start");
        s.set("/control:playing", "1").code(op::Play);
        s.label("told");
        s.target("");
        break;
    case BarButton::PlayShowingPause:
        s.tellPlayingMovie();
        s.set("/control:playing", "1").code(op::Play);
        s.target("");
        // Also sends the `stopbutton` clip to the pause frame, so the pause button shows once
        // playback starts.
        s.target("stopbutton").add(swf::ActionGotoFrame{kPauseFrame}).code(op::Play).target("");
        break;
    case BarButton::Stop:
        s.tellPlayingMovie();
        s.set("/control:playing", "0").code(op::Stop);
        s.target("");
        break;
    case BarButton::Pause:
        // One level deeper than the other buttons: the path goes up once more.
        s.tellPlayingMovie("../");
        s.set("/control:playing", "0").code(op::Stop);
        s.target("");
        // After stopping, the pause clip's own timeline goes back to frame 0.
        s.add(swf::ActionGotoFrame{0});
        break;
    case BarButton::Volume:
        s.target("volume_slide").code(op::Play).target("");
        break;
    case BarButton::Information:
        s.target("infobox").code(op::Play).target("");
        break;
    }
    return s.take();
}

int barButtonKey(BarButton button, bool keyboard) {
    // With keyboard control off, every button returns 0, meaning no key.
    if (!keyboard) return 0;
    switch (button) {
    case BarButton::GoToStart: return kKeyHome;
    case BarButton::GoToEnd: return kKeyEnd;
    case BarButton::Back: return kKeyLeft;
    case BarButton::Forward: return kKeyRight;
    case BarButton::Play:
    case BarButton::PlayShowingPause:
    case BarButton::Pause: return kKeySpace;
    case BarButton::Stop: return kKeyDelete;
    case BarButton::Volume:
    case BarButton::Information: return 0;
    }
    return 0;
}

std::vector<swf::Action> thumbPressScript(const BarScriptValues& v) {
    Script s;
    s.set("movethumb", "1");
    // StartDrag pops the target, lock-centre and constrain flag, then the rectangle.
    s.push("0").push("0").push(numberText(v.travel)).push("0").push("1").push("0").push("");
    s.code(op::StartDrag);
    return s.take();
}

std::vector<swf::Action> thumbReleaseScript(const BarScriptValues& v) {
    Script s;
    s.code(op::EndDrag);
    s.set("movethumb", "0");
    // Letting go of the thumb seeks to where it was dropped.
    seekAfterwards(s, v);
    return s.take();
}

std::vector<swf::Action> volumeThumbPressScript(const BarScriptValues& v) {
    Script s;
    s.set("movevol", "1");
    // This constraint reads x 0 to 0 and y −volumeTravel to 0, so the volume thumb moves only
    // upward from rest.
    s.push("0").push(std::to_string(-v.volumeTravel)).push("0").push("0").push("1").push("0").push("");
    s.code(op::StartDrag);
    return s.take();
}

std::vector<swf::Action> volumeThumbReleaseScript() {
    Script s;
    s.code(op::EndDrag);
    s.set("movevol", "0");
    return s.take();
}

std::vector<swf::Action> volumeThumbShowScript(const BarScriptValues& v) {
    Script s;
    // _y = −volume × units per pixel: the thumb stands as high as the volume.
    s.push("").push(std::to_string(kPropertyY)).push("0");
    s.push("0").push("../../../:GlobalSound").push("getVolume").code(op::CallMethod);
    s.push(numberText(100.0 / v.volumeTravel)).code(op::Divide);
    s.code(op::Subtract).code(op::SetProperty);
    return s.take();
}

std::vector<swf::Action> volumeThumbIdleScript() {
    Script s;
    // While the thumb is dragged, the clip stays on this frame; otherwise it goes to frame 1 and
    // plays.
    s.get("movevol").ifTrueTo("dragged");
    s.add(swf::ActionGotoFrame{1}).code(op::Play);
    s.label("dragged");
    return s.take();
}

std::vector<swf::Action> volumeThumbSetScript(const BarScriptValues& v) {
    Script s;
    // setVolume(−_y scaled to 0..100); CallMethod takes the arguments, their count, the object and
    // the method's name.
    s.push("0").property("", kPropertyY).code(op::Subtract);
    s.push(numberText(100.0 / v.volumeTravel)).code(op::Multiply);
    s.push("1").push("../../../:GlobalSound").code(op::GetVariable).push("setVolume").code(op::CallMethod);
    // Drops setVolume's return value from the stack.
    s.code(op::Pop);
    s.add(swf::ActionGotoFrame{1}).code(op::Play);
    return s.take();
}

std::vector<swf::Action> pauseHiddenCheckScript() {
    Script s;
    // Stays while the parent's `playing` flag is set; otherwise the clip returns to frame 0.
    s.get("../:playing").ifTrueTo("playing");
    s.add(swf::ActionGotoFrame{0}).code(op::Play);
    s.label("playing");
    return s.take();
}

std::vector<swf::Action> pauseShownScript() {
    Script s;
    s.add(swf::ActionGotoFrame{kPauseFrame}).code(op::Play);
    return s.take();
}

std::vector<swf::Action> loadingScript(const BarScriptValues& v) {
    Script s;
    // The divisor is never 0, even for a one-frame movie.
    const int span = std::max(1, v.totalFrames - 1);
    // f: the last frame that has arrived. The main timeline's frames after its own content hold one
    // further content movie each, so each such frame loaded brings a whole movie's frames.
    s.push("loaded").property("../", kFramesLoaded).store();
    s.push("f").get("loaded").push("1").code(op::Subtract).store();
    if (v.movieStarts.size() > 1) {
        const std::string first = std::to_string(v.movieStarts[1]);
        // The extra calculation runs only when more frames than the second movie's start have
        // loaded. For example, with a start of 5, 100 frames per segment and 7 loaded, f = 5 + 2 ×
        // 100 = 205, capped at span.
        s.push(first).get("loaded").code(op::Less).code(op::Not).ifTrueTo("known"); // loaded ≤ first
        s.push("f").push(first).get("loaded").push(first).code(op::Subtract);
        s.push(std::to_string(v.segmentFrames)).code(op::Multiply).code(op::Add).store();
        s.get("f").push(std::to_string(span)).code(op::Less).ifTrueTo("known");
        s.set("f", std::to_string(span));
        s.label("known");
    }
    s.push("loading").push(std::to_string(kPropertyX));
    // The loading bar's _x is f × travel ÷ span. For example, f 150, travel 200 and span 300 give
    // 100.
    s.get("f").push(numberText(v.loadingTravel)).code(op::Multiply).push(std::to_string(span)).code(op::Divide);
    s.code(op::SetProperty);
    return s.take();
}

std::vector<swf::Action> chapterStartScript() {
    Script s;
    // A page or the chapter list names a variable holding the frame to start at; anything but a
    // positive number there is ignored.
    s.target("../");
    // An empty `start` means no chapter has been requested.
    s.get("start").code(op::StringLength).code(op::Not).ifTrueTo("done");
    // `start` holds a variable name, so a second GetVariable reads the frame stored under that
    // name.
    s.push("/control:start_at").get("start").code(op::GetVariable).store();
    // Clearing `start` makes each request seek only once.
    s.set("start", "");
    // Only a start frame above 0 goes on to seek and resume playback.
    s.push("0").get("/control:start_at").code(op::Less).code(op::Not).ifTrueTo("done");
    s.push("/control:position").get("/control:start_at").store();
    s.set("/control:keep_playing", "1");
    s.set("/control:seek_flag", "1");
    s.label("done");
    s.target("");
    return s.take();
}

std::vector<swf::Action> updateScript(const BarScriptValues& v) {
    Script s;
    s.get("thumb:movethumb").ifTrueTo("done");
    s.get("seek_flag").ifTrueTo("done");
    // `position` is the playing movie's current frame plus the frame it starts at.
    s.push("position").get("playing_movie").push(std::to_string(kCurrentFrame)).code(op::GetProperty);
    s.get("start_frame").code(op::Add).store();
    s.push("thumb").push(std::to_string(kPropertyX));
    s.get("position").push("1").code(op::Subtract).push(numberText(v.travel)).code(op::Multiply);
    // For example, position 34, travel 300 and frameSpan 99 give _x = 33 × 300 ÷ 99 = 100.
    s.push(std::to_string(std::max(1, v.frameSpan))).code(op::Divide).code(op::SetProperty);
    s.label("done");
    return s.take();
}

std::string totalTimeText(int format, int totalSeconds) {
    char b[64];
    // For example, 3725 seconds in format 3 gives " / 1:02:05". Formats 1 and 2 give " / 62:05",
    // with the minutes unpadded and the hours folded into them.
    const int h = totalSeconds / 3600, m = totalSeconds / 60 % 60, sec = totalSeconds % 60;
    if (format == 3)
        std::snprintf(b, sizeof b, " / %d:%2.2d:%2.2d", h, m, sec);
    else
        std::snprintf(b, sizeof b, " / %d:%2.2d", totalSeconds / 60, sec);
    return b;
}

std::string initialTimeText(int format, bool showTotalTime) {
    const std::string zero = format == 1 ? "0:00" : format == 2 ? "00:00" : "0:00:00";
    return showTotalTime ? zero + " / " + zero : zero;
}

std::vector<swf::Action> timeDisplayScript(const BarScriptValues& v) {
    Script s;
    const std::string fps = std::to_string(v.frameRate > 0 ? v.frameRate : 20);
    // Position 1301 at 20 frames per second gives 65 seconds, which later becomes 1 minute and 5
    // seconds, shown as "01:05" in format 2.
    s.push("seconds").get("position").push("1").code(op::Subtract).push(fps).code(op::Divide);
    s.code(op::ToInteger).store();
    s.push("hours").get("seconds").push("3600").code(op::Divide).code(op::ToInteger).store();
    s.push("seconds").get("seconds").get("hours").push("3600").code(op::Multiply).code(op::Subtract).store();
    s.push("minutes").get("seconds").push("60").code(op::Divide).code(op::ToInteger).store();
    s.push("seconds").get("seconds").get("minutes").push("60").code(op::Multiply).code(op::Subtract).store();
    // The text is put together in `t`, one piece at a time.
    if (v.timeFormat == 3)
        s.push("t").get("hours").push(":").code(op::StringAdd).store();
    else
        s.set("t", "");
    if (v.timeFormat >= 2) {
        // In formats 2 and 3, minutes of 9 or less get a leading zero.
        s.push("9").get("minutes").code(op::Less).ifTrueTo("minutes");
        s.push("t").get("t").push("0").code(op::StringAdd).store();
        s.label("minutes");
    }
    s.push("t").get("t").get("minutes").code(op::StringAdd).push(":").code(op::StringAdd).store();
    s.push("9").get("seconds").code(op::Less).ifTrueTo("seconds");
    s.push("t").get("t").push("0").code(op::StringAdd).store();
    s.label("seconds");
    // The text goes into `playtime`, with the precomputed total appended when `showTotalTime` is
    // set.
    s.push("playtime").get("t").get("seconds").code(op::StringAdd);
    if (v.showTotalTime) s.push(totalTimeText(v.timeFormat, v.totalSeconds)).code(op::StringAdd);
    s.store();
    return s.take();
}

std::pair<std::vector<swf::Action>, std::vector<swf::Action>> lockScripts(int firstLockFrame) {
    Script first;
    // The first lock frame loops back to frame 0 unless `locked` is set.
    first.get("locked").ifTrueTo("held");
    first.add(swf::ActionGotoFrame{0}).code(op::Play);
    first.label("held");

    Script second;
    second.set("/control:playing", "0");
    second.tellPlayingMovie();
    // GetProperty reads the locked movie's frames loaded, and Less tests 2 < that count. The movie
    // stays stopped until at least three frames have arrived.
    second.push("2").get("/control:locked_movie").push(std::to_string(kFramesLoaded)).code(op::GetProperty);
    second.code(op::Less).ifTrueTo("arrived");
    second.code(op::Stop).target("").jumpTo("again");
    second.label("arrived");
    second.set("/control:playing", "1").code(op::Play).target("");
    // Once the movie has arrived, `locked` is cleared, so the jump below lets the first lock frame
    // send playback back to frame 0.
    second.set("locked", "0");
    second.label("again");
    second.add(swf::ActionGotoFrame{std::uint16_t(firstLockFrame)}).code(op::Play);
    return {first.take(), second.take()};
}

} // namespace tavlo::movie
