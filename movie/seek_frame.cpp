#include "movie/seek_frame.h"

#include "movie/segments.h"
#include "swf/assembler.h"
#include "swf/script.h"

#include <algorithm>

namespace tavlo::movie {

namespace {

using swf::ActionCode;
using swf::pushString;
namespace op = swf::op;

// Content movies a group of the seek chain holds: small enough for a group to be skipped with one
// 16-bit branch.
constexpr int kSeekGroup = 64;

// name = value, both pushed as texts.
void setVariable(swf::ScriptAssembler& s, const std::string& name, const std::string& value) {
    s.add({pushString(name), pushString(value), ActionCode{op::SetVariable}});
}

} // namespace

std::vector<swf::Action> seekScript(const std::vector<int>& movieStarts, const std::string& spanText,
                                    const std::string& travelText) {
    swf::ScriptAssembler s;
    const int last = int(movieStarts.size()) - 1;
    // 1, 2, 3: a dragged thumb sets the position; otherwise only a raised seek flag moves. With
    // content movies the way out is the first group's exit, whose chain of jumps reaches the end.
    s.add({pushString("thumb:movethumb"), ActionCode{op::GetVariable}});
    s.ifTrueTo("thumb");
    s.add({pushString("seek_flag"), ActionCode{op::GetVariable}, ActionCode{op::Not}});
    s.ifTrueTo(last >= 1 ? "leave0" : "end");
    setVariable(s, "seek_flag", "0");
    s.jumpTo("stop");
    // 4. The position where the thumb stands: its start is frame 1, its far end the last frame.
    s.label("thumb");
    s.add({pushString("position"), pushString(spanText), pushString("thumb"), pushString("0"),
           ActionCode{op::GetProperty}, ActionCode{op::Multiply}, pushString(travelText), ActionCode{op::Divide},
           ActionCode{op::ToInteger}, pushString("1"), ActionCode{op::Add}, ActionCode{op::SetVariable}});
    // 5. The content movie playing now stops.
    s.label("stop");
    s.add({pushString("playing_movie"), ActionCode{op::GetVariable}, ActionCode{op::SetTarget2}});
    setVariable(s, "/control:playing", "0");
    s.add({ActionCode{op::Stop}, swf::ActionSetTarget{""}});
    // 6. A frame in content movie n (from the last): the main timeline shows that movie's clip, and
    // the movie goes to its line. Positions count from 1, a movie's start from 0. The movies go in
    // groups, each skipped whole when the position lies before it, and a found movie leaves
    // through a chain of jumps, one a group, so no branch reaches beyond 16 bits however many
    // movies there are.
    auto before = [&](int n) { // pushes "position < start of movie n" (as a frame from 1)
        s.add({pushString("position"), ActionCode{op::GetVariable},
               pushString(std::to_string(movieStarts[std::size_t(n)] + 1)), ActionCode{op::Less}});
    };
    for (int top = last, group = 0; top >= 1; top -= kSeekGroup, ++group) {
        const int bottom = std::max(1, top - kSeekGroup + 1);
        const std::string skip = "skip" + std::to_string(group), leave = "leave" + std::to_string(group);
        before(bottom);
        s.ifTrueTo(skip);
        for (int n = top; n >= bottom; --n) {
            const std::string start = std::to_string(movieStarts[std::size_t(n)]);
            const std::string next = "below" + std::to_string(n);
            before(n);
            s.ifTrueTo(next);
            setVariable(s, "playing_movie", segmentName("../movie%5.5d", n));
            setVariable(s, "start_frame", start);
            s.add({swf::ActionSetTarget{"../"}, pushString(std::to_string(movieStarts[1] + n)),
                   swf::ActionGotoFrame2{false}, swf::ActionSetTarget{""}});
            s.add({pushString(segmentName("line%5.5d", n)), pushString("position"), ActionCode{op::GetVariable},
                   pushString(start), ActionCode{op::Subtract}, ActionCode{op::ToInteger},
                   ActionCode{op::SetVariable}});
            setVariable(s, segmentName("flag%5.5d", n), "1");
            s.jumpTo(leave);
            s.label(next);
        }
        s.label(leave);
        s.jumpTo(top - kSeekGroup >= 1 ? "leave" + std::to_string(group + 1) : "end");
        s.label(skip);
    }
    // 7. A frame of the main timeline: it goes there, and plays on when the action asked to.
    setVariable(s, "playing_movie", "../");
    setVariable(s, "start_frame", "0");
    s.add({swf::ActionSetTarget{"../"}, pushString("/control:position"), ActionCode{op::GetVariable},
           swf::ActionGotoFrame2{false}});
    setVariable(s, "/control:playing", "0");
    s.add({pushString("/control:keep_playing"), ActionCode{op::GetVariable}, ActionCode{op::Not}});
    s.ifTrueTo("told");
    s.add(ActionCode{op::Play});
    setVariable(s, "/control:keep_playing", "0");
    setVariable(s, "/control:playing", "1");
    s.label("told");
    s.add(swf::ActionSetTarget{""});
    s.label("end");
    return s.assemble().value_or(std::vector<swf::Action>{});
}

void writeSeekFrame(swf::SwfMovie& clip, int frame, const std::vector<int>& movieStarts,
                    const std::string& spanText, const std::string& travelText) {
    swf::SwfFrame& f = clip.frame(frame);
    for (swf::Action& a : seekScript(movieStarts, spanText, travelText)) f.addAction(std::move(a));
    f.closeActions();
}

} // namespace tavlo::movie
