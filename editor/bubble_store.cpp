/*
 * Writes a frame's bubble text and its show-until setting, and captures or restores the bubble's
 * whole state for undo. When the first text goes to a bubble with no look yet, a style is copied
 * in before the text is stored: the chosen slot's customised defaults, or else the project's
 * last-used ones. Display time is recomputed after every store.
 */
#include "editor/bubble_store.h"

#include "editor/bubble_text.h"
#include "project/bubble_style.h"

#include <cstring>

namespace tavlo::editor {

namespace {

bool hasBubble(const project::FrameNode& f) {
    const auto& d = f.data;
    return d.bubbleText || d.bubblePlainText || (d.speechText && !d.speechText->empty());
}

// A bubble that has never been given its look: no text or speech yet, or its text colour still
// unchosen.
bool needsLook(const project::FrameNode& f) {
    return !hasBubble(f) || f.frame.bubbleTextColour == -1;
}

} // namespace

int currentBubbleStyle(const project::Project& p) {
    const int s = p.defaults.bubbleStyle;
    // An out-of-range stored style falls back to 0, so the result always lies within
    // 0..kBubbleStyleSlots − 1.
    return s >= 0 && s < project::kBubbleStyleSlots ? s : 0;
}

bool storeBubbleText(project::Project& p, project::FrameNode& f, const std::u16string& text,
                     const std::vector<std::u16string>& visibleLines, const ReadingSettings& reading) {
    const std::optional<std::u16string> oldText = f.data.bubbleText;
    const std::optional<std::u16string> oldPlain = f.data.bubblePlainText;
    if (text.empty()) {
        f.data.bubbleText.reset();
        f.data.bubblePlainText.reset();
    } else {
        if (needsLook(f)) {
            const int style = currentBubbleStyle(p);
            f.frame.bubbleStyle = std::uint8_t(style);
            const project::BubbleStyle& defaults = p.bubbleStyles[std::size_t(style)];
            if (defaults.customised)
                project::applyStyleDefaults(f, defaults);
            else
                project::applyLastUsed(f, p.defaults);
        }
        // The displayed lines are encoded into bubbleText, while the text as typed is kept in
        // bubblePlainText.
        f.data.bubbleText = encodeBubbleLines(visibleLines);
        f.data.bubblePlainText = text;
    }
    recomputeDisplayTime(p, f, reading, true);
    // Only the two texts decide the result; a look applied above does not count as a change on its
    // own.
    return f.data.bubbleText != oldText || f.data.bubblePlainText != oldPlain;
}

BubbleState bubbleStateOf(const project::FrameNode& f) {
    return {f.frame, f.data.bubbleText, f.data.bubblePlainText, f.data.bubbleFont, f.data.bubbleAnimation,
            f.data.speechText, textsOf(f)};
}

void restoreBubbleState(project::FrameNode& f, const BubbleState& s) {
    f.frame = s.record;
    f.data.bubbleText = s.text;
    f.data.bubblePlainText = s.plainText;
    f.data.bubbleFont = s.font;
    f.data.bubbleAnimation = s.animation;
    f.data.speechText = s.speechText;
    putTexts(f.data, s.texts);
}

int proposeShowUntil(const project::Project& p, int frameIndex, const ReadingSettings& reading) {
    const project::FrameNode* f = p.frameAt(frameIndex + 1);
    // No frame at frameIndex + 1 gives 0, which setShowUntil takes as keeping the old until-frame.
    if (!f) return 0;
    return p.automaticEndFrame(*f, reading.readingSpeed, reading.minimumDisplayTime);
}

FrameEditUndo setShowUntil(project::Project& p, project::FrameNode& f, bool on, const ReadingSettings& reading) {
    FrameEditUndo u;
    u.frame = &f;
    u.record = f.frame;
    u.snapshot = f.data.snapshot;
    f.frame.bubbleShowUntil = on;
    // A proposal is made only for a frame in the current row; a proposal of 0 leaves the stored
    // until-frame as it was.
    if (on && p.inRow(&f) && f.row == p.currentRow()) {
        const int until = proposeShowUntil(p, f.index, reading);
        if (until > 0) f.frame.bubbleShowUntilFrame = until;
    }
    // Only the raw record bytes are compared, since no text changes here.
    u.changed = std::memcmp(&u.record, &f.frame, sizeof f.frame) != 0;
    return u;
}

} // namespace tavlo::editor
