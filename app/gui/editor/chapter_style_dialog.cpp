#include "app/gui/editor/chapter_style_dialog.h"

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

constexpr int kBold = 700, kNormal = 400;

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
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(q("字体(&F):")), 0, 0);
    family_ = new QFontComboBox;
    grid->addWidget(family_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(q("大小(&S):")), 1, 0);
    pixels_ = new QSpinBox;
    pixels_->setRange(6, 200);
    pixels_->setSuffix(" px");
    grid->addWidget(pixels_, 1, 1);
    bold_ = new QCheckBox(q("粗体(&B)"));
    italic_ = new QCheckBox(q("斜体(&I)"));
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(bold_);
    styleRow->addWidget(italic_);
    grid->addLayout(styleRow, 1, 2);
    layout->addLayout(grid);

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
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(q("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(q("取消"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    for (QCheckBox* box : {bold_, italic_, underline_, shadow_, showOutside_, startMinimised_})
        connect(box, &QCheckBox::toggled, this, [this] { toStyle(); });
    connect(family_, &QFontComboBox::currentFontChanged, this, [this] { toStyle(); });
    connect(pixels_, &QSpinBox::valueChanged, this, [this] { toStyle(); });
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
    const project::LogFont font = style_.font ? *style_.font : project_.defaults.bubbleFont;
    const QFont drawn = render::fontFromLogFont(font);
    family_->setCurrentFont(QFont(drawn.family()));
    pixels_->setValue(std::max(6, QFontInfo(drawn).pixelSize()));
    bold_->setChecked(font.weight >= kBold);
    italic_->setChecked(font.italic != 0);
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
    project::LogFont font = style_.font ? *style_.font : project_.defaults.bubbleFont;
    const QString family = family_->currentFont().family();
    if (family != render::substituteFamily(render::faceNameOf(font))) render::setFaceName(font, family);
    font.height = -pixels_->value();
    font.width = 0;
    font.weight = bold_->isChecked() ? kBold : kNormal;
    font.italic = italic_->isChecked() ? 1 : 0;
    font.underline = font.strikeOut = 0;
    style_.font = font;
    style_.underline = underline_->isChecked();
    style_.shadow = shadow_->isChecked();
    style_.showOutside = showOutside_->isChecked();
    style_.startMinimised = startMinimised_->isChecked();
    shadowColour_->setEnabled(style_.shadow);
    startMinimised_->setEnabled(!style_.showOutside);
    project::setChapterHeadingStyle(project_, style_);
    style_ = project::chapterHeadingStyle(project_); // as stored (a locked "开始时最小化" kept)
    if (changed_) changed_();
}

bool ChapterStyleDialog::pickColour(std::uint32_t& colour) {
    const auto chosen = chooseColour(this, colour, customColours_);
    if (!chosen || *chosen == colour) return false;
    colour = *chosen;
    return true;
}

void ChapterStyleDialog::reject() {
    project::setChapterHeadingStyle(project_, opened_);
    if (changed_) changed_();
    QDialog::reject();
}

} // namespace tavlo::gui
