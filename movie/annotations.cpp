#include "movie/annotations.h"

#include "editor/bubble_motion.h"
#include "render/bubble_layout.h"
#include "swf/clip.h"

#include <algorithm>

namespace tavlo::movie {

namespace {

using swf::SetVariableStep;

// A bubble with an entrance or exit of its own shows at rest at once; one a hotspot shows on hover
// builds up whenever it appears.
bool ownAnimation(const project::FrameNode& node) {
    const auto& a = node.data.bubbleAnimation;
    return node.frame.bubbleAnimated && a && (editor::hasEntranceEffect(*a) || editor::hasExitEffect(*a));
}

bool hasText(const render::BubbleLayout& layout) {
    return std::any_of(layout.lines.begin(), layout.lines.end(), [](const QString& l) { return !l.isEmpty(); });
}

// A seek to global SWF frame `swfFrame`: the control clip takes frame numbers from 1.
void addSeek(swf::SwfButton& button, int swfFrame, int key) {
    button.addStep(SetVariableStep("/control:position", swfFrame + 1), 6, key);
    button.addStep(SetVariableStep("/control:seek_flag", "1"), 6, key);
    button.addStep(SetVariableStep("/control:keep_playing", "1"), 6, key);
}

} // namespace

void Annotations::frameLink(int frame, int swfFrame, std::string url, std::string target) {
    AnnotationEvent e;
    e.frame = frame;
    e.swfFrame = swfFrame;
    e.link = true;
    e.url = std::move(url);
    e.urlTarget = std::move(target);
    events_.push_back(std::move(e));
}

void Annotations::frameGoTo(int frame, int swfFrame, int target) {
    AnnotationEvent e;
    e.frame = frame;
    e.swfFrame = swfFrame;
    e.target = target;
    events_.push_back(std::move(e));
}

void Annotations::bubble(const project::FrameNode& node, int frame, int swfFrame, swf::SwfMovie& timeline) {
    if (!render::showsBubble(node)) return;
    const project::Frame& f = node.frame;
    const render::BubbleLayout layout = render::layoutBubble(project_, node, render::CanvasScale{});
    if (!hasText(layout)) return;
    BubbleSpriteRequest r;
    r.twipsPerPixel = settings_.twipsPerPixel;
    r.scaleX = settings_.scaleX;
    r.scaleY = settings_.scaleY;
    r.fade = settings_.fadeBubbles && !(ownAnimation(node) && !f.bubbleOnHover);
    r.password = f.bubbleAdvanced != 0;
    r.continueOnEnter = f.bubbleContinueOnEnter != 0;
    r.navigation = settings_.navigation && f.bubbleNavigation != 0;
    const project::LogFont& font = node.data.bubbleFont ? *node.data.bubbleFont : project_.defaults.bubbleFont;

    AnnotationEvent e;
    e.kind = AnnotationEvent::Kind::Bubble;
    e.frame = frame;
    e.swfFrame = swfFrame;
    const int n = project_.frameCount();
    e.showUntil = f.bubbleShowUntil ? clampedFrameNumber(f.bubbleShowUntilFrame, n) : 0;
    e.end = e.showUntil > 0 ? e.showUntil + 1 : frame + 2;
    e.previousBubble = previousBubble_;
    bodies_.push_back(std::make_unique<swf::SwfMovie>(ctx_));
    e.body = bodies_.back().get();
    e.body->frameRate = settings_.frameRate;
    e.bubble = std::make_unique<BubbleSprite>(
        buildBubbleSprite(ctx_, *e.body, layout, fonts_.fontFor(font, timeline), r));
    previousBubble_ = swfFrame;
    events_.push_back(std::move(e));
}

void Annotations::place(const FramePositions& at) {
    for (AnnotationEvent& e : events_) {
        switch (e.kind) {
        case AnnotationEvent::Kind::FrameAction:
            placeFrameAction(e, at);
            break;
        case AnnotationEvent::Kind::Bubble:
            placeBubble(e, at);
            break;
        case AnnotationEvent::Kind::Hotspot:
            break;
        }
    }
}

void Annotations::placeFrameAction(const AnnotationEvent& e, const FramePositions& at) {
    swf::SwfFrame& f = frameAt(e.swfFrame);
    if (e.link) {
        f.addStep(swf::GetUrlStep(e.url, e.urlTarget, 0));
    } else if (e.target > 0) {
        f.addStep(SetVariableStep("/control:position", at.start[std::size_t(e.target)] + 1));
        f.addStep(SetVariableStep("/control:seek_flag", "1"));
        f.addStep(SetVariableStep("/control:keep_playing", "1"));
        f.addStep(swf::StopStep());
    } else {
        f.addStep(SetVariableStep("/control:playing", "0"));
        f.addStep(swf::StopStep());
    }
    f.closeActions();
}

// The sprite at rest from the frame it was built at until the start of its end frame (when that
// lies in the same timeline; a later segment replaces the whole timeline anyway).
void Annotations::placeBubble(AnnotationEvent& e, const FramePositions& at) {
    const int b = e.swfFrame;
    Segment& segment = segments_.holding(b);
    auto clip = std::make_unique<swf::SwfTransformClip>(ctx_, *e.body, "tb" + std::to_string(b));
    clip->depth = kBubbleShapeDepth;
    Segments::localFrame(segment, b).place(*clip);
    const int g = annotationEndFrame(at.start, at.emitted, e.end, b, at.movieEnd);
    const bool removed = g < at.movieEnd && &segments_.holding(g) == &segment;
    if (removed) Segments::localFrame(segment, g).remove(*clip);
    clips_.push_back(std::move(clip));
    if (e.bubble->forward || e.bubble->back) wireNavigation(e, at, b, removed ? g : -1);
}

// The arrows seek to the bubble's end and to the bubble before; the control bar learns both ends.
void Annotations::wireNavigation(AnnotationEvent& e, const FramePositions& at, int b, int g) {
    Segment& segment = segments_.holding(b);
    const int last = std::max(b, at.movieEnd - 1);
    int forwardTo = g >= 0 ? g : last;
    if (e.showUntil > 0 && at.emitted[std::size_t(e.showUntil)])
        forwardTo = std::max(b + 1, at.start[std::size_t(e.showUntil)]);
    forwardTo = std::min(forwardTo, last);
    auto show = [&](swf::SwfButton& button) {
        Segments::localFrame(segment, b).place(button);
        if (g >= 0) Segments::localFrame(segment, g).remove(button);
    };
    if (e.bubble->forward) {
        addSeek(*e.bubble->forward, forwardTo, 2);
        show(*e.bubble->forward);
    }
    if (e.bubble->back && e.previousBubble >= 0) {
        addSeek(*e.bubble->back, e.previousBubble, 1);
        show(*e.bubble->back);
    }
    auto flag = [&](int frame, const char* position, int value, const char* flagName) {
        swf::SwfFrame& f = frameAt(frame);
        f.addStep(SetVariableStep(position, value));
        f.addStep(SetVariableStep(flagName, "1"));
        f.closeActions();
    };
    flag(b, "/control:prev_pos", e.previousBubble >= 0 ? e.previousBubble + 1 : 0, "/control:prev_flag");
    if (e.previousBubble >= 0) flag(e.previousBubble, "/control:next_pos", b + 1, "/control:next_flag");
    if (g >= 0) flag(g, "/control:prev_pos", b + 1, "/control:prev_flag");
}

} // namespace tavlo::movie
