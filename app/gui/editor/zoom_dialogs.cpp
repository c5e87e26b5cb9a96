/*
 * Two modal dialogs over editor zoom values. ZoomSettingsDialog maps ZoomSettings onto four check
 * boxes and reads them back, turning the two size boxes into a ZoomSizing. TargetSizeDialog edits
 * an export width and height that can be typed or copied from a list of preset screen sizes.
 * Callers read the results through settings() and size() after exec.
 */
#include "app/gui/editor/zoom_dialogs.h"

#include "app/gui/editor/dialog_buttons.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavlo::gui {

ZoomSettingsDialog::ZoomSettingsDialog(const editor::ZoomSettings& start, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("缩放区域设置"));
    auto* layout = new QVBoxLayout(this);
    follow_ = new QCheckBox(QString::fromUtf8("跟随鼠标"));
    clip_ = new QCheckBox(QString::fromUtf8("剪切到缩放区域"));
    double_ = new QCheckBox(QString::fromUtf8("缩放为 200%"));
    export_ = new QCheckBox(QString::fromUtf8("缩放为导出大小(&E)"));
    for (QCheckBox* b : {follow_, clip_, double_, export_}) layout->addWidget(b);
    // The two sizes exclude each other; neither leaves the rectangle as it is.
    connect(double_, &QCheckBox::toggled, export_, [this](bool on) {
        if (on) export_->setChecked(false);
    });
    connect(export_, &QCheckBox::toggled, double_, [this](bool on) {
        if (on) double_->setChecked(false);
    });
    // The exclusion links are connected before the starting values are set, so those values pass
    // through the same rule.
    follow_->setChecked(start.followMouse);
    clip_->setChecked(start.clip);
    double_->setChecked(start.sizing == editor::ZoomSizing::Double);
    export_->setChecked(start.sizing == editor::ZoomSizing::ExportSize);
    layout->addWidget(okCancelButtons(this));
}

editor::ZoomSettings ZoomSettingsDialog::settings() const {
    editor::ZoomSettings s;
    s.followMouse = follow_->isChecked();
    s.clip = clip_->isChecked();
    s.sizing = double_->isChecked()   ? editor::ZoomSizing::Double
               : export_->isChecked() ? editor::ZoomSizing::ExportSize
                                      : editor::ZoomSizing::Free;
    return s;
}

TargetSizeDialog::TargetSizeDialog(editor::ExportSize start, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8("输入目标屏幕大小..."));
    auto* form = new QFormLayout(this);
    width_ = new QSpinBox;
    height_ = new QSpinBox;
    // Both spin boxes get the range before their values, so a starting side outside
    // 1..kMaxExportSide is clamped into it.
    for (QSpinBox* s : {width_, height_}) s->setRange(1, editor::kMaxExportSide);
    width_->setValue(start.width);
    height_->setValue(start.height);
    list_ = new QComboBox;
    // The empty first item means no preset. Row i therefore maps to kTargetScreenSizes[i - 1], and
    // choosing row 0 leaves the spin boxes alone.
    list_->addItem(QString());
    for (const editor::ExportSize& s : editor::kTargetScreenSizes)
        list_->addItem(QStringLiteral("%1 x %2").arg(s.width).arg(s.height));
    connect(list_, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (i <= 0) return;
        const editor::ExportSize& s = editor::kTargetScreenSizes[std::size_t(i - 1)];
        width_->setValue(s.width);
        height_->setValue(s.height);
    });
    form->addRow(QString::fromUtf8("水平:"), width_);
    form->addRow(QString::fromUtf8("垂直:"), height_);
    form->addRow(QString::fromUtf8("大小:"), list_);
    form->addRow(okCancelButtons(this));
}

std::optional<editor::ExportSize> TargetSizeDialog::size() const {
    // The two spin values are handed unchanged to targetScreenSize, which decides the size or
    // nothing.
    return editor::targetScreenSize(width_->value(), height_->value());
}

} // namespace tavlo::gui
