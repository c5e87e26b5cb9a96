#pragma once
// "编辑以...": the user picks one of the desktop's programs for a kind of file, or any program.
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace tavlo::gui {

// The command line that opens `file` with the chosen program; nothing when cancelled.
std::optional<std::vector<std::string>> chooseProgramFor(QWidget* parent, const std::string& file,
                                                         const std::string& mime);

} // namespace tavlo::gui
