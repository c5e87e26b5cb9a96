#pragma once
// The help pages: one HTML page per window or group of controls, in the "help" folder of the install
// location (beside the program in a build tree, share/tavlo when installed).
#include <string>
#include <vector>

namespace tavlo::editor {

// Every page the program opens, by topic ("help_delay"). Each has the file "<topic>.htm".
const std::vector<std::string>& helpTopics();

// The page opened when no control has a page of its own ("内容", F1 elsewhere).
inline constexpr const char* kHelpWelcome = "help_welcome";

// installLocation + "/help/" + topic + ".htm"; a topic given with ".htm" is taken as it is.
std::string helpPagePath(const std::string& installLocation, const std::string& topic);

} // namespace tavlo::editor
