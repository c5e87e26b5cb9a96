/*
 * Keeps records in a vector with a count of done ones: push drops the undone tail before
 * appending, and undo and redo replay from that count until a record marked as a group boundary.
 * An open group clears both boundary flags on each record it receives, and the outermost endGroup
 * sets them again on its first and last non-skipped record. The two factories build records whose
 * undo and redo share one kept state.
 */
#include "editor/undo_stack.h"

#include <memory>
#include <utility>

namespace tavlo::editor {

// Discards run newest first. The group start is forgotten when it pointed into the dropped tail,
// which happens after clear empties the list.
void UndoStack::dropRedoTail() {
    for (std::size_t k = records_.size(); k > done_; --k)
        if (records_[k - 1].discard) records_[k - 1].discard();
    records_.resize(done_);
    if (groupFirst_ && *groupFirst_ >= records_.size()) groupFirst_.reset();
}

void UndoStack::push(UndoRecord record) {
    dropRedoTail();
    if (groupDepth_ > 0) {
        if (!groupName_.empty()) record.name = groupName_;
        record.undoStop = record.redoStop = false; // endGroup sets the group's two ends
        // Only the first push of an open group records where it begins: the index this record is
        // about to get.
        if (!groupFirst_) groupFirst_ = records_.size();
    }
    records_.push_back(std::move(record));
    done_ = records_.size();
}

std::optional<std::size_t> UndoStack::lastDone() const {
    for (std::size_t k = done_; k > 0; --k)
        if (!records_[k - 1].skip) return k - 1;
    return std::nullopt;
}

std::optional<std::size_t> UndoStack::firstUndone() const {
    for (std::size_t k = done_; k < records_.size(); ++k)
        if (!records_[k].skip) return k;
    return std::nullopt;
}

bool UndoStack::canUndo() const {
    return lastDone().has_value();
}

bool UndoStack::canRedo() const {
    return firstUndone().has_value();
}

std::string UndoStack::undoName() const {
    const auto k = lastDone();
    return k ? records_[*k].name : std::string();
}

std::string UndoStack::redoName() const {
    const auto k = firstUndone();
    return k ? records_[*k].name : std::string();
}

std::string UndoStack::undoText() const {
    const std::string name = undoName();
    return name.empty() ? "撤销\tCtrl+Z(" : "撤销 " + name + "\tCtrl+Z(";
}

std::string UndoStack::redoText() const {
    const std::string name = redoName();
    return name.empty() ? "恢复\tCtrl+Y(" : "恢复 " + name + "\tCtrl+Y(";
}

bool UndoStack::undo() {
    if (!canUndo()) return false;
    const UndoRecord* last = nullptr;
    // k ends on the boundary record, so done_ drops to just before it. Example: done_ 5, record 4
    // without undoStop, record 3 with it: both run and done_ becomes 3.
    std::size_t k = done_;
    while (k > 0) {
        const UndoRecord& r = records_[--k];
        if (r.skip) continue;
        if (r.undo) r.undo();
        last = &r;
        if (r.undoStop) break;
    }
    done_ = k;
    // Only the view of the last record replayed, the far end of the group, is reported.
    if (last && last->view && viewHandler_) viewHandler_(*last->view);
    return true;
}

bool UndoStack::redo() {
    if (!canRedo()) return false;
    const UndoRecord* last = nullptr;
    std::size_t k = done_;
    while (k < records_.size()) {
        const UndoRecord& r = records_[k++];
        if (r.skip) continue;
        if (r.redo) r.redo();
        last = &r;
        if (r.redoStop) break;
    }
    done_ = k;
    if (last && last->view && viewHandler_) viewHandler_(*last->view);
    return true;
}

void UndoStack::beginGroup(const std::string& name) {
    // Only the outermost begin takes the name and restarts the group; inner ones only deepen it.
    if (groupDepth_++ > 0) return;
    groupName_ = name;
    groupFirst_.reset();
}

void UndoStack::endGroup() {
    // An unmatched endGroup does nothing, and a group that pushed nothing has no boundaries to
    // set.
    if (groupDepth_ == 0 || --groupDepth_ > 0) return;
    if (!groupFirst_) return;
    // The first record that undo replays stops an undo, the last one stops a redo; skipped records
    // are never looked at, so they cannot hold a boundary.
    std::optional<std::size_t> first, last;
    for (std::size_t k = *groupFirst_; k < records_.size(); ++k) {
        if (records_[k].skip) continue;
        if (!first) first = k;
        last = k;
    }
    if (first) records_[*first].undoStop = true;
    if (last) records_[*last].redoStop = true;
    groupFirst_.reset();
}

void UndoStack::clear() {
    // done_ is zeroed first so dropRedoTail treats every record as undone and discards and erases
    // them all.
    done_ = 0;
    dropRedoTail();
}

UndoRecord frameEditRecord(std::string name, FrameEditUndo undo) {
    auto kept = std::make_shared<FrameEditUndo>(std::move(undo));
    // Undo and redo are the same swap: restore puts the kept state in place and returns the one it
    // replaced, which is kept for the opposite direction.
    auto swap = [kept] { *kept = restore(std::move(*kept)); };
    UndoRecord r;
    r.name = std::move(name);
    r.undo = swap;
    r.redo = swap;
    // A dropped record frees only its kept snapshot.
    r.discard = [kept] { kept->snapshot.reset(); };
    return r;
}

UndoRecord frameListRecord(std::string name, project::Project& project, project::FrameListUndo undo) {
    auto kept = std::make_shared<project::FrameListUndo>(std::move(undo));
    auto swap = [kept, &project] { *kept = project.restore(std::move(*kept)); };
    UndoRecord r;
    r.name = std::move(name);
    r.undo = swap;
    r.redo = swap;
    r.discard = [kept] { *kept = project::FrameListUndo(); };
    return r;
}

} // namespace tavlo::editor
