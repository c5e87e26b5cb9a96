/*
 * Builds the face, pixel-size, bold and italic controls of a font dialog and maps them to and from
 * a stored font record. `show` fills the controls with `showing_` raised, so the callback set by
 * `onChange` ignores the signals that filling fires. `applied` writes the controls back into a
 * copy of a record. Callers place the widgets with `addTo`.
 */
#include "app/gui/editor/font_controls.h"

#include "render/bubble_font.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include <algorithm>

namespace tavlo::gui {

namespace {
// Any weight from 700 up shows as bold; `applied` stores only these two weights.
constexpr int kBold = 700, kNormal = 400;
} // namespace

FontControls::FontControls()
    : family(new QFontComboBox), pixels(new QSpinBox), bold(new QCheckBox(QString::fromUtf8("粗体(&B)"))),
      italic(new QCheckBox(QString::fromUtf8("斜体(&I)"))) {
    pixels->setRange(6, 200);
    pixels->setSuffix(" px");
}

void FontControls::addTo(QBoxLayout& layout) {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QString::fromUtf8("字体(&F):")), 0, 0);
    grid->addWidget(family, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QString::fromUtf8("大小(&S):")), 1, 0);
    grid->addWidget(pixels, 1, 1);
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(bold);
    styleRow->addWidget(italic);
    grid->addLayout(styleRow, 1, 2);
    layout.addLayout(grid);
}

void FontControls::show(const project::LogFont& font) {
    showing_ = true;
    const QFont drawn = render::fontFromLogFont(font);
    family->setCurrentFont(QFont(drawn.family()));
    // Uses the pixel size the matched font really has, and never less than the spin box's minimum
    // of 6.
    pixels->setValue(std::max(6, QFontInfo(drawn).pixelSize()));
    bold->setChecked(font.weight >= kBold);
    italic->setChecked(font.italic != 0);
    showing_ = false;
}

project::LogFont FontControls::applied(project::LogFont font) const {
    // The chosen face is stored unless it is the substitute drawing the stored one.
    const QString face = family->currentFont().family();
    // A stored face that is not installed shows its substitute, so an unchanged combo box keeps
    // the stored name.
    if (face != render::substituteFamily(render::faceNameOf(font))) render::setFaceName(font, face);
    // A negative height asks for that character height: 16 px is stored as -16.
    font.height = -pixels->value();
    font.width = 0;
    font.weight = bold->isChecked() ? kBold : kNormal;
    font.italic = italic->isChecked() ? 1 : 0;
    font.underline = font.strikeOut = 0;
    return font;
}

void FontControls::onChange(std::function<void()> changed) {
    auto call = [this, changed] {
        // Drops the signals that `show` causes while it sets the controls.
        if (!showing_) changed();
    };
    QObject::connect(family, &QFontComboBox::currentFontChanged, family, call);
    QObject::connect(pixels, &QSpinBox::valueChanged, pixels, call);
    QObject::connect(bold, &QCheckBox::toggled, bold, call);
    QObject::connect(italic, &QCheckBox::toggled, italic, call);
}

} // namespace tavlo::gui
