#pragma once
// Edit scripts: a project's frame edits as a JSON file that can be applied again, to the same
// project or to a new recording of the same steps. Frames are named by number or by the moment of
// the recording they show, so a script survives copies and removals made around them.
//
//   {"tavloEdits": 1,
//    "frames": [{"at": 3.5, "deleted": true},
//               {"frame": 7, "displayTime": "stop", "duplicates": [{"displayTime": 2}]}],
//    "removeDeletedFrames": false}
//
// An entry may also give the frame's talk bubble, and the script the project's bubble-text
// languages (editor/edit_script_bubble.h); an entry its hotspot, frame actions, effect, zoom area
// and chapter, and the script the chapter heading style and the export size
// (editor/edit_script_annotations.h).
//
// Times are seconds to 1/100; in memory they are hundredths, as in the frame record.
#include "editor/display_time.h"
#include "editor/edit_script_annotations.h"
#include "editor/edit_script_bubble.h"
#include "editor/frame_commands.h"
#include "project/frame_store.h"
#include "project/project.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace tavlo::editor {

inline constexpr int kEditScriptVersion = 1;
inline constexpr std::size_t kMaxEditScriptBytes = std::size_t(64) << 20;

// One copy in the run of copies that follows a recorded frame. Missing values leave a copy as it
// is; a new copy starts as the copy of its frame that `duplicateFrame` makes.
struct CopyEdit {
    std::optional<int> displayTime; // hundredths; 0 = stop
    std::optional<bool> deleted;
    bool withSound = false; // a new copy keeps the frame's sound
    bool operator==(const CopyEdit&) const = default;
};

struct FrameEdit {
    std::string path;      // where the entry stands in its script ("frames[2]"), for messages
    int frame = 0;         // 1-based number of a recorded frame, when named by number
    std::optional<int> at; // hundredths into the recording, when named by time
    std::optional<bool> deleted;
    std::optional<int> displayTime; // hundredths; 0 = stop
    bool snapshot = false;
    std::optional<std::vector<CopyEdit>> duplicates; // the whole run; [] removes every copy
    Nullable<BubbleEdit> bubble;                     // null removes the bubble
    AnnotationsEdit annotations;
    bool operator==(const FrameEdit&) const = default;
};

struct EditScript {
    std::optional<LanguagesEdit> languages; // set before the entries
    std::optional<ChapterStyleEdit> chapterStyle;
    std::optional<ExportSize> exportSize; // at least 32 x 32
    std::vector<FrameEdit> frames;
    bool removeDeletedFrames = false;
    bool operator==(const EditScript&) const = default;
};

// Reads a script. Refuses text that is not UTF-8 or not JSON, longer than kMaxEditScriptBytes,
// keys given twice, unknown keys, wrong types and values out of range.
std::optional<EditScript> readEditScript(std::string_view text, ScriptError& error);

enum class AddressBy { Time, Number };

// The edits of the project: every recorded frame that differs from its recorded state (deleted,
// a display time of its own, a snapshot, copies after it, a bubble, a hotspot, frame actions, an
// effect, a zoom area, a chapter), the languages when the project has any, the chapter style when
// it has chapters or a style of its own and the export size when it is not the movie's. By time unless two recorded frames start at the same moment, which only numbers
// tell apart.
EditScript exportEdits(const project::Project& p, AddressBy by = AddressBy::Time);
std::string writeEditScript(const EditScript& s);

// One change that applying made, named by the frames of the project before the script: `frame`
// is a recorded frame's number, `copy` the 1-based place in the run of copies after it (0 = the
// frame itself).
struct Change {
    enum Kind {
        Deleted,
        DisplayTime,
        Snapshot,
        CopyAdded,
        Removed,
        Bubble,
        Languages,
        Hotspot, // in the order of AnnotationChange::Part
        Actions,
        Effect,
        Zoom,
        Chapter,
        ChapterStyle,
        ExportSize,
    };
    int frame = 0; // 0 for the languages, the chapter style and the export size
    int copy = 0;
    Kind kind = Deleted;
    // Deleted, Bubble, Hotspot … Chapter: 0/1 (present or not); DisplayTime: hundredths; ExportSize:
    // width × 10000 + height.
    int before = 0, after = 0;
};

using EditUndo = std::variant<FrameEditUndo, project::FrameListUndo, BubbleUndo, ProjectAnnotationUndo>;

struct ApplyResult {
    std::vector<Change> changes;
    std::vector<ScriptError> warnings; // entries that another, later entry overrides
    std::vector<EditUndo> undo;        // in the order made; undo from the back
};

// Applies a script. Every address is resolved before anything changes: a frame or moment past
// the end or a number that names a copy fails with nothing changed. Values equal to the
// project's change nothing. `pictures` paints snapshots (a script asking for a snapshot of a
// frame without one fails when it is null) and forgets pictures that frame-list changes affect.
// A new bubble text recomputes the frame's display time with `reading` (a typed time stays).
bool applyEditScript(project::Project& p, const EditScript& s, ApplyResult& result, ScriptError& error,
                     project::FrameStore* pictures = nullptr,
                     const ReadingSettings& reading = readingSettingsOf(AppConfig{}));

// Takes back what applyEditScript did, last change first.
void undoEdits(project::Project& p, std::vector<EditUndo>& undo);

} // namespace tavlo::editor
