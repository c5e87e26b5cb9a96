/*
 * Builds the movie creation options dialog from five group builders, fills it once through
 * showOptions() from the project's stored options and quality choice, and on accept() stores what
 * options() and quality() read back from the controls. opened_ keeps the options as they were on
 * opening, so fields without a control pass through unchanged and an untouched frame rate keeps
 * its stored value. enableDependents() reruns whenever a governing control changes, and following_
 * stops the locked aspect from chasing its own updates. The nested player style dialog works on
 * the program's config and schemes when given, else on private copies.
 */
#include "app/gui/editor/creation_options_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "app/gui/editor/player_style_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlo::gui {

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The entries of "最大颜色数量" below true colour; the movie palette takes 16 to 32768.
constexpr int kColourCounts[] = {32768, 16384, 8192, 4096, 2048, 1024, 512, 256, 128, 64, 32, 16};

QString qualityText(int quality) {
    // For example 50 gives "JPEG Picture Quality:  50%".
    return QString::asprintf("JPEG Picture Quality:  %d%%", quality);
}

} // namespace

// config_ and barSchemes_ refer to the program's objects when given, else to this dialog's own
// ownConfig_ and ownSchemes_, which are declared before them and so are constructed first.
CreationOptionsDialog::CreationOptionsDialog(project::Project& project, ColourChooser chooseColour,
                                             QWidget* parent, ProgramBarSettings program)
    : QDialog(parent), project_(project), chooseColour_(std::move(chooseColour)),
      opened_(movie::movieOptionsOf(project)), config_(program.config ? *program.config : ownConfig_),
      barSchemes_(program.barSchemes ? *program.barSchemes : ownSchemes_) {
    setWindowTitle(q("创建选项"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->addWidget(qualityGroup());
    left->addWidget(movieGroup());
    left->addStretch(1);
    right->addWidget(flashGroup());
    right->addWidget(mouseGroup());
    right->addStretch(1);
    // Shown under the movie group, reached by the keyboard last, so the older controls keep their
    // places in the tab order.
    left->insertWidget(2, sizeGroup());
    columns->addLayout(left);
    columns->addLayout(right);
    layout->addLayout(columns);
    auto* buttons = okCancelButtons(this);
    playerStyle_ = buttons->addButton(q("播放器样式..."), QDialogButtonBox::ActionRole);
    playerStyle_->setAutoDefault(false);
    connect(playerStyle_, &QPushButton::clicked, this, [this] { choosePlayerStyle(); });
    layout->addWidget(buttons);
    // Puts the size group's controls after clickFlashSize_, the last control of the mouse group,
    // in the tab order.
    QWidget* previous = clickFlashSize_;
    for (QWidget* w : std::initializer_list<QWidget*>{pageSize_, pageWidth_, pageHeight_, lockAspect_}) {
        setTabOrder(previous, w);
        previous = w;
    }
    // Filled last, once all controls exist, because the signals connected above already fire while
    // showOptions() sets the values.
    showOptions(opened_, movie::qualityChoiceOf(project));
}

QWidget* CreationOptionsDialog::qualityGroup() {
    auto* group = new QGroupBox(q("图像质量"));
    auto* layout = new QVBoxLayout(group);
    presets_[1] = new QRadioButton(q("较小文件 (8192 色, JPEG 50%)"));
    presets_[2] = new QRadioButton(q("较高质量 (True Color, JPEG 90%)"));
    presets_[0] = new QRadioButton(q("自定义设置"));
    // Shown as smaller, higher, custom while the array keeps index 0 for custom, matching the
    // preset numbers quality() writes (1, 2, otherwise 0).
    for (int i : {1, 2, 0}) {
        layout->addWidget(presets_[i]);
        connect(presets_[i], &QRadioButton::toggled, this, [this] { enableDependents(); });
    }
    auto* custom = new QFormLayout;
    custom->setContentsMargins(20, 0, 0, 0);
    colours_ = new QComboBox;
    // Item data 0 stands for true colour; the other entries carry their colour count as data,
    // which quality() reads back.
    colours_->addItem(q("True Color"), 0);
    for (int n : kColourCounts) colours_->addItem(QString::number(n), n);
    custom->addRow(q("最大颜色数量"), colours_);
    jpeg_ = new QSlider(Qt::Horizontal);
    jpeg_->setRange(0, 100);
    jpeg_->setPageStep(10);
    jpegText_ = new QLabel;
    // The label follows the slider only on a change of value; setting the slider to the value it
    // already holds emits nothing, which is why showOptions() also sets the text directly.
    connect(jpeg_, &QSlider::valueChanged, jpegText_, [this](int v) { jpegText_->setText(qualityText(v)); });
    custom->addRow(q("JPEG 图片质量"), jpeg_);
    custom->addRow(QString(), jpegText_);
    layout->addLayout(custom);
    return group;
}

QWidget* CreationOptionsDialog::movieGroup() {
    auto* group = new QGroupBox(q("影片"));
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    frameRate_ = new QSpinBox;
    frameRate_->setRange(1, 120);
    form->addRow(q("帧率:"), frameRate_);
    compress_ = new QCheckBox(q("使用高级 Flash 压缩"));
    form->addRow(compress_);
    return group;
}

QWidget* CreationOptionsDialog::flashGroup() {
    auto* group = new QGroupBox(q("Flash 效果"));
    auto* layout = new QVBoxLayout(group);
    fadeIn_ = new QCheckBox(q("开始时淡入影片"));
    zoomIn_ = new QCheckBox(q("开始时放大影片"));
    fadeOut_ = new QCheckBox(q("结束时淡出影片"));
    zoomOut_ = new QCheckBox(q("结束时缩小影片"));
    fadeBubbles_ = new QCheckBox(q("淡入注解文本"));
    startButton_ = new QCheckBox(q("开始时显示播放按钮"));
    transparentUpdates_ = new QCheckBox(q("透明更新"));
    transparentUpdates_->setToolTip(q("变化区域中未变化的像素保持透明，影片更小"));
    for (QCheckBox* b : {fadeIn_, zoomIn_, fadeOut_, zoomOut_, fadeBubbles_, startButton_, transparentUpdates_})
        layout->addWidget(b);
    return group;
}

QWidget* CreationOptionsDialog::mouseGroup() {
    auto* group = new QGroupBox(q("鼠标效果"));
    auto* grid = new QGridLayout(group);
    showPointer_ = new QCheckBox(q("显示鼠标"));
    shadow_ = new QCheckBox(q("添加鼠标阴影"));
    halo_ = new QCheckBox(q("加亮鼠标"));
    haloColourButton_ = new QPushButton(q("颜色"));
    haloColourButton_->setAutoDefault(false);
    hiddenActivity_ = new QCheckBox(q("显示隐藏活动"));
    clickFlash_ = new QCheckBox(q("单击时闪烁"));
    clickFlashSize_ = new QSpinBox;
    clickFlashSize_->setRange(1, 100);
    clickFlashSize_->setSuffix(q(" 像素"));
    grid->addWidget(showPointer_, 0, 0, 1, 2);
    grid->addWidget(shadow_, 1, 0, 1, 2);
    grid->addWidget(halo_, 2, 0);
    grid->addWidget(haloColourButton_, 2, 1);
    grid->addWidget(hiddenActivity_, 3, 0, 1, 2);
    grid->addWidget(clickFlash_, 4, 0);
    grid->addWidget(clickFlashSize_, 4, 1);
    for (QCheckBox* b : {showPointer_, halo_, clickFlash_})
        connect(b, &QCheckBox::toggled, this, [this] { enableDependents(); });
    connect(haloColourButton_, &QPushButton::clicked, this, [this] {
        if (!chooseColour_) return;
        if (const auto chosen = chooseColour_(this, haloColour_)) {
            // The chosen colour is masked to its low 24 bits, 0x00RRGGBB, dropping any top byte; a
            // cancelled chooser leaves haloColour_ as it was.
            haloColour_ = *chosen & 0xFFFFFF;
            showHaloColour();
        }
    });
    return group;
}

QWidget* CreationOptionsDialog::sizeGroup() {
    auto* group = new QGroupBox(q("网页显示大小"));
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    pageSize_ = new QComboBox;
    for (const char* entry :
         {"全屏        (100%)", "3/4 大小        (75%)", "一半大小       (50%)", "预览大小", "自定义"})
        pageSize_->addItem(q(entry));
    pageSize_->setToolTip(q("自定义大小也是影片的输出大小"));
    form->addRow(pageSize_);
    pageWidth_ = new QSpinBox;
    pageHeight_ = new QSpinBox;
    for (QSpinBox* box : {pageWidth_, pageHeight_}) {
        box->setRange(16, 16000);
        // Keyboard tracking off, so valueChanged, and with it followAspect(), fires once typing
        // ends rather than on each digit.
        box->setKeyboardTracking(false);
    }
    form->addRow(q("水平:"), pageWidth_);
    form->addRow(q("垂直:"), pageHeight_);
    lockAspect_ = new QCheckBox(q("锁定屏幕高宽比"));
    form->addRow(lockAspect_);
    connect(pageSize_, &QComboBox::currentIndexChanged, this, [this] { enableDependents(); });
    // Each side drives the other through followAspect(), which is told which one the user changed.
    connect(pageWidth_, &QSpinBox::valueChanged, this, [this] { followAspect(true); });
    connect(pageHeight_, &QSpinBox::valueChanged, this, [this] { followAspect(false); });
    return group;
}

void CreationOptionsDialog::followAspect(bool widthTyped) {
    // Nothing moves unless the lock is on and the project's frame has a positive size; following_
    // keeps the partner's own valueChanged from bouncing back into this method.
    if (following_ || !lockAspect_->isChecked() || project_.frameWidth <= 0 || project_.frameHeight <= 0) return;
    following_ = true;
    // With an 800 by 600 frame, typing a width of 401 gives a height of lround(600 * 401 / 800) =
    // lround(300.75) = 301.
    if (widthTyped)
        pageHeight_->setValue(int(std::lround(double(project_.frameHeight) * pageWidth_->value() / project_.frameWidth)));
    else
        pageWidth_->setValue(int(std::lround(double(project_.frameWidth) * pageHeight_->value() / project_.frameHeight)));
    following_ = false;
}

void CreationOptionsDialog::showOptions(const movie::MovieOptions& o, const movie::QualityChoice& quality) {
    // A preset value other than 1 or 2 selects 自定义设置.
    presets_[quality.preset == 1 || quality.preset == 2 ? quality.preset : 0]->setChecked(true);
    // A count the list does not hold (set elsewhere) is offered as it is, so "确定" keeps it.
    int entry = colours_->findData(quality.maximumColours);
    if (entry < 0) {
        // Inserted after the true colour entry at 0 and before the first count smaller than it, so
        // the list stays descending: 5000 goes in at index 4, between 8192 and 4096.
        int at = 1;
        while (at < colours_->count() && colours_->itemData(at).toInt() > quality.maximumColours) ++at;
        colours_->insertItem(at, QString::number(quality.maximumColours), quality.maximumColours);
        entry = at;
    }
    colours_->setCurrentIndex(entry);
    jpeg_->setValue(quality.jpegQuality);
    jpegText_->setText(qualityText(quality.jpegQuality));
    // The box shows effectiveFrameRate() of the stored options; options() turns an unchanged value
    // back into opened_.frameRate.
    frameRate_->setValue(movie::effectiveFrameRate(o));
    compress_->setChecked(o.compress);
    fadeIn_->setChecked(o.fadeInAtStart);
    zoomIn_->setChecked(o.zoomInAtStart);
    fadeOut_->setChecked(o.fadeOutAtEnd);
    zoomOut_->setChecked(o.zoomOutAtEnd);
    fadeBubbles_->setChecked(o.fadeBubbles);
    startButton_->setChecked(o.startButton);
    transparentUpdates_->setChecked(o.transparentUpdates);
    following_ = true; // the stored size as it is
    // A stored page size outside the list is clamped to its first or last entry.
    pageSize_->setCurrentIndex(std::clamp(o.pageSize, 0, pageSize_->count() - 1));
    // A width or height of zero or less shows the project's frame size instead.
    pageWidth_->setValue(o.pageWidth > 0 ? o.pageWidth : project_.frameWidth);
    pageHeight_->setValue(o.pageHeight > 0 ? o.pageHeight : project_.frameHeight);
    lockAspect_->setChecked(o.lockAspect);
    following_ = false;
    showPointer_->setChecked(o.showPointer);
    shadow_->setChecked(o.pointerShadow);
    halo_->setChecked(o.pointerHalo);
    hiddenActivity_->setChecked(o.showHiddenActivity);
    clickFlash_->setChecked(o.clickFlash);
    clickFlashSize_->setValue(o.clickFlashSize);
    haloColour_ = o.haloColour & 0xFFFFFF;
    showHaloColour();
    // Run last so the enabled states match the final values, whatever order the toggled signals
    // fired in while filling.
    enableDependents();
}

void CreationOptionsDialog::enableDependents() {
    const bool custom = presets_[0]->isChecked();
    colours_->setEnabled(custom);
    jpeg_->setEnabled(custom);
    jpegText_->setEnabled(custom);
    const bool pointer = showPointer_->isChecked();
    shadow_->setEnabled(pointer);
    halo_->setEnabled(pointer);
    // Hidden activity shows as the halo alone, so it needs the halo.
    haloColourButton_->setEnabled(pointer && halo_->isChecked());
    hiddenActivity_->setEnabled(pointer && halo_->isChecked());
    clickFlashSize_->setEnabled(clickFlash_->isChecked());
    // Only the last page size entry, 自定义, enables the custom width, height and aspect lock.
    const bool customSize = pageSize_->currentIndex() == pageSize_->count() - 1;
    pageWidth_->setEnabled(customSize);
    pageHeight_->setEnabled(customSize);
    lockAspect_->setEnabled(customSize);
}

void CreationOptionsDialog::showHaloColour() {
    QPixmap swatch(14, 14);
    // Forces full alpha onto the 0x00RRGGBB colour for the 14 by 14 swatch shown on the button.
    swatch.fill(QColor::fromRgb(QRgb(0xFF000000u | haloColour_)));
    haloColourButton_->setIcon(QIcon(swatch));
}

void CreationOptionsDialog::choosePlayerStyle() {
    PlayerStyleDialog dialog(project_, config_, barSchemes_, chooseColour_, this);
    // Only an accepted player style dialog that reports a project change sets styleChanged_, and
    // that flag stays set even if this dialog is then cancelled.
    if (dialog.exec() == QDialog::Accepted && dialog.changedProject()) styleChanged_ = true;
}

movie::QualityChoice CreationOptionsDialog::quality() const {
    movie::QualityChoice c;
    // Preset 1 or 2 from the radios, else 0; the colour count and JPEG quality are read whatever
    // the preset, even while their controls are disabled.
    c.preset = presets_[1]->isChecked() ? 1 : presets_[2]->isChecked() ? 2 : 0;
    c.maximumColours = colours_->currentData().toInt();
    c.jpegQuality = jpeg_->value();
    return c;
}

movie::MovieOptions CreationOptionsDialog::options() const {
    // Starts from the opened options with the quality applied, so fields this dialog has no
    // control for are kept as stored.
    movie::MovieOptions o = movie::withQuality(opened_, quality());
    // The bar's button colour is the player style dialog's, which may have changed it meanwhile.
    o.buttonColour = movie::barOptionsOf(project_).buttonColour;
    // The default rate left as it was stays the default.
    const int rate = frameRate_->value();
    // Say the stored options give an effective rate of 10: leaving 10 keeps opened_.frameRate
    // exactly as stored, while 12 is stored as 12.
    o.frameRate = rate == movie::effectiveFrameRate(opened_) ? opened_.frameRate : rate;
    o.compress = compress_->isChecked();
    o.fadeInAtStart = fadeIn_->isChecked();
    o.zoomInAtStart = zoomIn_->isChecked();
    o.fadeOutAtEnd = fadeOut_->isChecked();
    o.zoomOutAtEnd = zoomOut_->isChecked();
    o.fadeBubbles = fadeBubbles_->isChecked();
    o.startButton = startButton_->isChecked();
    o.transparentUpdates = transparentUpdates_->isChecked();
    o.pageSize = pageSize_->currentIndex();
    o.lockAspect = lockAspect_->isChecked();
    // The output size is zero unless the custom entry is chosen; any other page size also keeps
    // opened_'s pageWidth and pageHeight.
    o.outputWidth = o.outputHeight = 0;
    // A typed width of 801 is stored as 800, since & ~1 clears the low bit; the height is taken as
    // typed.
    if (o.pageSize == pageSize_->count() - 1) {
        // A custom width is kept even, as the movie's rows are.
        o.pageWidth = o.outputWidth = pageWidth_->value() & ~1;
        o.pageHeight = o.outputHeight = pageHeight_->value();
    }
    o.showPointer = showPointer_->isChecked();
    o.pointerShadow = shadow_->isChecked();
    o.pointerHalo = halo_->isChecked();
    o.haloColour = haloColour_;
    o.showHiddenActivity = hiddenActivity_->isChecked();
    o.clickFlash = clickFlash_->isChecked();
    o.clickFlashSize = clickFlashSize_->value();
    return o;
}

void CreationOptionsDialog::accept() {
    // The settings and the default effect colour are compared after storing, so a 确定 that alters
    // neither leaves changed_ false and the project unmarked.
    const project::PublishSettings before = project_.settings;
    const std::uint32_t effectColour = project_.defaults.effectColour;
    movie::storeMovieOptions(options(), project_);
    movie::storeQualityChoice(quality(), project_);
    changed_ = !(project_.settings == before) || project_.defaults.effectColour != effectColour;
    QDialog::accept();
}

} // namespace tavlo::gui
