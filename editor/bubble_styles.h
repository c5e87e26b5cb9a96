#pragma once
// Bubble styles and colours: choosing a style for the current bubble, the global style change,
// the style names and the custom colours of the colour chooser.
#include "project/project.h"

#include <array>
#include <cstdint>
#include <string>

namespace tavlo::editor {

// The style names, index = Frame.bubbleStyle.
inline constexpr std::array<const char*, 7> kBubbleStyleNames = {
    "圆形气泡", "方形气泡", "标题", "面板", "透明面板", "立体面板", "透明立体面板"};

// The style list of "风格" and "专业风格": style `style` becomes the project's current one and the
// bubble's; when that style's defaults are set the bubble takes them, otherwise it keeps its font
// and colours. False (nothing changed) for a style outside the slots.
bool chooseBubbleStyle(project::Project& p, project::FrameNode& f, int style);

// "将该字体应用到所有", after the question below was answered yes: every other frame of the current
// row that is not marked deleted, has bubble text and has the current bubble's style takes its
// font (when it has its own), text, shadow and bubble colours, underline and shadow. Returns the
// number of bubbles with this style now, the current one included.
int applyStyleToAll(project::Project& p, const project::FrameNode& current);

inline constexpr const char* kGlobalStyleQuestion =
    "Assign the current font style and talk bubble color to     \nALL talk bubbles of the same type in your "
    "movie?     ";
inline constexpr const char* kGlobalStyleQuestionTitle = "Confirm global style change";
inline constexpr const char* kGlobalStyleDoneTitle = "Global style change";
// "The current style has been applied to %d talk bubble%s."
std::string globalStyleDoneText(int count);

// The colour chooser's 16 custom colours as a new program starts: white, the first one 0xC2FFFF.
std::array<std::uint32_t, 16> initialCustomColours();

// After the colour chooser: a chosen colour that differs from the one before and is not among the
// custom colours replaces the first custom colour that is still white. True when one was replaced.
bool rememberCustomColour(std::array<std::uint32_t, 16>& custom, std::uint32_t chosen, std::uint32_t before);

} // namespace tavlo::editor
