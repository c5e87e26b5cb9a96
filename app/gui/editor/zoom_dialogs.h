#pragma once
// The zoom dialogs: "缩放区域设置" (follow the mouse, clip to the area, 200 % or the export size)
// and "输入目标屏幕大小..." (the export size, typed or from the list).
#include "editor/zoom_commands.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace tavlo::gui {

class ZoomSettingsDialog : public QDialog {
public:
    explicit ZoomSettingsDialog(const editor::ZoomSettings& start, QWidget* parent = nullptr);
    editor::ZoomSettings settings() const;
    QCheckBox* doubleSize() const { return double_; }
    QCheckBox* exportSize() const { return export_; }

private:
    QCheckBox* follow_ = nullptr;
    QCheckBox* clip_ = nullptr;
    QCheckBox* double_ = nullptr;
    QCheckBox* export_ = nullptr;
};

// "输入目标屏幕大小...": the size chosen, raised to at least 32; nothing on cancel.
class TargetSizeDialog : public QDialog {
public:
    TargetSizeDialog(editor::ExportSize start, QWidget* parent = nullptr);
    std::optional<editor::ExportSize> size() const;
    QSpinBox* horizontal() const { return width_; }
    QSpinBox* vertical() const { return height_; }

private:
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    QComboBox* list_ = nullptr;
};

} // namespace tavlo::gui
