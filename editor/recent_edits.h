#pragma once
// The scroll bar's memory of where the user worked: the eight most recent edits ("1".."8", kept in
// the project's quick marks so they survive a save), the four positions left by the last jumps
// ("A".."D") and the menu texts of the nine bookmarks. Entries hold frames, never numbers: a
// frame's number and row are read when they are shown, so they follow insertions and moves.
// The lists belong to one open project; clear them when it closes.
#include "project/project.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace tavlo::editor {

// The 1-based timeline row a frame stands in (0 when it stands in none).
int timelineRow(const project::FrameNode& f);

// At most 30 characters of the frame's bubble plain text, control characters as blanks.
std::string editText(const project::FrameNode& f);

// A name as the project keeps it for a mark: UTF-8 bytes up to the first 0.
std::string markName(const std::array<std::int8_t, 32>& name);

struct NavigationMenuItem {
    project::FrameNode* frame = nullptr;
    std::string text;
};

class RecentEdits {
public:
    static constexpr int kEntries = 8;
    struct Entry {
        project::FrameNode* frame = nullptr; // null: an empty place
        std::string text;
    };

    // An edit on `f`: its entry moves to the front, or all entries move down one place (the oldest
    // drops) and it comes in at the front; then any later entry of the same frame is emptied.
    void record(project::FrameNode& f);
    const std::array<Entry, kEntries>& entries() const { return entries_; }
    void clear();

    // The entries of frames that stand in a row, newest first, without the current frame:
    // "行 %-2.1d 帧 &%-4.1d %s" (row, number, text).
    std::vector<NavigationMenuItem> menu(const project::Project& p, const project::FrameNode* current) const;

    // "上一个最近编辑" (towards older entries) and "下一个最近编辑" (towards newer ones): the ring
    // cursor moves one place at a time, wrapping, to the first entry whose frame still stands in a
    // row and is not the current frame; null when there is none. A frame of another row than the
    // current one asks the caller to switch rows first.
    project::FrameNode* previous(const project::Project& p, const project::FrameNode* current);
    project::FrameNode* next(const project::Project& p, const project::FrameNode* current);

    // The list as the project keeps it: quick marks 1..8 and their names.
    void loadFrom(const project::Project& p);
    void storeTo(project::Project& p) const;

private:
    project::FrameNode* step(const project::Project& p, const project::FrameNode* current, int direction);
    std::array<Entry, kEntries> entries_{};
    int cursor_ = 0;
};

// The remembered positions "A".."D": the frames left by the last four jumps (go-tos that moved
// by more than one frame), newest first.
class JumpHistory {
public:
    static constexpr int kPositions = 4;

    // After a go-to from `from` to `to`.
    void moved(const project::Project& p, project::FrameNode* from, project::FrameNode* to);
    const std::array<project::FrameNode*, kPositions>& positions() const { return positions_; }
    void clear() { positions_ = {}; }

    // The positions whose frames stand in a row: "Frame &%d   " (number).
    std::vector<NavigationMenuItem> menu(const project::Project& p) const;

private:
    std::array<project::FrameNode*, kPositions> positions_{};
};

// Bookmark slot 1..9's frame when it stands in a row, else null (unset, or its frame was removed).
project::FrameNode* bookmarkFrame(const project::Project& p, int slot);

// Menu items of bookmark `slot`: under "添加书签" and under "转到书签", and for a free slot.
std::string bookmarkSetText(int row, int number, int slot);
std::string bookmarkGoText(int row, int number, const std::string& text, int slot);
std::string bookmarkUnsetText(int slot);
// The items for the project's bookmark `slot` (the free-slot text when it is not set).
std::string bookmarkSetItem(const project::Project& p, int slot);
std::string bookmarkGoItem(const project::Project& p, int slot);

} // namespace tavlo::editor
