/*
 * Records frame actions, talk bubbles and hotspots as AnnotationEvents while the frames are
 * walked, building each bubble's and hotspot's sprite into a movie body of its own. place() then
 * walks the events in recorded order and uses FramePositions to turn project frame numbers into
 * SWF frames, writing control steps into frames and placing and removing sprites across segments.
 * Seeks go through the /control: variables, with positions counted from 1. previousBubble_ and
 * bubbleFrame_ carry the last built bubble forward, so a frame's bubble() must come before its
 * hotspot() for the hover bubble to be found.
 */
#include "movie/annotations.h"

#include "editor/bubble_motion.h"
#include "project/link_policy.h"
#include "project/text_convert.h"
#include "render/bubble_layout.h"
#include "swf/clip.h"

#include <algorithm>
#include <cmath>

namespace tavlo::movie {

namespace {

using swf::SetVariableStep;

// A bubble with an entrance or exit of its own comes and goes by it instead of building up.
bool ownAnimation(const project::FrameNode& node) {
    const auto& a = node.data.bubbleAnimation;
    // All three must hold: the frame's animated flag, a stored animation, and an entrance or exit
    // effect; an animation with neither effect leaves the bubble to build up like any other.
    return node.frame.bubbleAnimated && a && (editor::hasEntranceEffect(*a) || editor::hasExitEffect(*a));
}

bool hasText(const render::BubbleLayout& layout) {
    // A layout with no lines, or only blank ones, makes bubble() record nothing.
    return std::any_of(layout.lines.begin(), layout.lines.end(), [](const QString& l) { return !l.isEmpty(); });
}

// A seek to global SWF frame `swfFrame`: the control clip takes frame numbers from 1.
void addSeek(swf::SwfButton& button, int swfFrame, int key) {
    // The position is one above the frame, so SWF frame 0 seeks to 1; all three steps share the
    // same condition and key.
    button.addStep(SetVariableStep("/control:position", swfFrame + 1), 6, key);
    button.addStep(SetVariableStep("/control:seek_flag", "1"), 6, key);
    button.addStep(SetVariableStep("/control:keep_playing", "1"), 6, key);
}

} // namespace

// The kind is left at its default; placeFrameAction tests the link before any target, so a link
// event never seeks.
void Annotations::frameLink(int frame, int swfFrame, std::string url, std::string target) {
    AnnotationEvent e;
    e.frame = frame;
    e.swfFrame = swfFrame;
    e.link = true;
    e.url = std::move(url);
    e.urlTarget = std::move(target);
    events_.push_back(std::move(e));
}

// A target of 0 makes placeFrameAction stop playback instead of seeking.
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
    // Neither early return touches previousBubble_ or bubbleFrame_, so the back arrow and a hover
    // bubble still point at the last bubble actually built.
    if (!hasText(layout)) return;
    BubbleSpriteRequest r;
    r.twipsPerPixel = settings_.twipsPerPixel;
    r.scaleX = settings_.scaleX;
    r.scaleY = settings_.scaleY;
    // An entrance or exit counts only when the bubble does not wait for hover, and fading is off
    // whenever it counts, so the two never combine.
    const bool animated = ownAnimation(node) && !f.bubbleOnHover;
    r.fade = settings_.fadeBubbles && !animated;
    r.password = f.bubbleAdvanced != 0;
    r.continueOnEnter = f.bubbleContinueOnEnter != 0;
    r.navigation = settings_.navigation && f.bubbleNavigation != 0;
    r.waitForHover = f.bubbleOnHover && f.hotspotOn; // the hotspot plays it
    const project::LogFont& font = node.data.bubbleFont ? *node.data.bubbleFont : project_.defaults.bubbleFont;

    AnnotationEvent e;
    e.kind = AnnotationEvent::Kind::Bubble;
    e.frame = frame;
    e.swfFrame = swfFrame;
    const int n = project_.frameCount();
    // A show-until frame is clamped to the project's n frames; 0 means no limit.
    e.showUntil = f.bubbleShowUntil ? clampedFrameNumber(f.bubbleShowUntilFrame, n) : 0;
    // end counts from 1 while frame counts from 0: frame 4 without a limit ends at 6, the next
    // frame; a limit of 9 ends at 10.
    e.end = e.showUntil > 0 ? e.showUntil + 1 : frame + 2;
    // The SWF frame of the last bubble built, -1 before the first; wireNavigation uses it for the
    // back arrow and the control flags.
    e.previousBubble = previousBubble_;
    // A pointer into the node's data, so that data must stay alive until place() runs.
    if (animated) e.animation = &*node.data.bubbleAnimation;
    // hitRect gives left, top, width and height; outer keeps the right and bottom edges instead.
    e.outer = Rect{layout.hitRect.left(), layout.hitRect.top(), layout.hitRect.left() + layout.hitRect.width(),
                   layout.hitRect.top() + layout.hitRect.height()};
    // bodies_ holds unique_ptrs, so e.body stays valid as more bodies are added.
    bodies_.push_back(std::make_unique<swf::SwfMovie>(ctx_));
    e.body = bodies_.back().get();
    e.body->frameRate = settings_.frameRate;
    e.bubble = std::make_unique<BubbleSprite>(
        buildBubbleSprite(ctx_, *e.body, layout, fonts_.fontFor(font, timeline), r));
    // Set only after this event took the old value, so the next bubble and this frame's hotspot
    // see this one.
    previousBubble_ = swfFrame;
    bubbleFrame_ = frame;
    events_.push_back(std::move(e));
}

void Annotations::hotspot(const project::FrameNode& node, int frame, int swfFrame, int local,
                          const project::PixelBuffer& picture) {
    const project::Frame& f = node.frame;
    if (!f.hotspotOn) return;
    const int n = project_.frameCount();
    AnnotationEvent e;
    e.kind = AnnotationEvent::Kind::Hotspot;
    e.frame = frame;
    e.swfFrame = swfFrame;
    const int until = f.hotspotShowUntil ? clampedFrameNumber(f.hotspotShowUntilFrame, n) : 0;
    // Ends as a bubble does: at the frame after the show-until frame, or at the next frame.
    e.end = until > 0 ? until + 1 : frame + 2;
    e.jump = !f.hotspotIgnoreClick;
    // An explicit go-to frame wins; otherwise a click goes to the end frame, and implicitTarget
    // marks the case without a limit, where that is simply the next frame.
    if (f.hotspotGoTo) {
        e.target = clampedFrameNumber(f.hotspotGoToFrame, n);
    } else {
        e.target = e.end;
        e.implicitTarget = until == 0;
    }
    // With n frames, the last frame (index n-1) without a limit has end n+1, so its target becomes
    // 0.
    if (e.target > n) e.target = 0; // past the last frame: the movie ends there
    e.animateOnHover = f.hotspotAnimateOnHover != 0;
    e.overText = f.hotspotOverText != 0;
    e.name = "hot" + std::to_string(local);
    // Only a bubble built for this same frame plays on hover; the name matches the one placeBubble
    // gives that bubble's clip from its SWF frame.
    if (f.bubbleOnHover && bubbleFrame_ == frame) e.hoverBubble = "tb" + std::to_string(previousBubble_);
    // A link needs the link flag, clicks not ignored and a non-empty URL; a URL allowedMovieLink
    // refuses becomes a warning numbered from 1.
    if (f.hotspotLink && !f.hotspotIgnoreClick && node.data.hotspotUrl && !node.data.hotspotUrl->empty()) {
        const std::string url = project::storedTextAsUtf8(*node.data.hotspotUrl);
        if (project::allowedMovieLink(url)) {
            e.link = true;
            e.url = url;
            e.urlTarget = project::storedTextAsUtf8(node.data.hotspotTarget.value_or(""));
        } else {
            warnings_.push_back("frame " + std::to_string(frame + 1) + ": the hotspot link \"" + url +
                                "\" is left out: " + project::refusedLinkText(url));
        }
    }

    // The rectangle in output pixels (right and bottom are exclusive in the file), kept on the frame.
    const int w = settings_.contentWidth, h = settings_.contentHeight;
    // Scaled, truncated and clamped into the content; right and bottom drop 1 first to become the
    // last covered pixel: scaleX 1.5 and a right edge of 100 give 148.
    auto across = [&](int v) { return std::clamp(int(std::trunc(v * settings_.scaleX)), 0, w - 1); };
    auto down = [&](int v) { return std::clamp(int(std::trunc(v * settings_.scaleY)), 0, h - 1); };
    HotspotSpriteRequest r;
    r.x0 = across(f.hotspotRect[0]);
    r.y0 = down(f.hotspotRect[1]);
    r.x1 = across(f.hotspotRect[2] - 1);
    r.y1 = down(f.hotspotRect[3] - 1);
    r.style = f.hotspotStyle;
    r.colour = f.hotspotColour;
    r.thickness = f.hotspotThickness;
    r.transparency = f.hotspotTransparency;
    r.rippleFixed = f.hotspotRippleFixed != 0;
    r.contentWidth = w;
    r.contentHeight = h;
    r.twipsPerPixel = settings_.twipsPerPixel;
    r.frameRate = settings_.frameRate;
    r.msPerFrame = settings_.msPerFrame;
    r.framePixels = &picture;
    r.mediaPath = node.data.hotspotMedia.value_or("");
    r.mediaTransparency = f.hotspotMediaTransparency;
    r.fadeIn = f.hotspotFadeIn;
    r.fadeOut = f.hotspotFadeOut;
    r.mediaScaleX = f.hotspotMediaScale[0];
    r.mediaScaleY = f.hotspotMediaScale[1];
    r.animateOnHover = e.animateOnHover;
    r.secureLoad = settings_.secureLoad;
    r.name = e.name;
    bodies_.push_back(std::make_unique<swf::SwfMovie>(ctx_));
    e.body = bodies_.back().get();
    e.body->frameRate = settings_.frameRate;
    e.hotspot = std::make_unique<HotspotSprite>(buildHotspotSprite(ctx_, *e.body, r));
    // The end frame plays a fade-out only when the sprite has one and is not driven by hover.
    e.fadesOut = e.hotspot->fadeOutStart >= 0 && !e.animateOnHover;
    for (const std::string& text : e.hotspot->warnings)
        warnings_.push_back("frame " + std::to_string(frame + 1) + ": " + text);
    // An outside movie used by several hotspots is listed once.
    for (const std::string& movie : e.hotspot->outsideMovies)
        if (std::find(outsideMovies_.begin(), outsideMovies_.end(), movie) == outsideMovies_.end())
            outsideMovies_.push_back(movie);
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
            placeHotspot(e, at);
            break;
        }
    }
}

void Annotations::placeFrameAction(const AnnotationEvent& e, const FramePositions& at) {
    swf::SwfFrame& f = frameAt(e.swfFrame);
    if (e.link) {
        f.addStep(swf::GetUrlStep(e.url, e.urlTarget, 0));
    } else if (e.target > 0) {
        // at.start is indexed by frame number from 1, and the control position counts from 1,
        // hence the +1.
        f.addStep(SetVariableStep("/control:position", at.start[std::size_t(e.target)] + 1));
        f.addStep(SetVariableStep("/control:seek_flag", "1"));
        f.addStep(SetVariableStep("/control:keep_playing", "1"));
        f.addStep(swf::StopStep());
    } else {
        // Target 0: playing is cleared and the timeline stops, ending the movie here.
        f.addStep(SetVariableStep("/control:playing", "0"));
        f.addStep(swf::StopStep());
    }
    f.closeActions();
}

// The sprite enters (when it has an entrance of its own), stays at rest until the start of its end
// frame, across segment splits, and leaves there.
void Annotations::placeBubble(AnnotationEvent& e, const FramePositions& at) {
    const int d = e.swfFrame;
    Segment& segment = segments_.holding(d);
    // The first SWF frame past d's segment, so the entrance never runs into the next segment.
    const int end = segmentEnd(segment, at.movieEnd);
    const bool enters = e.animation && editor::hasEntranceEffect(*e.animation);
    // b is where the sprite comes to rest: the frame after the last entrance step, held at end-1
    // to stay in the segment; without an entrance it is d.
    const int b = enters ? std::min(animate(e, segment, d, end, true), end - 1) : d;
    swf::SwfTransformClip& clip = bubbleClip(e, "tb" + std::to_string(d));
    clip.depth = kBubbleShapeDepth;
    if (enters) {
        // At rest after the entrance: a reverse fade leaves it as it ended.
        const editor::MovieSize movie{project_.frameWidth, project_.frameHeight};
        // 10 * entranceDuration is the elapsed value of animate's last step, so the resting sprite
        // keeps the entrance's final opacity.
        const auto s = editor::entranceState(*e.animation, 10.0 * e.animation->entranceDuration, e.outer, movie);
        if (s.opacity < 1.0) clip.setColourTransform(256, 256, 256, int(s.opacity * 256), 0, 0, 0, 0);
    }
    // g is the SWF frame where the bubble goes; it equals movieEnd when the bubble stays to the
    // end.
    const int g = annotationEndFrame(at.start, at.emitted, e.end, b, at.movieEnd);
    showUntil(clip, b, g, at.movieEnd);
    const bool removed = g < at.movieEnd;
    // The exit plays only when the bubble is taken away, inside the segment holding g.
    if (removed && e.animation && editor::hasExitEffect(*e.animation)) {
        Segment& last = segments_.holding(g);
        animate(e, last, g, segmentEnd(last, at.movieEnd), false);
    }
    // -1 tells wireNavigation the bubble stays to the end.
    if (e.bubble->forward || e.bubble->back) wireNavigation(e, at, b, removed ? g : -1);
}

int Annotations::animate(AnnotationEvent& e, Segment& segment, int from, int end, bool entrance) {
    const project::BubbleAnimation& a = *e.animation;
    const int duration = entrance ? a.entranceDuration : a.exitDuration;
    const int transition = entrance ? a.entranceTransition : a.exitTransition;
    // Frame rate 20 and duration 50 give 10 frames, a step of 0.1 and elapsed values 50, 100 up to
    // 500.
    const double frames = settings_.frameRate * duration / 100.0;
    // A zero duration places nothing and returns from, so the sprite rests at once.
    if (frames <= 0) return from;
    const double step = 1.0 / frames;
    // Frame rate 20 with transition 10 gives hold 2, so a step placed at frame f is removed at
    // f+3.
    const int hold = std::max(0, transition * settings_.frameRate / 100);
    const editor::MovieSize movie{project_.frameWidth, project_.frameHeight};
    const double twipsX = settings_.twipsPerPixel * settings_.scaleX, twipsY = settings_.twipsPerPixel * settings_.scaleY;
    int j = 1;
    // The 1e-9 keeps the final step when rounding puts j * step a hair above 1.
    for (; j * step <= 1.0 + 1e-9 && from + j - 1 < end; ++j) {
        const double elapsed = j * step * 10.0 * duration;
        const editor::BubbleMotionState s = entrance ? editor::entranceState(a, elapsed, e.outer, movie)
                                                     : editor::exitState(a, elapsed, e.outer, movie);
        swf::SwfTransformClip& clip = bubbleClip(e, "");
        clip.depth = kBubbleMotionDepth;
        // Zoom becomes SWF fixed point (65536 is 1.0); offsets become twips scaled to the output.
        clip.scale(int(std::lround(s.zoom * 65536)), int(std::lround(s.zoom * 65536)));
        clip.move(int(std::lround(s.offsetX * twipsX)), int(std::lround(s.offsetY * twipsY)));
        if (s.opacity < 1.0) clip.setColourTransform(256, 256, 256, int(s.opacity * 256), 0, 0, 0, 0);
        Segments::localFrame(segment, from + j - 1).place(clip);
        // A removal at or past the segment's end is skipped.
        if (from + j + hold < end) Segments::localFrame(segment, from + j + hold).remove(clip);
    }
    // j is one past the last step: ten steps from d return d+10, which may equal end.
    return from + j - 1;
}

swf::SwfTransformClip& Annotations::bubbleClip(AnnotationEvent& e, const std::string& name) {
    auto clip = std::make_unique<swf::SwfTransformClip>(ctx_, *e.body, name);
    swf::SwfTransformClip& ref = *clip;
    // The first clip defines the sprite; later ones copy its character id and count as defined, so
    // the character is written once. clips_ owns every clip.
    if (!e.firstClip) {
        e.firstClip = &ref;
    } else {
        // Defined by the first placement: later ones only place the same character.
        ref.characterId = e.firstClip->characterId;
        ref.defined = true;
    }
    clips_.push_back(std::move(clip));
    return ref;
}

// The arrows seek to the bubble's end and to the bubble before; the control bar learns both ends.
void Annotations::wireNavigation(AnnotationEvent& e, const FramePositions& at, int b, int g) {
    // The movie's last SWF frame, never before b.
    const int last = std::max(b, at.movieEnd - 1);
    int forwardTo = g >= 0 ? g : last;
    // An emitted show-until frame moves the forward target to its start, at least one past b, then
    // clamped to last.
    if (e.showUntil > 0 && at.emitted[std::size_t(e.showUntil)])
        forwardTo = std::max(b + 1, at.start[std::size_t(e.showUntil)]);
    forwardTo = std::min(forwardTo, last);
    auto show = [&](swf::SwfButton& button) { showUntil(button, b, g >= 0 ? g : at.movieEnd, at.movieEnd); };
    if (e.bubble->forward) {
        addSeek(*e.bubble->forward, forwardTo, 2);
        show(*e.bubble->forward);
    }
    // The back arrow needs an earlier bubble to seek to.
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
    // Previous bubble at 10, this one at 40, removal at 70: frame 40 gets prev_pos 11, frame 10
    // gets next_pos 41, frame 70 gets prev_pos 41.
    flag(b, "/control:prev_pos", e.previousBubble >= 0 ? e.previousBubble + 1 : 0, "/control:prev_flag");
    if (e.previousBubble >= 0) flag(e.previousBubble, "/control:next_pos", b + 1, "/control:next_flag");
    if (g >= 0) flag(g, "/control:prev_pos", b + 1, "/control:prev_flag");
}

// The sprite from its frame until the start of its end frame (a picture's fade-out plays from
// there first), with the button over it when a click or hover does anything.
void Annotations::placeHotspot(AnnotationEvent& e, const FramePositions& at) {
    const int b = e.swfFrame;
    auto clip = std::make_unique<swf::SwfClip>(ctx_, *e.body, e.name);
    clip->depth = e.overText ? kHotspotOverTextDepth : kHotspotDepth;
    swf::SwfButton& button = *e.hotspot->button;
    const bool wired = wireHotspotButton(e, at);
    // The button takes the sprite's depth and is shown only when wireHotspotButton gave it steps.
    button.depth = clip->depth;
    const int g = annotationEndFrame(at.start, at.emitted, e.end, b, at.movieEnd);
    int gone = g;
    // When the hotspot goes before the movie ends and has a fade-out, its end frame sends the
    // sprite to the fade-out frame and plays it, then resets the target.
    if (g < at.movieEnd && e.fadesOut) {
        Segment& fading = segments_.holding(g);
        swf::SwfFrame& f = Segments::localFrame(fading, g);
        f.addStep(swf::SetTargetStep(e.name));
        f.addStep(swf::GotoFrameStep(std::uint16_t(e.hotspot->fadeOutStart)));
        f.addStep(swf::PlayStep());
        f.addStep(swf::SetTargetStep(""));
        f.closeActions();
        // A fade-out that runs past its timeline's last frame leaves the sprite there, faded; the
        // next segment does not show it again.
        gone = std::min(g + e.hotspot->fadeOutLength, segmentEnd(fading, at.movieEnd));
    }
    // g 100, fadeOutLength 10 and a segment ending at 105 give gone 105.
    showUntil(*clip, b, gone, at.movieEnd);
    if (wired) showUntil(button, b, gone, at.movieEnd);
    clips_.push_back(std::move(clip));
}

// Release: the link, then the jump (position from 1) or a stop. Hover: the sprite's animation and
// the frame's bubble play while the pointer is over the hotspot and go back to their start after.
bool Annotations::wireHotspotButton(AnnotationEvent& e, const FramePositions& at) {
    swf::SwfButton& button = *e.hotspot->button;
    bool wired = false;
    if (e.link) {
        button.addStep(swf::GetUrlStep(e.url, e.urlTarget, 0), 6);
        wired = true;
    }
    if (e.jump) {
        int c = 0;
        if (e.target > 0) {
            // The target frame becomes a SWF frame; one at or past movieEnd leaves c at 0.
            const int target = annotationEndFrame(at.start, at.emitted, e.target, -1, at.movieEnd);
            c = target < at.movieEnd ? target + 1 : 0;
            // fadeStart is indexed by frame number, so e.frame+1 is this frame; an implicit
            // next-frame jump lands on the start of a fade beginning here instead: fadeStart 250
            // gives c 251.
            const int fade = at.fadeStart[std::size_t(e.frame) + 1];
            if (e.implicitTarget && fade > 0) c = fade + 1;
        }
        if (c > 0) {
            button.addStep(SetVariableStep("/control:position", c), 6);
            button.addStep(SetVariableStep("/control:seek_flag", "1"), 6);
            button.addStep(SetVariableStep("/control:keep_playing", "1"), 6);
        } else {
            // c 0 means the end: playing is cleared instead of seeking; the stop follows either
            // way.
            button.addStep(SetVariableStep("/control:playing", "0"), 6);
        }
        button.addStep(swf::StopStep(), 6);
        wired = true;
    }
    std::vector<std::string> hovered;
    if (e.animateOnHover) hovered.push_back(e.name);
    if (!e.hoverBubble.empty()) hovered.push_back(e.hoverBubble);
    if (hovered.empty()) return wired;
    // A new condition starts only after release steps, so the hover steps never join them.
    if (wired) button.nextCondition();
    for (const std::string& sprite : hovered) {
        button.addStep(swf::SetTargetStep(sprite), 9);
        button.addStep(swf::PlayStep(), 9);
        button.addStep(swf::SetTargetStep(""), 9);
    }
    // The second hover condition sends each sprite back to frame 0.
    button.nextCondition();
    for (const std::string& sprite : hovered) {
        button.addStep(swf::SetTargetStep(sprite), 8);
        button.addStep(swf::GotoFrameStep(0), 8);
        button.addStep(swf::SetTargetStep(""), 8);
    }
    // Hover steps always need the button shown.
    return true;
}

void Annotations::showUntil(swf::SwfObject& object, int from, int until, int movieEnd) {
    std::size_t k = 0;
    while (k + 1 < segments_.count() && segments_[k + 1].start <= from) ++k;
    Segments::localFrame(segments_[k], from).place(object);
    for (++k; k < segments_.count() && segments_[k].start < until; ++k)
        Segments::localFrame(segments_[k], segments_[k].start).place(object);
    // Nothing to take away where it was never placed again (the end lies in a segment it left).
    if (until < movieEnd) Segments::localFrame(segments_.holding(until), until).remove(object);
}

int Annotations::segmentEnd(const Segment& segment, int movieEnd) {
    // The segment is found by address, so it must be an element of segments_; the last segment
    // ends at movieEnd.
    for (std::size_t k = 0; k + 1 < segments_.count(); ++k)
        if (&segments_[k] == &segment) return segments_[k + 1].start;
    return movieEnd;
}

} // namespace tavlo::movie
