#pragma once
// Range marking of deleted marks ("<->"): switched on at one frame with the state of "删除" there,
// switched off at another; every frame from the one to the other, both included and in either
// direction, then gets that mark.
#include "editor/frame_commands.h"
#include "project/project.h"

#include <string>
#include <vector>

namespace tavlo::editor {

// The box's caption while range marking is off / on.
inline constexpr const char* kRangeOffCaption = "<->";
inline constexpr const char* kRangeOnCaption = "<>";

// The one-time warning for marking a frame deleted that plays a sound file of its own.
inline constexpr const char* kSoundWarningTitle = "声音文件警告";
// "\nThe sound file:\n'%s'\nwill also be removed from your demo." with the file name (no folder).
std::string soundWarningText(const std::string& soundFilePath);

// The frame plays a sound file from itself.
bool playsSoundFile(const project::FrameNode& f);

class RangeMarking {
public:
    // Remembers the frame and the deleted mark to spread.
    void start(project::FrameNode& f, bool value);
    bool active() const { return anchor_ != nullptr; }
    bool value() const { return value_; }
    // Forgets the range without marking anything.
    void cancel() { anchor_ = nullptr; }

    // Ends the range at `current`: every frame between the remembered frame and `current`, both
    // included, gets the remembered mark through setDeleted; the records of the frames it changed,
    // in row order. When the remembered frame no longer stands in the current frame's row (the
    // studio moved or removed it), nothing is marked.
    std::vector<FrameEditUndo> finish(project::Project& p, project::FrameNode& current);
    // After finish: the first frame newly marked deleted that plays a sound file (the warning
    // names its file), or null.
    const project::FrameNode* soundFrame() const { return soundFrame_; }

private:
    project::FrameNode* anchor_ = nullptr;
    bool value_ = false;
    const project::FrameNode* soundFrame_ = nullptr;
};

} // namespace tavlo::editor
