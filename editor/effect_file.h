#pragma once
// The effect file: one bubble's animation settings saved from the "动画特殊效果" dialog and loaded
// into another bubble. Plain text in the same line form as the project file keeps them.
#include "core/ui_prompts.h"
#include "project/bubble_animation.h"

#include <string>
#include <string_view>

namespace tavlo::editor {

inline constexpr const char* kEffectExtension = ".tavlo_effect";
inline constexpr const char* kEffectFilter = "Tavlo 效果 (*.tavlo_effect)";
inline constexpr const char* kSaveEffectTitle = "保存效果...";
inline constexpr const char* kLoadEffectTitle = "载入效果...";
inline constexpr const char* kSaveEffectFailed = "无法保存效果.";
inline constexpr const char* kLoadEffectFailed = "无法载入效果.";
inline constexpr const char* kEffectErrorTitle = "Tavlo 错误";

// The file's text: always the latest version (3).
std::string formatEffect(const project::BubbleAnimation& a);

// Reads a file's text over `a`: what an older version lacks (transitions before 2, "淡入文本"
// before 3) stays as it was, a version of 0 or less loads nothing. False, with `a` unchanged, for a
// text cut short, a line that is no number or a version later than 3.
bool parseEffect(std::string_view text, project::BubbleAnimation& a);

// `path` with the extension added when it lacks it (the save dialog's name as typed).
std::string effectPath(const std::string& path);

// Writes the file beside its target and renames it over; on failure says kSaveEffectFailed.
bool saveEffectFile(const std::string& path, const project::BubbleAnimation& a, UiPrompts& ui);
// Loads a file over `a`; on failure says kLoadEffectFailed and changes nothing.
bool loadEffectFile(const std::string& path, project::BubbleAnimation& a, UiPrompts& ui);

} // namespace tavlo::editor
