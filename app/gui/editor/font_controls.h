#pragma once
// The font part of the editor's font dialogs: face, pixel size, bold and italic, shown from a
// stored font record and written back into one. A face not installed here shows its substitute and
// stays stored as it was until the user picks another.
#include "project/records.h"

#include <functional>

class QBoxLayout;
class QCheckBox;
class QFontComboBox;
class QSpinBox;

namespace tavlo::gui {

class FontControls {
public:
    FontControls();
    // The controls with their labels, as rows of `layout`.
    void addTo(QBoxLayout& layout);
    void show(const project::LogFont& font);
    // `font` with the controls' face, size, weight and italic; width, underline and strike-out 0.
    project::LogFont applied(project::LogFont font) const;
    // Called on every change the user makes (not while `show` fills the controls).
    void onChange(std::function<void()> changed);

    QFontComboBox* family = nullptr;
    QSpinBox* pixels = nullptr;
    QCheckBox* bold = nullptr;
    QCheckBox* italic = nullptr;

private:
    bool showing_ = false;
};

} // namespace tavlo::gui
