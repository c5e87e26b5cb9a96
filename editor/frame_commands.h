#pragma once
// The frame commands of the editor, one function each. Each returns what its undo needs, so the
// studio's undo list can wrap them as they stand; a command that finds nothing to change says so
// and changes nothing.
#include "project/frame_store.h"
#include "project/project.h"

#include <optional>
#include <string>

namespace tavlo::editor {

// The texts a frame owns beside its bubble that annotation commands change: links, the hotspot's
// image or movie address and the chapter heading.
struct FrameTexts {
    std::optional<std::string> hotspotUrl, hotspotTarget, actionUrl, actionTarget, hotspotMedia;
    std::optional<std::u16string> chapterTitle;
    bool operator==(const FrameTexts&) const = default;
};
FrameTexts textsOf(const project::FrameNode& f);
void putTexts(project::FrameData& d, FrameTexts t);

// An in-place change of one frame: its record and snapshot as they were before, and its texts when
// the command may change them.
struct FrameEditUndo {
    project::FrameNode* frame = nullptr;
    project::Frame record = project::zeroFrame();
    std::optional<project::Snapshot> snapshot;
    std::optional<FrameTexts> texts;
    bool changed = false; // false: the command found the frame as asked and left it alone
};

// Puts the frame back as the record says; returns the record that redoes the change.
FrameEditUndo restore(FrameEditUndo undo);

// "标记帧删除" / "取消标记帧删除". A frame counts as deleted for any non-zero value, which is kept.
FrameEditUndo setDeleted(project::FrameNode& f, bool deleted);

// The display time in hundredths; 0 makes a stop frame. A typed time (the time field, a script)
// is also kept as the typed time and marks the time as set. An unchanged time changes nothing.
FrameEditUndo setDisplayTime(project::FrameNode& f, int hundredths, bool typed);

// The frame's complete picture, painted by `pictures`, as its snapshot; the frame becomes a key
// image with the chapter mark given. Unchanged (changed = false) when painting fails.
FrameEditUndo makeSnapshot(project::Project& p, project::FrameNode& f, bool chapter,
                           project::FrameStore& pictures);

struct InsertedDuplicate {
    project::FrameNode* copy = nullptr;
    project::FrameListUndo undo;
};

// "插入重覆帧": a copy of `source` inserted after `after` (the source itself when null), in the
// frame list and in the clip of the frame it follows; frame references follow inside the project.
InsertedDuplicate insertDuplicate(project::Project& p, project::FrameNode& source, bool withSound,
                                  project::FrameNode* after = nullptr,
                                  project::FrameStore* pictures = nullptr);

// "移除": every deleted frame of the current row cut out of the row. Nothing when no frame is
// deleted.
std::optional<project::FrameListUndo> removeDeletedFrames(project::Project& p,
                                                          project::FrameStore* pictures = nullptr);

} // namespace tavlo::editor
