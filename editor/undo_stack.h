#pragma once
// The undo list of the studio, which every frame edit of the editor joins: records in the order
// they were made and a current position. One undo or redo replays a whole action, however many
// records it pushed; records made after an undo replace the undone ones.
#include "editor/frame_commands.h"
#include "project/project.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

// Where the studio was scrolled to, and how large it drew the rows, when a record was made; undo
// and redo bring the view back there.
struct StudioView {
    int scrollX = 0;
    int scrollY = 0;
    int thumbnailHeight = 0;
    bool operator==(const StudioView&) const = default;
};

struct UndoRecord {
    std::string name; // shown in the menus: "撤销 %s", "恢复 %s"
    // Group boundaries: undo goes back until a record with undoStop, redo forward until a record
    // with redoStop. A single record has both.
    bool undoStop = true;
    bool redoStop = true;
    bool skip = false; // passed over by undo and redo
    std::function<void()> undo;
    std::function<void()> redo;
    std::function<void()> discard; // dropped by a later push or by clear (not when the stack ends)
    std::optional<StudioView> view;
};

class UndoStack {
public:
    UndoStack() = default;
    UndoStack(const UndoStack&) = delete;
    UndoStack& operator=(const UndoStack&) = delete;

    // Drops every undone record (calling discard), then appends the record as the current one.
    // Inside a group the record takes the group's name and boundaries.
    void push(UndoRecord record);

    bool canUndo() const;
    bool canRedo() const;
    // The name of what undo / redo would replay ("" when nothing).
    std::string undoName() const;
    std::string redoName() const;
    // Menu texts: "撤销 %s\tCtrl+Z(" / "撤销\tCtrl+Z(", "恢复 %s\tCtrl+Y(" / "恢复\tCtrl+Y(".
    std::string undoText() const;
    std::string redoText() const;

    // One step back or forward; false when there was nothing to replay.
    bool undo();
    bool redo();

    // Records pushed until the matching endGroup undo and redo as one step, named `name` (their
    // own names when it is empty). Groups may nest; the outermost one counts.
    void beginGroup(const std::string& name);
    void endGroup();

    // Forgets every record (calling discard on each).
    void clear();

    // Told the view of the last record replayed by undo or redo.
    void setViewHandler(std::function<void(const StudioView&)> handler) { viewHandler_ = std::move(handler); }

    // Records in order, and how many of them are done (the rest can be redone).
    const std::vector<UndoRecord>& records() const { return records_; }
    std::size_t done() const { return done_; }

private:
    void dropRedoTail();
    std::optional<std::size_t> lastDone() const;    // newest done record that is not skipped
    std::optional<std::size_t> firstUndone() const; // oldest undone record that is not skipped

    std::vector<UndoRecord> records_;
    std::size_t done_ = 0; // records_[0, done_) are done; 0 stands for the list's empty start
    int groupDepth_ = 0;
    std::string groupName_;
    std::optional<std::size_t> groupFirst_; // index of the first record pushed in the open group
    std::function<void(const StudioView&)> viewHandler_;
};

// A record of an in-place frame edit (frame_commands): undo and redo swap the frame's record and
// snapshot with the kept ones.
UndoRecord frameEditRecord(std::string name, FrameEditUndo undo);
// A record of a change of the frame lists: undo and redo restore the project's state, each
// restoration giving the record of the way back.
UndoRecord frameListRecord(std::string name, project::Project& project, project::FrameListUndo undo);

} // namespace tavlo::editor
