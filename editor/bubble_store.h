#pragma once
// The text box's text stored into the current frame's bubble after every change, the bubble's
// state kept for a dialog's cancel, and the until-frame that "display until" proposes.
#include "editor/display_time.h"
#include "editor/frame_commands.h"
#include "project/project.h"

#include <optional>
#include <string>
#include <vector>

namespace tavlo::editor {

// The style a new bubble gets: the project's current style, "圆形气泡" (0) while none is chosen.
int currentBubbleStyle(const project::Project& p);

// Stores the text box into the frame:
// - a first text gives the frame the project's current style and that style's defaults when they
//   are set, else the project's last-used font and colours;
// - the line-encoded form is built from the box's visible lines, the typed text kept as it is;
// - an empty text removes both forms (a frame without text shows no bubble on later frames either:
//   those overlays are found from the frames' own fields, there is no list to update);
// - the display time is recomputed automatically (a typed time stays).
// Returns whether the text changed, i.e. whether an edit is to be recorded.
bool storeBubbleText(project::Project& p, project::FrameNode& f, const std::u16string& text,
                     const std::vector<std::u16string>& visibleLines, const ReadingSettings& reading);

// A bubble's whole state: what a dialog puts back on cancel, exactly as it was.
struct BubbleState {
    project::Frame record = project::zeroFrame();
    std::optional<std::u16string> text;
    std::optional<std::u16string> plainText;
    std::optional<project::LogFont> font;
    std::optional<project::BubbleAnimation> animation;
    std::optional<std::u16string> speechText;
    FrameTexts texts; // links and addresses the style dialog also edits
};
BubbleState bubbleStateOf(const project::FrameNode& f);
void restoreBubbleState(project::FrameNode& f, const BubbleState& state);

// The until-frame proposed when "display until" is switched on (1-based): from the frame at
// 0-based `frameIndex` of the current row, the display times of it and the following frames not
// marked deleted are added until they reach the reading time of its bubble text; the frame reached.
// 0 when there is no such frame.
int proposeShowUntil(const project::Project& p, int frameIndex, const ReadingSettings& reading);

// Switches "display until" on (with the proposed until-frame) or off.
FrameEditUndo setShowUntil(project::Project& p, project::FrameNode& f, bool on, const ReadingSettings& reading);

} // namespace tavlo::editor
