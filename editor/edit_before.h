#pragma once
// The start of every in-place frame change of the canvas: the frame as it is now, to be handed
// back (with `changed` set) when the change is done.
#include "editor/frame_commands.h"

namespace tavlo::editor {

inline FrameEditUndo editBefore(project::FrameNode& f) {
    FrameEditUndo u;
    u.frame = &f;
    u.record = f.frame;
    u.snapshot = f.data.snapshot;
    return u;
}

} // namespace tavlo::editor
