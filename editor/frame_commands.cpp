/*
 * Carries out the in-place frame commands and their undo records. Each command first copies the
 * frame's record and snapshot through before(), then edits the frame, and sets changed only when
 * something differed. restore() swaps the saved state back in and returns the opposite record,
 * which serves as the redo. Texts travel in an undo only when a command filled them. Duplicating a
 * frame and removing deleted frames hand their work to the project and return its list undo.
 */
#include "editor/frame_commands.h"

#include <utility>

namespace tavlo::editor {

namespace {

// Copies the state before any change, with changed false and texts empty, so a command that
// returns this without editing gives an undo that restore() passes straight back.
FrameEditUndo before(project::FrameNode& f) {
    FrameEditUndo u;
    u.frame = &f;
    u.record = f.frame;
    u.snapshot = f.data.snapshot;
    return u;
}

} // namespace

void putTexts(project::FrameData& d, FrameTexts t) {
    d.hotspotUrl = std::move(t.hotspotUrl);
    d.hotspotTarget = std::move(t.hotspotTarget);
    d.actionUrl = std::move(t.actionUrl);
    d.actionTarget = std::move(t.actionTarget);
    d.hotspotMedia = std::move(t.hotspotMedia);
    d.chapterTitle = std::move(t.chapterTitle);
}

FrameTexts textsOf(const project::FrameNode& f) {
    const project::FrameData& d = f.data;
    return FrameTexts{d.hotspotUrl, d.hotspotTarget, d.actionUrl, d.actionTarget, d.hotspotMedia, d.chapterTitle};
}

FrameEditUndo restore(FrameEditUndo undo) {
    // An undo without a frame, or one that changed nothing, is returned as it is, so undoing it
    // again changes nothing either.
    if (!undo.frame || !undo.changed) return undo;
    // The redo is taken from the current state before it is overwritten; in the other order the
    // redo would hold the restored state.
    FrameEditUndo redo = before(*undo.frame);
    redo.changed = true;
    undo.frame->frame = undo.record;
    undo.frame->data.snapshot = std::move(undo.snapshot);
    // Texts are swapped only when the undo carries them, so undoing a command that never touched
    // texts leaves the current texts alone.
    if (undo.texts) {
        redo.texts = textsOf(*undo.frame);
        putTexts(undo.frame->data, std::move(*undo.texts));
    }
    return redo;
}

FrameEditUndo setDeleted(project::FrameNode& f, bool deleted) {
    FrameEditUndo u = before(f);
    // Compared as a bool, so any non-zero stored value counts as deleted: setDeleted(f, true) on a
    // frame holding 2 keeps the 2 and reports no change.
    if ((f.frame.deleted != 0) == deleted) return u;
    f.frame.deleted = deleted ? 1 : 0;
    u.changed = true;
    return u;
}

FrameEditUndo setDisplayTime(project::FrameNode& f, int hundredths, bool typed) {
    FrameEditUndo u = before(f);
    // An equal time returns at once, so an unchanged typed time does not mark the time as set
    // either.
    if (f.frame.displayTime == hundredths) return u;
    f.frame.displayTime = hundredths;
    if (typed) {
        f.frame.typedDisplayTime = hundredths;
        f.frame.displayTimeSet = 1;
    }
    u.changed = true;
    return u;
}

FrameEditUndo makeSnapshot(project::Project& p, project::FrameNode& f, bool chapter,
                           project::FrameStore& pictures) {
    FrameEditUndo u = before(f);
    // changed is whatever the project's snapshot call returns, so a failed painting leaves the
    // undo inert.
    u.changed = project::makeSnapshot(p, f, chapter, pictures);
    return u;
}

InsertedDuplicate insertDuplicate(project::Project& p, project::FrameNode& source, bool withSound,
                                  project::FrameNode* after, project::FrameStore* pictures) {
    InsertedDuplicate d;
    std::unique_ptr<project::FrameNode> copy = p.duplicateFrame(source, withSound);
    d.copy = copy.get();
    // The copy's pointer is taken before ownership moves into the project; it goes after `after`,
    // or after the source when that is null.
    d.undo = p.insertAfter(after ? after : &source, std::move(copy), pictures);
    return d;
}

std::optional<project::FrameListUndo> removeDeletedFrames(project::Project& p,
                                                          project::FrameStore* pictures) {
    std::vector<project::FrameNode*> gone;
    // Gathers every frame of p.frames() whose deleted field is non-zero.
    for (project::FrameNode* f : p.frames())
        if (f->frame.deleted) gone.push_back(f);
    if (gone.empty()) return std::nullopt;
    return p.removeFrames(gone, pictures);
}

} // namespace tavlo::editor
