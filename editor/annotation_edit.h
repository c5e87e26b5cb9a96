#pragma once
// The start and end of an in-place annotation change (hotspot, actions, effect, zoom, chapter):
// the frame's record and texts as they were, and whether anything differs once the change is done.
#include "editor/frame_commands.h"

#include <cstring>

namespace tavlo::editor {

inline FrameEditUndo annotationBefore(project::FrameNode& f) {
    FrameEditUndo u;
    u.frame = &f;
    u.record = f.frame;
    u.snapshot = f.data.snapshot;
    u.texts = textsOf(f);
    return u;
}

inline FrameEditUndo annotationDone(FrameEditUndo u) {
    const project::FrameNode& f = *u.frame;
    u.changed = std::memcmp(&u.record, &f.frame, sizeof f.frame) != 0 || *u.texts != textsOf(f);
    return u;
}

} // namespace tavlo::editor
