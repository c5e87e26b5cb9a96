#pragma once
// "章节设置": the project's chapter heading style (font, colours, underline, shadow, "显示外部展示",
// "开始时最小化"). The style changes as the user chooses, the canvas showing a sample heading; cancel
// puts the previous style back.
#include "app/gui/editor/font_controls.h"
#include "project/annotation_fields.h"
#include "project/project.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QFontComboBox;
class QPushButton;
class QSpinBox;

namespace tavlo::gui {

class ChapterStyleDialog : public QDialog {
public:
    ChapterStyleDialog(project::Project& project, std::array<std::uint32_t, 16>& customColours,
                       std::function<void()> changed, QWidget* parent = nullptr);
    void reject() override;

    QCheckBox* bold() const { return fontControls_.bold; }
    QCheckBox* showOutside() const { return showOutside_; }
    QCheckBox* startMinimised() const { return startMinimised_; }

private:
    void fromStyle();
    void toStyle();
    bool pickColour(std::uint32_t& colour);

    project::Project& project_;
    std::array<std::uint32_t, 16>& customColours_;
    std::function<void()> changed_;
    project::ChapterHeadingStyle opened_;
    project::ChapterHeadingStyle style_;
    FontControls fontControls_;
    QCheckBox* underline_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QPushButton* shadowColour_ = nullptr;
    QCheckBox* showOutside_ = nullptr;
    QCheckBox* startMinimised_ = nullptr;
    bool loading_ = false;
};

} // namespace tavlo::gui
