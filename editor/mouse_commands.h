#pragma once
// The mouse menu of the frame canvas: the click kind of the frame's pointer ("无", "下击", "上击"),
// hiding it ("隐藏") and putting back what was recorded ("恢复"). The first change of a frame's
// clicks or visibility keeps the recorded clicks (capturedClickDown/Up) and marks the pointer as
// edited (clickEdited), so that "恢复" can always go back to the recording.
#include "editor/frame_commands.h"

namespace tavlo::editor {

enum class MouseCommand { None, Down, Up, Hide, Restore };

// Returns the frame as it was; changed = false when the frame already was as asked.
FrameEditUndo applyMouseCommand(project::FrameNode& f, MouseCommand command);

// How the mouse menu shows for a frame.
struct MouseMenuState {
    bool noneChecked = false;    // "无": no click
    bool downChecked = false;    // "下击"
    bool upChecked = false;      // "上击"
    bool hiddenChecked = false;  // "隐藏"
    bool restoreEnabled = false; // "恢复": the pointer was moved, or its click or visibility changed
};
MouseMenuState mouseMenuState(const project::Frame& f);

} // namespace tavlo::editor
