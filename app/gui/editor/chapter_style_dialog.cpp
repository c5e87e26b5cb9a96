/*
 * Edits the project's chapter heading style live. The constructor keeps the stored style in
 * opened_ and a working copy in style_, and fromStyle() fills the controls from style_. Control
 * changes run toStyle(), which reads the controls back, stores the style in the project at once
 * and calls the changed_ callback so the canvas can redraw. reject() stores opened_ again, while
 * accepting leaves the last stored style in place. loading_ keeps the toggled signals that fire
 * while fromStyle() sets the boxes from writing half-filled values back.
 */
#include "app/gui/editor/chapter_style_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "app/gui/editor/bubble_font_dialog.h"
#include "render/bubble_font.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo::gui {

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace

ChapterStyleDialog::ChapterStyleDialog(project::Project& project, std::array<std::uint32_t, 16>& customColours,
                                       std::function<void()> changed, QWidget* parent)
    : QDialog(parent), project_(project), customColours_(customColours), changed_(std::move(changed)),
      opened_(project::chapterHeadingStyle(project)), style_(opened_) {
    setWindowTitle(q("章节设置"));
    auto* layout = new QVBoxLayout(this);
    fontControls_.addTo(*layout);

    auto* colours = new QHBoxLayout;
    auto* text = new QPushButton(q("字体颜色"));
    auto* back = new QPushButton(q("背景"));
    colours->addWidget(text);
    colours->addWidget(back);
    layout->addLayout(colours);
    auto* effects = new QHBoxLayout;
    underline_ = new QCheckBox(q("下划线(&U)"));
    shadow_ = new QCheckBox(q("阴影"));
    shadowColour_ = new QPushButton(q("颜色"));
    effects->addWidget(underline_);
    effects->addWidget(shadow_);
    effects->addWidget(shadowColour_);
    layout->addLayout(effects);
    showOutside_ = new QCheckBox(q("显示外部展示"));
    startMinimised_ = new QCheckBox(q("开始时最小化"));
    layout->addWidget(showOutside_);
    layout->addWidget(startMinimised_);
    auto* buttons = okCancelButtons(this);
    layout->addWidget(buttons);

    // The four boxes write through toStyle(); the colour buttons below do so only when the picked
    // colour differs.
    for (QCheckBox* box : {underline_, shadow_, showOutside_, startMinimised_})
        connect(box, &QCheckBox::toggled, this, [this] { toStyle(); });
    fontControls_.onChange([this] { toStyle(); });
    connect(text, &QPushButton::clicked, this, [this] {
        if (pickColour(style_.textColour)) toStyle();
    });
    connect(back, &QPushButton::clicked, this, [this] {
        if (pickColour(style_.bubbleColour)) toStyle();
    });
    connect(shadowColour_, &QPushButton::clicked, this, [this] {
        if (pickColour(style_.shadowColour)) toStyle();
    });
    fromStyle();
}

void ChapterStyleDialog::fromStyle() {
    loading_ = true;
    // A style with no font of its own shows the project's default bubble font.
    fontControls_.show(style_.font ? *style_.font : project_.defaults.bubbleFont);
    underline_->setChecked(style_.underline);
    shadow_->setChecked(style_.shadow);
    shadowColour_->setEnabled(style_.shadow);
    showOutside_->setChecked(style_.showOutside);
    startMinimised_->setChecked(style_.startMinimised);
    // "开始时最小化" only while the list is not shown outside.
    startMinimised_->setEnabled(!style_.showOutside);
    loading_ = false;
}

void ChapterStyleDialog::toStyle() {
    if (loading_) return;
    // The font controls apply their state onto the current font, or onto the default one, and the
    // result becomes the style's own font from then on, even when it equals the default.
    const project::LogFont font = fontControls_.applied(style_.font ? *style_.font : project_.defaults.bubbleFont);
    style_.font = font;
    style_.underline = underline_->isChecked();
    style_.shadow = shadow_->isChecked();
    style_.showOutside = showOutside_->isChecked();
    style_.startMinimised = startMinimised_->isChecked();
    // The dependent controls are updated here as well, because fromStyle() is not run again after
    // a change.
    shadowColour_->setEnabled(style_.shadow);
    startMinimised_->setEnabled(!style_.showOutside);
    project::setChapterHeadingStyle(project_, style_);
    style_ = project::chapterHeadingStyle(project_); // as stored (a locked "开始时最小化" kept)
    if (changed_) changed_();
}

bool ChapterStyleDialog::pickColour(std::uint32_t& colour) {
    const auto chosen = chooseColour(this, colour, customColours_);
    // Returns false on cancel and on a pick equal to the current colour, so toStyle() and changed_
    // run only on a real change; the shared custom colour array goes to the chooser too.
    if (!chosen || *chosen == colour) return false;
    colour = *chosen;
    return true;
}

void ChapterStyleDialog::reject() {
    // Puts back the style as it was when the dialog opened and lets the canvas redraw before the
    // dialog closes.
    project::setChapterHeadingStyle(project_, opened_);
    if (changed_) changed_();
    QDialog::reject();
}

} // namespace tavlo::gui
