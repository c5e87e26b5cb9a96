#pragma once
// Moving the current frame: the seek that every go-to ends in, the frame searches behind the
// scroll bar, the menu and the "<--"/"-->" buttons, and the scroll bar's table of actions.
// Indexes are 0-based places in the project's current row; go-to numbers are 1-based.
#include "core/app_config.h"
#include "project/project.h"

#include <cstdint>

namespace tavlo::editor {

// What a search stops at: a frame matching any switch that is on.
struct SeekSwitches {
    bool edited = false, sound = false, click = false, chapter = false, marker = false;
    bool any() const { return edited || sound || click || chapter || marker; }
};

struct NavigationOptions {
    bool skipDeleted = false;        // the project's "隐藏" under "已删除的帧"
    bool creating = false;           // a movie is being created: deleted frames are not skipped
    bool longFramesAreEdits = false; // configuration "search_long_delays="
    int longFrameThreshold = 0;      // configuration "long_delay_minimum=" (1/100 s)
};

// The project option to skip frames marked deleted while stepping; saved with the project among
// the edit window's values of the trailer.
bool skipDeletedOf(const project::Project& p);
void setSkipDeleted(project::Project& p, bool on);

// The options of a project under the configuration.
NavigationOptions navigationOptionsOf(const project::Project& p, const AppConfig& config, bool creating);

// The "edited" search: bubble text, speech text, a hotspot, a frame action or effect of its own,
// an image edit, or (when so configured) a display time at least the long-frame threshold.
bool isEdited(const project::FrameNode& f, const NavigationOptions& o);
bool hasSoundFile(const project::FrameNode& f);
bool hasClick(const project::FrameNode& f);
bool hasChapter(const project::FrameNode& f);
bool matches(const project::FrameNode& f, SeekSwitches s, const NavigationOptions& o);

// Where a go-to from `fromIndex` towards `targetIndex` ends.
// - With switches: the first frame after the start, towards the target and up to it, that matches
//   one; none matching: the target.
// - While deleted frames are skipped (and not creating) they are never stopped on: a walk ending
//   on one goes on past the deleted run in the same direction, and at a run that reaches the end
//   of the row turns back to the nearest unmarked frame before it. The current frame is left only
//   when it is itself marked deleted. When every frame is marked, the frame stays.
// Indexes outside the row are clamped into it; an empty row gives -1.
int seek(const project::Project& p, int fromIndex, int targetIndex, SeekSwitches switches,
         const NavigationOptions& o);

// A go-to as the scroll bar, menus and keys ask for it.
struct GoToRequest {
    int number = 0; // 1-based
    SeekSwitches switches;
};

// The index a request ends at (see seek).
int goTo(const project::Project& p, int fromIndex, const GoToRequest& r, const NavigationOptions& o);

enum class ScrollAction { LineLeft, LineRight, PageLeft, PageRight, Home, End, Thumb };

// The scroll bar's table: the request for an action with the keys held. A page goes ten frames
// with the edited search on, so it stops at the nearest edited frame within them.
GoToRequest scrollRequest(ScrollAction a, bool ctrl, bool shift, int currentNumber, int frameCount,
                          int thumbNumber = 0);

// Counts plain arrow clicks that come within 999 ms of the previous click; at the fifth such
// click the scroll-bar tip is due, once, while the tip is enabled.
class QuickClickTip {
public:
    static constexpr std::int64_t kQuickMs = 999;
    static constexpr int kClicksForTip = 5;
    static constexpr const char* kTitle = "Tavlo Scroll Bar";
    static constexpr const char* kText =
        "\nTo quickly find previously edited frames right click on the scroll bar or hold down the ctrl key "
        "when clicking on the scroll arrows.     ";

    explicit QuickClickTip(bool enabled = true) : enabled_(enabled) {}
    // A plain arrow click at `nowMs`; true when the tip is to be shown now.
    bool click(std::int64_t nowMs);
    // The user chose not to see the tip again (kept in the configuration by the caller).
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

private:
    bool enabled_;
    bool shown_ = false;
    bool any_ = false;
    std::int64_t last_ = 0;
    int quick_ = 0;
};

// "<--" / "-->": the previous / next frame with a sound file; -1 when there is none.
int soundSearch(const project::Project& p, int currentIndex, bool forward);
// Ctrl+Alt+← / →: the previous / next frame with a chapter; -1 when there is none.
int chapterSearch(const project::Project& p, int currentIndex, bool forward);

} // namespace tavlo::editor
