#pragma once
// One project being edited: the current frame and every way of changing it, the frame edits with
// their undo, the recent edits, bookmarks and range marking. The edit window and the canvas are
// thin clients: they call these and redraw what `goTo` and the edits report.
#include "editor/bubble_store.h"
#include "editor/display_time.h"
#include "editor/frame_commands.h"
#include "editor/image_edit.h"
#include "editor/navigation.h"
#include "editor/range_marking.h"
#include "editor/recent_edits.h"
#include "editor/undo_stack.h"
#include "project/open_project.h"

#include <functional>
#include <string>

namespace tavlo::editor {

struct SessionSettings {
    NavigationOptions navigation;
    ReadingSettings reading;
    double playbackSpeed = 1.0;
};

class EditSession {
public:
    // `opened` must stay open for the session's life.
    EditSession(project::OpenProject& opened, SessionSettings settings);

    project::Project& project() { return opened_.project(); }
    const project::Project& project() const { return opened_.project(); }
    project::FrameStore& store() { return opened_.store(); }
    project::OpenProject& opened() { return opened_; }
    const SessionSettings& settings() const { return settings_; }
    void setSettings(const SessionSettings& s) { settings_ = s; }

    int frameCount() const;
    int currentIndex() const;
    project::FrameNode* current() const;

    // The only way the current frame changes. `number` counts from 1 and is clamped. True when
    // the current frame changed (going to the frame shown is a no-op, unless it is a deleted
    // frame passed over by skipping).
    bool goTo(int number, SeekSwitches switches = {});
    bool scroll(ScrollAction action, bool ctrl, bool shift, int thumbNumber = 0);
    bool goToSound(bool forward);
    bool goToChapter(bool forward);
    bool goToBookmark(int slot);
    bool stepRecentEdits(bool forward); // "上一个最近编辑" / "下一个最近编辑"
    // A frame named by a menu (recent edits, "A".."D"); in another row, that row becomes current.
    bool goToFrame(project::FrameNode* f);

    // Edits of the current frame, each pushed on the undo stack under its menu item's name.
    bool setDeleted(bool deleted);
    bool setTypedDisplayTime(int hundredths);
    bool recomputeDisplayTime();
    bool insertDuplicate();
    bool removeDeletedFrames();
    bool setBookmark(int slot);
    // Range marking: the first call starts it; the second marks the frames between. Returns true
    // when a frame passed plays a sound file (the one-time sound warning).
    bool toggleRangeMarking();
    bool rangeMarking() const { return range_.active(); }
    // After a range was marked: its first frame newly marked deleted that plays a sound file.
    const project::FrameNode* rangeSoundFrame() const { return range_.soundFrame(); }
    // Pushes an edit made elsewhere (canvas drags, image edits) under `name`.
    bool pushFrameEdit(const std::string& name, FrameEditUndo undo); // true when the frame changed
    // The same for a change of a frame's image edit; true when the frame changed.
    bool pushImageEdit(const std::string& name, ImageEditUndo undo);
    // The text box's text stored into the current frame as it is typed. Typing joins the undo
    // list as one edit once the box lets go of it (`pushBubbleEdit`); true when the text changed.
    bool storeTypedText(const std::u16string& text, const std::vector<std::u16string>& visibleLines);
    // A change of `f`'s bubble made since `before` was taken (typing, a dialog), pushed as one
    // edit under `name`; false, and nothing pushed, when the bubble is as it was.
    bool pushBubbleEdit(const std::string& name, project::FrameNode& f, const BubbleState& before);

    UndoStack& undoStack() { return undo_; }
    bool undo();
    bool redo();

    NavigationOptions navigationOptions() const;
    bool skipDeleted() const;
    void setSkipDeleted(bool on);

    RecentEdits& recentEdits() { return recent_; }
    JumpHistory& jumps() { return jumps_; }

    // Changed since the last save; the movie built from it is stale.
    bool changed() const { return changed_; }
    void markChanged();
    void markSaved() { changed_ = false; }
    bool save(UiPrompts& ui);
    bool saveAs(UiPrompts& ui, const std::string& path);

private:
    void afterListChange();
    void recordEdit(project::FrameNode& f);
    // Makes `f` (in the current row) the current frame and tells the decoder and the jump history.
    void show(project::FrameNode& f);

    project::OpenProject& opened_;
    SessionSettings settings_;
    UndoStack undo_;
    RecentEdits recent_;
    JumpHistory jumps_;
    RangeMarking range_;
    bool going_ = false;
    bool changed_ = false;
};

} // namespace tavlo::editor
