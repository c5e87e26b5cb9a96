/*
 * Spreads one deleted mark over part of a row. start remembers the anchor frame and the mark, and
 * finish walks the row between the anchor and the current frame through setDeleted.
 * soundWarningText and playsSoundFile supply the warning for a newly deleted frame that has a
 * sound file of its own.
 */
#include "editor/range_marking.h"

#include <algorithm>

namespace tavlo::editor {

std::string soundWarningText(const std::string& soundFilePath) {
    const std::size_t slash = soundFilePath.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? soundFilePath : soundFilePath.substr(slash + 1);
    return "\nThe sound file:\n'" + name + "'\nwill also be removed from your demo.";
}

bool playsSoundFile(const project::FrameNode& f) {
    return f.data.soundFile && !f.data.soundFile->empty() && f.frame.soundPlay != 0;
}

void RangeMarking::start(project::FrameNode& f, bool value) {
    anchor_ = &f;
    value_ = value;
    soundFrame_ = nullptr;
}

std::vector<FrameEditUndo> RangeMarking::finish(project::Project& p, project::FrameNode& current) {
    std::vector<FrameEditUndo> changed;
    project::FrameNode* anchor = anchor_;
    anchor_ = nullptr;
    soundFrame_ = nullptr;
    // The anchor is cleared before any check, so a failed finish also ends the range.
    if (!anchor || !p.inRow(anchor) || !p.inRow(&current) || anchor->row != current.row) return changed;
    const auto& row = p.rowFrames(current.row);
    const int first = std::min(anchor->index, current.index);
    const int last = std::max(anchor->index, current.index);
    for (int i = first; i <= last; ++i) {
        project::FrameNode& f = *row[std::size_t(i)];
        FrameEditUndo u = setDeleted(f, value_);
        if (!u.changed) continue;
        // Only a frame this call actually changed, and only while marking deleted, can become the
        // warning's frame.
        if (value_ && !soundFrame_ && playsSoundFile(f)) soundFrame_ = &f;
        changed.push_back(std::move(u));
    }
    return changed;
}

} // namespace tavlo::editor
