#pragma once
// One-time tips: a message with a box "不再显示" whose choice is kept in the configuration.
#include "core/app_config.h"

#include <string>

class QWidget;

namespace tavlo::gui {

// Shows the tip unless the user chose not to see `name` again. True when it was shown.
bool showTipOnce(AppConfig& config, const std::string& name, const std::string& title, const std::string& text,
                 QWidget* parent);
bool tipHidden(const AppConfig& config, const std::string& name);
void hideTip(AppConfig& config, const std::string& name);

} // namespace tavlo::gui
