/*
 * Applies one mouse-menu command to a frame and reports whether the frame changed, and works out
 * how the menu's check marks show. The frame's state is copied by editBefore before the command
 * runs. Click, hide and restore commands all pass through the helpers above, so the recorded
 * clicks are captured once before the first change and restored from there.
 */
#include "editor/mouse_commands.h"

#include "editor/edit_before.h"

#include <cstring>

namespace tavlo::editor {

namespace {

// The recorded clicks are kept once, before the first edit; later edits leave them alone.
void keepRecordedClicks(project::Frame& f) {
    // Once clickEdited is set, the captured clicks already hold the recording; copying again would
    // overwrite it with edited values.
    if (f.clickEdited) return;
    f.capturedClickDown = f.clickDown;
    f.capturedClickUp = f.clickUp;
    f.clickEdited = 1;
}

void setClicks(project::Frame& f, bool down, bool up) {
    // Asking for the clicks a frame already has changes nothing: for clickDown=1, clickUp=0 and
    // Down, it returns before capturing, so clickEdited stays as it was.
    if ((f.clickDown != 0) == down && (f.clickUp != 0) == up) return;
    keepRecordedClicks(f);
    f.clickDown = down ? 1 : 0;
    f.clickUp = up ? 1 : 0;
}

void restoreRecorded(project::Frame& f) {
    // Without an edit the captured clicks were never saved and the clicks are the recorded ones.
    if (f.clickEdited) {
        f.clickDown = f.capturedClickDown;
        f.clickUp = f.capturedClickUp;
    }
    f.pointerX = f.capturedPointerX;
    f.pointerY = f.capturedPointerY;
    f.pointerHidden = 0;
    f.clickEdited = 0;
}

} // namespace

FrameEditUndo applyMouseCommand(project::FrameNode& node, MouseCommand command) {
    FrameEditUndo u = editBefore(node);
    project::Frame& f = node.frame;
    switch (command) {
    case MouseCommand::None:
        setClicks(f, false, false);
        break;
    case MouseCommand::Down:
        setClicks(f, true, false);
        break;
    case MouseCommand::Up:
        setClicks(f, false, true);
        break;
    case MouseCommand::Hide:
        // Hiding counts as a change of the pointer, so the recorded clicks are captured first and
        // "恢复" can bring them back.
        keepRecordedClicks(f);
        f.pointerHidden = f.pointerHidden ? 0 : 1;
        break;
    case MouseCommand::Restore:
        restoreRecorded(f);
        break;
    }
    // The result compares the whole frame byte for byte with the copy taken before, so a command
    // that left every field as it was reports no change.
    u.changed = std::memcmp(&u.record, &f, sizeof f) != 0;
    return u;
}

MouseMenuState mouseMenuState(const project::Frame& f) {
    MouseMenuState s;
    s.noneChecked = !f.clickDown && !f.clickUp;
    s.downChecked = f.clickDown != 0;
    s.upChecked = f.clickUp != 0;
    s.hiddenChecked = f.pointerHidden != 0;
    s.restoreEnabled = f.clickEdited || f.pointerHidden || f.pointerX != f.capturedPointerX ||
                       f.pointerY != f.capturedPointerY;
    return s;
}

} // namespace tavlo::editor
