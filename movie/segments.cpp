/*
 * Builds the parts of a movie split into a main timeline and segment timelines. It provides name
 * and number texts for scripts, the test for when a new segment is due, the lookup of the segment
 * holding a global frame, the scripts written at each split and, after the last segment, each
 * segment's placement in the main timeline with a watcher clip. add must get ascending starts,
 * since holding searches by start. handOver runs before the caller adds the new segment.
 * placeInMain uses segments_[1].start as the main timeline's frame count, showing segment k at
 * main frame segments_[1].start + k − 1, the frame handOver's goto also aims at.
 */
#include "movie/segments.h"

#include "swf/assembler.h"
#include "swf/script.h"

#include <algorithm>
#include <cstdio>

namespace tavlo::movie {

using swf::SetPropertyStep;
using swf::SetVariableStep;

std::string formatFloat(double v) {
    char b[64];
    // %f writes six decimals, so 100 becomes "100.000000".
    std::snprintf(b, sizeof b, "%f", v);
    return b;
}

std::string segmentName(const char* pattern, int k) {
    char b[64];
    // The buffer holds 63 characters, so a longer result is cut short.
    std::snprintf(b, sizeof b, pattern, k);
    return b;
}

bool segmentDue(int swfFrame, int segments) {
    // With M main frames and S segment frames, frame M gives pastMain = S and S / S = 1 > 0, so
    // the first segment is due at M; the second needs pastMain / S > 1, from M + S on.
    const int pastMain = swfFrame - (kMainTimelineFrames - kSegmentFrames);
    return pastMain / kSegmentFrames > segments - 1;
}

void Segments::add(std::unique_ptr<swf::SwfMovie> timeline, int start) {
    Segment s;
    s.timeline = std::move(timeline);
    s.start = start;
    segments_.push_back(std::move(s));
}

Segment& Segments::holding(int global) {
    // upper_bound finds the first segment starting after global, and the one before it holds the
    // frame: with starts 0, 500 and 900, frame 700 gives the one at 500. global must not lie
    // before the first start.
    auto seg = std::upper_bound(segments_.begin(), segments_.end(), global,
                                [](int g, const Segment& s) { return g < s.start; });
    return *(seg - 1);
}

void Segments::handOver(int swfFrame, const ControlScale& scale) {
    // The caller adds the new segment after this call, so the current count is its index.
    const int k = int(segments_.size()); // the new segment's number
    const int last = swfFrame - 1;
    Segment& old = current();
    swf::SwfFrame& end = localFrame(old, last);
    // The old timeline is the main one, so no goto is needed: its next frame is where placeInMain
    // shows segment 1. There the control clip takes the output scale, moves up by offsetY, and the
    // main timeline stops.
    if (k == 1) {
        end.addStep(SetVariableStep("/control:playing_movie", "../movie00001"));
        end.addStep(SetVariableStep("/control:start_frame", swfFrame));
        end.closeActions();
        swf::SwfFrame& next = localFrame(old, swfFrame);
        next.addStep(SetPropertyStep("control", kXScale, formatFloat(scale.x)));
        next.addStep(SetPropertyStep("control", kYScale, formatFloat(scale.y)));
        next.addStep(SetPropertyStep("control", kX, "0"));
        next.addStep(SetPropertyStep("control", kY, formatFloat(-scale.offsetY)));
        next.addStep(swf::StopStep());
        next.closeActions();
    } else {
        // A segment's last frame sends the main timeline to segment k's frame, then stops the
        // segment itself once the target is reset.
        end.addStep(SetVariableStep("/control:playing_movie", segmentName("../movie%5.5d", k)));
        end.addStep(SetVariableStep("/control:start_frame", swfFrame));
        end.addStep(swf::SetTargetStep("../"));
        // The main-timeline frame that holds the next segment's clip.
        end.addStep(swf::GotoFrameStep(std::uint16_t(segments_[1].start + k - 1)));
        end.addStep(swf::SetTargetStep(""));
        end.addStep(swf::StopStep());
        end.closeActions();
    }
    // The old shapes are removed in the frame after the last, and the list is emptied so nothing
    // removes them twice.
    swf::SwfFrame& after = localFrame(old, swfFrame);
    for (ShownRegion& r : old.shown) after.remove(*r.shape);
    old.shown.clear();
}

void Segments::placeInMain(const ControlScale& scale) {
    if (segments_.size() < 2) return;
    swf::SwfMovie& main = *segments_[0].timeline;
    const int mainFrames = segments_[1].start;
    for (std::size_t k = 1; k < segments_.size(); ++k) {
        // One main frame per segment, in segment order.
        const int at = mainFrames + int(k) - 1;
        // The hand-over clips are all made before the timeline that holds them is placed, so
        // that none is missing from the movie; they live in the main timeline, which stays.
        watchBodies_.push_back(std::make_unique<swf::SwfMovie>(ctx_));
        swf::SwfMovie& watchBody = *watchBodies_.back();
        {
            const std::string flag = segmentName("/control:flag%5.5d", int(k));
            const std::string line = segmentName("/control:line%5.5d", int(k));
            // When the flag is set: clear it and move the segment to its line.
            swf::ScriptAssembler script;
            // Jumps to done unless the flag reads "1", compared as text.
            script.add({swf::pushString(flag), swf::ActionCode{swf::op::GetVariable}, swf::pushString("1"),
                        swf::ActionCode{0x13}, // StringEquals
                        swf::ActionCode{swf::op::Not}});
            script.ifTrueTo("done");
            // The flag is cleared before the jump, so each request moves the segment once.
            script.add({swf::pushString(flag), swf::pushString("0"), swf::ActionCode{swf::op::SetVariable},
                        swf::ActionSetTarget{segmentName("/movie%5.5d", int(k))}, swf::pushString(line),
                        swf::ActionCode{swf::op::GetVariable}, swf::ActionGotoFrame2{true},
                        swf::ActionSetTarget{""}});
            script.label("done");
            if (auto actions = script.assemble()) // a fixed script of a few dozen bytes: it always fits
                for (swf::Action& a : *actions) watchBody.frame(0).addAction(std::move(a));
            watchBody.frame(0).closeActions();
            // A second frame that goes back to the first keeps the watch running.
            watchBody.frame(1).addStep(swf::GotoFrameStep(0));
            watchBody.frame(1).addStep(swf::PlayStep());
            watchBody.frame(1).closeActions();
        }
        clips_.push_back(std::make_unique<swf::SwfClip>(ctx_, watchBody, segmentName("controlgoto%5.5d", int(k))));
        swf::SwfClip& watch = *clips_.back();
        watch.depth = kControlDepth;
        main.frame(0).place(watch);

        clips_.push_back(
            std::make_unique<swf::SwfClip>(ctx_, *segments_[k].timeline, segmentName("movie%5.5d", int(k))));
        swf::SwfClip& clip = *clips_.back();
        // Every segment clip takes this one depth, so each is removed in the next main frame; only
        // the last stays.
        clip.depth = kSegmentClipDepth;
        swf::SwfFrame& f = main.frame(at);
        f.place(clip);
        // The main timeline moves to its resting offset at 100%, the control clip takes the output
        // scale, and the main timeline stops while the segment clip plays.
        f.addStep(SetPropertyStep("", kX, formatFloat(scale.offsetX)));
        f.addStep(SetPropertyStep("", kY, formatFloat(scale.offsetY)));
        f.addStep(SetPropertyStep("", kXScale, "100"));
        f.addStep(SetPropertyStep("", kYScale, "100"));
        f.addStep(SetPropertyStep("control", kXScale, formatFloat(scale.x)));
        f.addStep(SetPropertyStep("control", kYScale, formatFloat(scale.y)));
        f.addStep(swf::StopStep());
        f.closeActions();
        if (k + 1 < segments_.size()) main.frame(at + 1).remove(clip);
    }
}

void Segments::clear() {
    segments_.clear();
    clips_.clear();
    watchBodies_.clear();
}

} // namespace tavlo::movie
