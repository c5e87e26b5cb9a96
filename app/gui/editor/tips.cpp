/*
 * Keeps the names of hidden tips in the configuration as one comma-separated string. showTipOnce
 * checks that string, shows a modal information box with a "do not show again" check box, and
 * appends the name when the box is ticked.
 */
#include "app/gui/editor/tips.h"

#include <QCheckBox>
#include <QMessageBox>
#include <sstream>

namespace tavlo::gui {

bool tipHidden(const AppConfig& config, const std::string& name) {
    std::istringstream names(config.hiddenTips);
    // Items are compared whole, so a hidden "abc" does not hide "ab".
    for (std::string n; std::getline(names, n, ',');)
        if (n == name) return true;
    return false;
}

void hideTip(AppConfig& config, const std::string& name) {
    if (tipHidden(config, name)) return;
    // The comma goes in only between names, so the first name gives "a" and a second gives "a,b".
    if (!config.hiddenTips.empty()) config.hiddenTips += ',';
    config.hiddenTips += name;
}

bool showTipOnce(AppConfig& config, const std::string& name, const std::string& title, const std::string& text,
                 QWidget* parent) {
    if (tipHidden(config, name)) return false;
    QMessageBox box(QMessageBox::Information, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, parent);
    auto* never = new QCheckBox(QString::fromUtf8("不再显示此提示"));
    box.setCheckBox(never);
    box.exec();
    if (never->isChecked()) hideTip(config, name);
    return true;
}

} // namespace tavlo::gui
