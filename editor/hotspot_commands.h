#pragma once
// The hotspot commands: "添加热点" / "移除热点" (Alt+H, the "热点" box), the kind list, and the
// hotspot's actions in "专业风格" ("转到帧", "URL / 命令", "忽略单击", "鼠标移过热点时动画",
// "显示直到帧"), with the image and movie addresses. Each returns the frame's undo record; the
// window pushes it under its menu item's name.
#include "editor/display_time.h"
#include "editor/frame_commands.h"
#include "project/project.h"

#include <functional>
#include <string>
#include <string_view>

namespace tavlo::editor {

// Which frame's hotspot was removed last: adding one there again keeps its rectangle. The edit
// window keeps one for the project it edits.
struct HotspotMemory {
    const project::FrameNode* removedFrom = nullptr;
};

using FileExists = std::function<bool(const std::string& path)>;

// Adds (on) or removes the frame's hotspot. Adding: a kind not chosen yet takes the project's
// hotspot defaults (kind, colour, thickness, transparency); the rectangle becomes the project's last
// hotspot rectangle unless the hotspot was just removed from this frame or it is an image hotspot
// with its image; other kinds than "图像" are clamped into the movie; an image hotspot without an
// image takes the last image path when `exists` finds it. Removing remembers the frame and its
// rectangle as the last one. Then the display time: 0 while the hotspot holds the movie; a time
// the hotspot had set to 0 comes back when it no longer does.
FrameEditUndo setHotspot(project::Project& p, project::FrameNode& f, bool on, HotspotMemory& memory,
                         const ReadingSettings& reading, const FileExists& exists = {});
// Alt+H.
FrameEditUndo toggleHotspot(project::Project& p, project::FrameNode& f, HotspotMemory& memory,
                            const ReadingSettings& reading, const FileExists& exists = {});

// The kind chosen from the list (0..12); it becomes the project's default kind. Kinds other than
// "图像" get their rectangle clamped into the movie. A kind outside the list changes nothing.
FrameEditUndo chooseHotspotKind(project::Project& p, project::FrameNode& f, int kind);
// The kind a new hotspot takes (the last one chosen; "波纹" at first).
int defaultHotspotKind(const project::Project& p);

// The hotspot's rectangle after the canvas moved or sized it becomes the last hotspot rectangle.
void rememberHotspotRect(project::Project& p, const project::FrameNode& f);

// "转到帧": a click jumps to frame `number` (1-based; 0 = "停止", the movie stops); a number above
// the frame count becomes the frame count, one below 0 becomes 0.
FrameEditUndo setHotspotGoTo(project::Project& p, project::FrameNode& f, bool on, int number);
// The go-to frame as the dialog shows it: "停止" for 0.
std::string goToFrameText(int number);

// The outcome of a command that takes an address: refused ones change nothing and carry the
// message to show (titled kRefusedLinkTitle for a refused scheme).
struct LinkResult {
    FrameEditUndo undo;
    std::string refusal;
    bool refused() const { return !refusal.empty(); }
};

// Why a link is refused ("" when it may be stored): an address over 65535 bytes, one the movie link
// policy refuses (refusedLinkText, titled kRefusedLinkTitle), or a target outside the list.
std::string linkRefusal(std::string_view url, std::string_view target);

// "URL / 命令": the link switch, its address (allowedMovieLink; "" is no address) and target (one
// of project::kLinkTargetList). Addresses over 65535 bytes are refused.
LinkResult setHotspotLink(project::FrameNode& f, bool on, std::string_view url, std::string_view target);

// "忽略单击" and "显示直到帧" (frame `number`, at least the frame's own, at most the frame count):
// both decide whether the hotspot holds the movie, so the display time follows.
FrameEditUndo setHotspotIgnoreClick(const project::Project& p, project::FrameNode& f, bool on,
                                    const ReadingSettings& reading);
FrameEditUndo setHotspotShowUntil(const project::Project& p, project::FrameNode& f, bool on, int number,
                                  const ReadingSettings& reading);
// "鼠标移过热点时动画".
FrameEditUndo setHotspotAnimateOnHover(project::FrameNode& f, bool on);

// "图像热点设置": the image file (at most 32767 bytes), which also becomes the last image path.
LinkResult setHotspotImage(project::Project& p, project::FrameNode& f, std::string_view path);
// "Flash 影片热点设置": "file://" and a path, or a typed address (allowedFlashMovieAddress), at most
// 32767 bytes.
LinkResult setHotspotMovie(project::FrameNode& f, std::string_view address);

// The display time as the hotspot leaves it: 0 while it holds the movie; when it no longer does, a
// frame left at 0 gets back its typed time, or the computed one.
void settleHotspotDisplayTime(const project::Project& p, project::FrameNode& f, const ReadingSettings& reading);

} // namespace tavlo::editor
