/*
 * Builds the frame-action and effect edits of a single frame. Each setter first takes the
 * annotation state with `annotationBefore`, then changes the frame record, then closes it with
 * `annotationDone` into a FrameEditUndo that a session can push. `chooseFrameEffect` also updates
 * the project's remembered zoom rectangle, and `setEffectDuration` updates the default effect time
 * that `lastEffectDuration` falls back on. `moreDialogFor` and `hasFrameActions` only read effect
 * numbers and flags.
 */
#include "editor/frame_action_commands.h"

#include "editor/annotation_area.h"
#include "editor/annotation_edit.h"
#include "editor/display_time.h"
#include "project/annotation_fields.h"

#include <algorithm>

namespace tavlo::editor {

namespace {

// The pointer to member lets one helper set any one-byte flag of the frame record to 0 or 1.
FrameEditUndo setFlag(project::FrameNode& f, std::uint8_t project::Frame::*flag, bool on) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.*flag = on ? 1 : 0;
    return annotationDone(std::move(u));
}

} // namespace

FrameEditUndo setFrameGoTo(project::Project& p, project::FrameNode& f, bool on, int number) {
    FrameEditUndo u = annotationBefore(f);
    f.frame.actionGoTo = on ? 1 : 0;
    // The target is clamped to 0..frameCount, so 250 in a 120-frame project becomes 120 and a
    // negative number becomes 0.
    f.frame.actionGoToFrame = std::clamp(number, 0, p.frameCount());
    return annotationDone(std::move(u));
}

LinkResult setFrameLink(project::FrameNode& f, bool on, std::string_view url, std::string_view target) {
    LinkResult result{annotationBefore(f), linkRefusal(url, target)};
    // A refused link leaves the frame untouched, and the undo returned is only the state taken
    // before.
    if (result.refused()) return result;
    f.frame.actionLink = on ? 1 : 0;
    // Empty strings are stored as no value rather than as empty text.
    f.data.actionUrl = url.empty() ? std::nullopt : std::optional<std::string>(url);
    f.data.actionTarget = target.empty() ? std::nullopt : std::optional<std::string>(target);
    result.undo = annotationDone(std::move(result.undo));
    return result;
}

FrameEditUndo setLinearPlay(project::FrameNode& f, bool on) {
    return setFlag(f, &project::Frame::actionLinearPlay, on);
}

FrameEditUndo setResync(project::FrameNode& f, bool on) {
    return setFlag(f, &project::Frame::actionResync, on);
}

int lastEffectDuration(const project::Project& p) {
    const int d = p.defaultFrame.frame.frameEffectTime;
    // A stored time of zero or below falls back to kDefaultEffectDuration.
    return d > 0 ? d : kDefaultEffectDuration;
}

EffectChoice chooseFrameEffect(project::Project& p, project::FrameNode& f, int effect) {
    EffectChoice c{annotationBefore(f)};
    // An effect number outside the list returns the choice with the frame unchanged and
    // `resetView` and `fadesTip` left unset.
    if (effect < 0 || effect >= int(project::kFrameEffectList.size())) return c;
    project::Frame& r = f.frame;
    switch (effect) {
    case project::kZoomToAreaEffect:
        // Zoom to area takes the remembered rectangle, clamped to the frame size, and asks the
        // caller to reset its view.
        putRect(r.zoomRect, clampedArea(p.defaults.zoomRect, p.frameWidth, p.frameHeight));
        c.resetView = true;
        break;
    case project::kZoomOutEffect:
        putRect(r.zoomRect, Rect{0, 0, p.frameWidth, p.frameHeight});
        break;
    default:
        // Only a rectangle the user zoomed to is worth keeping as the current one.
        if (r.frameEffect == project::kZoomToAreaEffect) p.defaults.zoomRect = rectOf(r.zoomRect);
        break;
    }
    c.fadesTip = effect == project::kFadeInStartEffect;
    // A duration already set is kept; a time of 0 or below is filled from the last one used,
    // unless the effect is none.
    if (effect != project::kNoEffect && r.frameEffectTime <= 0) r.frameEffectTime = lastEffectDuration(p);
    r.frameEffect = std::uint8_t(effect);
    c.undo = annotationDone(std::move(c.undo));
    return c;
}

FrameEditUndo setEffectDuration(project::Project& p, project::FrameNode& f, int hundredths) {
    FrameEditUndo u = annotationBefore(f);
    // Out-of-range values are clamped, so 0 becomes 1. The result also becomes the project default
    // that later effects start from.
    const int d = std::clamp(hundredths, 1, kMaxTypedDisplayTime);
    f.frame.frameEffectTime = d;
    p.defaultFrame.frame.frameEffectTime = d;
    return annotationDone(std::move(u));
}

MoreDialog moreDialogFor(int effect) {
    // Every effect number from fade-in up to fade-in-start, inclusive, opens the duration dialog.
    if (effect >= project::kFadeInEffect && effect <= project::kFadeInStartEffect) return MoreDialog::EffectDuration;
    if (effect == project::kZoomToAreaEffect) return MoreDialog::ZoomSettings;
    return MoreDialog::None;
}

bool hasFrameActions(const project::Frame& f) {
    return f.actionGoTo || f.actionLink || f.actionResync || f.frameEffect != project::kNoEffect;
}

} // namespace tavlo::editor
