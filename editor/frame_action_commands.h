#pragma once
// The frame group of "专业风格": the frame's own actions ("转到帧", "URL / 命令", "线性播放",
// "重新同步") and its effect from the list, with its duration ("渐近周期").
#include "editor/frame_commands.h"
#include "editor/hotspot_commands.h"
#include "project/project.h"

#include <string_view>

namespace tavlo::editor {

// "转到帧": when the frame has played, the movie goes to frame `number` (1-based; 0 = "停止");
// a number above the frame count becomes the frame count.
FrameEditUndo setFrameGoTo(project::Project& p, project::FrameNode& f, bool on, int number);
// "URL / 命令": as setHotspotLink.
LinkResult setFrameLink(project::FrameNode& f, bool on, std::string_view url, std::string_view target);
FrameEditUndo setLinearPlay(project::FrameNode& f, bool on); // "线性播放"
FrameEditUndo setResync(project::FrameNode& f, bool on);     // "重新同步"

// The tip shown (once, with a choice not to show it again) when "淡入开始" is chosen.
inline constexpr const char* kTransitionalFadesTitle = "Transitional Fades";
inline constexpr const char* kTransitionalFadesText =
    "\nPlease note that this effect is rendered only in the exported Flash movie.";

// The duration an effect takes before one was ever set (hundredths).
inline constexpr int kDefaultEffectDuration = 100;
// The project's last used effect duration, which a frame without one takes.
int lastEffectDuration(const project::Project& p);

struct EffectChoice {
    FrameEditUndo undo;
    bool fadesTip = false;  // "淡入开始" chosen: offer kTransitionalFadesText
    bool resetView = false; // "缩放到区域" chosen: the canvas shows the whole frame again
};

// An entry of project::kFrameEffectList chosen: "缩放到区域" takes the project's current zoom
// rectangle, "缩小" the whole movie; leaving "缩放到区域" for another effect keeps the frame's
// rectangle as the current one. A frame without a duration takes the last used one. An index
// outside the list changes nothing.
EffectChoice chooseFrameEffect(project::Project& p, project::FrameNode& f, int effect);

// "渐近周期": the frame's effect duration in hundredths (1..999999), which also becomes the
// project's last used duration.
FrameEditUndo setEffectDuration(project::Project& p, project::FrameNode& f, int hundredths);

// What "更多.." opens for an effect.
enum class MoreDialog { None, EffectDuration, ZoomSettings };
MoreDialog moreDialogFor(int effect);

// Whether the frame has an action or effect of its own (the style button then reads
// "<<  风格  >>").
bool hasFrameActions(const project::Frame& f);

} // namespace tavlo::editor
