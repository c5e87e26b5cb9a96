/*
 * Builds the two settings dialogs for image and Flash-movie hotspots. Each one writes every
 * control change straight into the frame held by the AnnotationContext and calls its changed
 * callback. Each dialog copies the frame record and texts when it opens, and reject puts them back
 * through putBack; the image dialog also restores the project's remembered last image and
 * rectangle. load fills the controls from the frame while loading_ is raised, so the handlers
 * connected in the constructor ignore the signals that this filling fires. The image dialog
 * derives the hotspot rectangle from the picture's pixel size and a size step, while the movie
 * dialog stores an address and two percentage scales.
 */
#include "app/gui/editor/hotspot_media_dialogs.h"

#include "app/gui/editor/dialog_buttons.h"
#include "editor/hotspot_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"
#include "render/hotspot_draw.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

namespace tavlo::gui {

namespace {

constexpr const char* kImageTitle = "图像热点设置";
constexpr const char* kMovieTitle = "Flash 影片热点设置";
constexpr const char* kUnreadablePicture = "The picture \"%s\" cannot be read.";
constexpr const char* kPictureTooLarge = "The picture \"%s\" is larger than %d pixels on a side.";
// The largest value the int16 scale fields can hold; it is both the validator's top and the clamp
// limit in storeScale.
constexpr int kMaxScale = std::numeric_limits<std::int16_t>::max();
// Fades are stored in hundredths of a second in an int16, so the spin box tops out at 32767 / 100
// = 327.67 seconds.
constexpr double kMaxFadeSeconds = std::numeric_limits<std::int16_t>::max() / 100.0;

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Puts `path` in place of the first "%s" by plain text substitution. `format` must contain "%s",
// since a missing one makes `at` npos and replace would throw.
std::string withPath(const char* format, const std::string& path) {
    const std::size_t at = std::string_view(format).find("%s");
    std::string text(format);
    return text.replace(at, 2, path);
}

// "%%" gives a literal percent sign, so 40 becomes "40%".
QString percentText(int v) {
    return QString::asprintf("%d%%", v);
}

QSlider* transparencySlider() {
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    // Clicking the groove moves the slider by ten percentage points.
    slider->setPageStep(10);
    return slider;
}

// Seconds with two decimals, matching the hundredths stored in the frame.
QDoubleSpinBox* fadeSpin() {
    auto* spin = new QDoubleSpinBox;
    spin->setRange(0, kMaxFadeSeconds);
    spin->setDecimals(2);
    spin->setSingleStep(0.05);
    spin->setSuffix(q(" 秒"));
    return spin;
}

QWidget* sliderRow(QSlider* slider, QLabel* percent) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(slider, 1);
    // Reserves room for the widest text, "100%", so the slider does not jump as the label changes
    // between values such as "5%" and "100%".
    percent->setMinimumWidth(percent->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
    layout->addWidget(percent);
    return row;
}

QWidget* browseRow(QLineEdit* edit, QPushButton* browse) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit, 1);
    layout->addWidget(browse);
    return row;
}

// The controls both media dialogs have: transparency, "放置热点移过文本", "显示鼠标". Each change
// shows at once; none while the dialog fills them (`loading`).
void connectSharedControls(QDialog* dialog, AnnotationContext& c, QSlider& transparency, QLabel& percent,
                           QCheckBox& above, QCheckBox& pointer, const bool& loading) {
    // Captures the context by reference, so the context must outlive the dialog whose signals call
    // these lambdas.
    auto changed = [&c] {
        if (c.changed) c.changed();
    };
    // The label follows the slider even while loading; only the write into the frame is skipped.
    QObject::connect(&transparency, &QSlider::valueChanged, dialog, [&c, &percent, &loading, changed](int v) {
        percent.setText(percentText(v));
        if (loading) return;
        // The slider's 0..100 range always fits the int16 field.
        c.frame.frame.hotspotMediaTransparency = std::int16_t(v);
        changed();
    });
    QObject::connect(&above, &QCheckBox::toggled, dialog, [&c, &loading, changed](bool on) {
        if (loading) return;
        c.frame.frame.hotspotOverText = on ? 1 : 0;
        changed();
    });
    QObject::connect(&pointer, &QCheckBox::toggled, dialog, [&c, &loading, changed](bool on) {
        if (loading) return;
        c.frame.frame.pointerVisible = on ? 1 : 0;
        changed();
    });
}

// "确定", "取消" and "默认" (returned) under the dialog's controls.
QPushButton* addButtons(QDialog& dialog, QVBoxLayout* layout) {
    // A ResetRole button does not emit accepted or rejected, so "默认" leaves the dialog open and
    // only runs the handler the caller connects.
    auto* buttons = okCancelButtons(&dialog);
    QPushButton* defaults = buttons->addButton(q("默认"), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    return defaults;
}

// Restores the whole record, then the texts, and notifies once at the end so the canvas redraws
// from the restored state.
void putBack(AnnotationContext& c, const project::Frame& record, const editor::FrameTexts& texts) {
    c.frame.frame = record;
    editor::putTexts(c.frame.data, texts);
    if (c.changed) c.changed();
}

} // namespace

// Only the image and Flash-movie kinds have a media dialog.
bool hasMediaSettings(int kind) {
    return kind == project::kImageHotspot || kind == project::kFlashMovieHotspot;
}

// ---- the image size maths ------------------------------------------------------------------------

// ---- "图像热点设置" ----------------------------------------------------------------------------------

ImageHotspotDialog::ImageHotspotDialog(AnnotationContext& c, QWidget* parent)
    : QDialog(parent), c_(c), opened_(c.frame.frame), openedTexts_(editor::textsOf(c.frame)),
      openedLastImage_(c.project.defaultFrame.data.hotspotMedia),
      openedLastRect_(c.project.defaults.hotspotRect) {
    // The picture's own size is taken from the stored file when it decodes. Otherwise it comes
    // from the size recorded on the frame, and without either, image_ stays invalid and the size
    // list is disabled.
    setWindowTitle(q(kImageTitle));
    const project::FrameNode& f = c_.frame;
    if (f.data.hotspotMedia && !f.data.hotspotMedia->empty()) {
        const QImage image = render::hotspotImage(*f.data.hotspotMedia);
        if (!image.isNull()) image_ = {image.width(), image.height()};
    }
    if (!image_.valid() && f.frame.hotspotMediaSize[0] > 0 && f.frame.hotspotMediaSize[1] > 0)
        image_ = {f.frame.hotspotMediaSize[0], f.frame.hotspotMediaSize[1]}; // the file is gone

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    path_ = new QLineEdit;
    path_->setReadOnly(true);
    path_->setMinimumWidth(280);
    browse_ = new QPushButton(q("浏览"));
    form->addRow(q("图像文件:"), browseRow(path_, browse_));
    sizes_ = new QComboBox;
    // Item k reads (k+1)*10 percent, so index 0 is "10%"; a custom entry may be appended after
    // these by showSizes.
    for (int i = 1; i <= editor::kImageSizeSteps; ++i) sizes_->addItem(QString::asprintf("%d%%", i * 10));
    form->addRow(q("大小:"), sizes_);
    lockAspect_ = new QCheckBox(q("锁定屏幕高宽比"));
    form->addRow(QString(), lockAspect_);
    fadeIn_ = fadeSpin();
    fadeOut_ = fadeSpin();
    form->addRow(q("淡入时间:"), fadeIn_);
    form->addRow(q("淡出时间:"), fadeOut_);
    transparency_ = transparencySlider();
    percent_ = new QLabel;
    form->addRow(q("透明度:"), sliderRow(transparency_, percent_));
    layout->addLayout(form);
    above_ = new QCheckBox(q("放置热点移过文本"));
    pointer_ = new QCheckBox(q("显示鼠标"));
    layout->addWidget(above_);
    layout->addWidget(pointer_);
    defaults_ = addButtons(*this, layout);

    connect(browse_, &QPushButton::clicked, this, [this] { chooseImage(); });
    // showSizes changes the index under loading_, so only the user's choices reach chooseSize.
    connect(sizes_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!loading_) chooseSize(index);
    });
    connect(lockAspect_, &QCheckBox::toggled, this, [this](bool on) {
        if (!loading_) setLockAspect(on);
    });
    // Converts seconds to hundredths with rounding, for example 0.25 s to 25, which fits the int16
    // given the spin box's limit.
    auto fade = [this](std::int16_t& field, double seconds) {
        if (loading_) return;
        field = std::int16_t(std::lround(seconds * 100));
        changed();
    };
    connect(fadeIn_, &QDoubleSpinBox::valueChanged, this,
            [this, fade](double v) { fade(c_.frame.frame.hotspotFadeIn, v); });
    connect(fadeOut_, &QDoubleSpinBox::valueChanged, this,
            [this, fade](double v) { fade(c_.frame.frame.hotspotFadeOut, v); });
    // loading_ is passed by reference, so the shared handlers see each later change of the flag.
    connectSharedControls(this, c_, *transparency_, *percent_, *above_, *pointer_, loading_);
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    // The controls are filled only after every connection exists, under loading_, so filling them
    // writes nothing back.
    load();
}

// Undoes the project-wide last image and rectangle first, because setHotspotImage and
// rememberHotspotRect are handed the project while the dialog is open.
void ImageHotspotDialog::reject() {
    c_.project.defaultFrame.data.hotspotMedia = openedLastImage_;
    c_.project.defaults.hotspotRect = openedLastRect_;
    putBack(c_, opened_, openedTexts_);
    QDialog::reject();
}

void ImageHotspotDialog::changed() {
    if (c_.changed) c_.changed();
}

Rect ImageHotspotDialog::area() const {
    // The rectangle is stored as left, top, right, bottom, the same order putArea writes.
    const std::int32_t* r = c_.frame.frame.hotspotRect;
    return {r[0], r[1], r[2], r[3]};
}

editor::PixelSize ImageHotspotDialog::areaSize() const {
    const Rect a = area();
    return {a.width(), a.height()};
}

// The project's frame dimensions bound the rectangle that resizedInMovie returns.
editor::PixelSize ImageHotspotDialog::movieSize() const {
    return {c_.project.frameWidth, c_.project.frameHeight};
}

void ImageHotspotDialog::putArea(const Rect& a) {
    std::int32_t* r = c_.frame.frame.hotspotRect;
    r[0] = a.left;
    r[1] = a.top;
    r[2] = a.right;
    r[3] = a.bottom;
    // Each area change is also recorded on the project; reject restores openedLastRect_.
    editor::rememberHotspotRect(c_.project, c_.frame);
}

void ImageHotspotDialog::chooseImage() {
    FileChoice choice;
    choice.title = "选择图像";
    choice.filter = "图像文件 (*.png *.jpg *.jpeg *.bmp *.gif)";
    if (c_.frame.data.hotspotMedia) choice.initialPath = *c_.frame.data.hotspotMedia;
    const std::optional<std::string> picked = c_.prompts.chooseFile(choice);
    // The chosen path is made absolute before it is validated and stored.
    if (picked && !picked->empty())
        takeImage(QFileInfo(QString::fromStdString(*picked)).absoluteFilePath().toStdString());
}

bool ImageHotspotDialog::takeImage(const std::string& path) {
    // Reads only the declared size, so an oversized picture is refused before it is decoded. An
    // unreadable file gives an invalid size, which passes this test and is caught by the null
    // check below.
    const QSize declared = QImageReader(QString::fromStdString(path)).size();
    if (declared.width() > render::kLargestHotspotImage || declared.height() > render::kLargestHotspotImage) {
        // withPath fills "%s" with the path first, then asprintf fills "%d" with the limit.
        const std::string text = withPath(kPictureTooLarge, path);
        c_.prompts.message(QString::asprintf(text.c_str(), render::kLargestHotspotImage).toStdString(),
                           kImageTitle, Icon::Warning);
        return false;
    }
    const QImage image = render::hotspotImage(path);
    if (image.isNull()) {
        c_.prompts.message(withPath(kUnreadablePicture, path), kImageTitle, Icon::Warning);
        return false;
    }
    // The new image keeps the size step in use; a first image takes the stored one ("100%" at first).
    const int step = image_.valid() ? sizes_->currentIndex() : c_.frame.frame.hotspotMediaMode;
    // On refusal, image_, the recorded size and the rectangle stay as they were.
    const editor::LinkResult r = editor::setHotspotImage(c_.project, c_.frame, path);
    if (r.refused()) {
        c_.prompts.message(r.refusal, kImageTitle, Icon::Warning);
        return false;
    }
    image_ = {image.width(), image.height()};
    // Recording the pixel size on the frame lets a later opening fall back to it when the file can
    // no longer be read.
    c_.frame.frame.hotspotMediaSize[0] = image_.width;
    c_.frame.frame.hotspotMediaSize[1] = image_.height;
    // When the custom entry is selected, its index, one past the last step, fails this test. In
    // that case the aspect lock is applied again to fit the new picture's proportions instead.
    if (step >= 0 && step < editor::kImageSizeSteps) {
        chooseSize(step);
    } else {
        setLockAspect(lockAspect_->isChecked());
    }
    // Refreshes the path text and every other control from the updated frame.
    load();
    changed();
    return true;
}

void ImageHotspotDialog::chooseSize(int index) {
    // Without a picture there is nothing to scale, and the custom entry's index is ignored.
    if (!image_.valid() || index < 0 || index >= editor::kImageSizeSteps) return;
    // Targets the step's size of the picture, which resizedInMovie fits within the movie before it
    // is stored.
    putArea(editor::resizedInMovie(area(), editor::imageSizeAt(index, image_), movieSize()));
    c_.frame.frame.hotspotMediaMode = std::int16_t(index);
    // The list is reselected from the size actually stored, which may be the custom entry if the
    // movie clipped the step.
    showSizes();
    changed();
}

void ImageHotspotDialog::setLockAspect(bool on) {
    // Writes the flag only when it differs from the frame's current value.
    if (project::imageLocksAspect(c_.frame.frame) != on) project::setImageLocksAspect(c_.frame.frame, on);
    if (on && image_.valid()) {
        const Rect a = area();
        // Keeps the current width and derives the height from the picture's proportions, then
        // stores the step that the resulting size matches, or the custom entry.
        putArea(editor::resizedInMovie(a, {a.width(), editor::lockedHeight(a.width(), image_)}, movieSize()));
        c_.frame.frame.hotspotMediaMode = std::int16_t(editor::imageSizeEntry(areaSize(), image_));
        showSizes();
    }
    // The frame changed even when the lock is turned off, so the canvas is told in both cases.
    changed();
}

void ImageHotspotDialog::restoreDefaults() {
    project::Frame& f = c_.frame.frame;
    f.hotspotOverText = 1;
    f.pointerVisible = 0;
    if (!project::imageLocksAspect(f)) project::setImageLocksAspect(f, true);
    // 25 hundredths, that is 0.25 s for each fade.
    f.hotspotFadeIn = f.hotspotFadeOut = 25;
    f.hotspotMediaTransparency = 0;
    // Set directly so the step is kept even without a picture, where chooseSize returns at once.
    f.hotspotMediaMode = editor::kImageSizeSteps - 1;
    chooseSize(editor::kImageSizeSteps - 1); // "100%"
    load();
    changed();
}

void ImageHotspotDialog::showSizes() {
    // Saves and restores the flag because showSizes runs both inside load and from handlers, and
    // setCurrentIndex must not reenter chooseSize.
    const bool was = loading_;
    loading_ = true;
    const editor::PixelSize size = areaSize();
    // The result is either a step index or kCustomImageSize when the size matches no step.
    const int entry = editor::imageSizeEntry(size, image_);
    const QString custom = QString::asprintf("%dx%d", size.width, size.height);
    if (entry == editor::kCustomImageSize) {
        // The custom entry is appended once and relabelled afterwards, for example "317x240". It
        // is removed as soon as the size matches a step again.
        if (sizes_->count() == editor::kImageSizeSteps)
            sizes_->addItem(custom);
        else
            sizes_->setItemText(editor::kCustomImageSize, custom);
    } else if (sizes_->count() > editor::kImageSizeSteps) {
        sizes_->removeItem(editor::kCustomImageSize);
    }
    sizes_->setCurrentIndex(entry);
    // Size steps need the picture's own size, so the list is usable only while image_ is valid.
    sizes_->setEnabled(image_.valid());
    loading_ = was;
}

void ImageHotspotDialog::load() {
    loading_ = true;
    const project::Frame& f = c_.frame.frame;
    path_->setText(c_.frame.data.hotspotMedia ? QString::fromStdString(*c_.frame.data.hotspotMedia)
                                              : QString());
    showSizes();
    lockAspect_->setChecked(project::imageLocksAspect(f));
    // Negative stored fades show as 0; hundredths become seconds, so 25 shows as 0.25.
    fadeIn_->setValue(std::max<int>(0, f.hotspotFadeIn) / 100.0);
    fadeOut_->setValue(std::max<int>(0, f.hotspotFadeOut) / 100.0);
    // Out-of-range stored values are clamped into the slider's 0..100.
    transparency_->setValue(std::clamp<int>(f.hotspotMediaTransparency, 0, 100));
    // Set explicitly because setValue emits nothing when the value is unchanged, which would leave
    // the label empty on opening.
    percent_->setText(percentText(transparency_->value()));
    above_->setChecked(f.hotspotOverText != 0);
    pointer_->setChecked(f.pointerVisible != 0);
    loading_ = false;
}

// ---- "Flash 影片热点设置" -----------------------------------------------------------------------------

MovieHotspotDialog::MovieHotspotDialog(AnnotationContext& c, QWidget* parent)
    : QDialog(parent), c_(c), opened_(c.frame.frame), openedTexts_(editor::textsOf(c.frame)) {
    setWindowTitle(q(kMovieTitle));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    url_ = new QLineEdit;
    url_->setMinimumWidth(280);
    browse_ = new QPushButton(q("浏览"));
    form->addRow(q("Flash 影片的 URL"), browseRow(url_, browse_));
    auto* scales = new QWidget;
    auto* scaleRow = new QHBoxLayout(scales);
    scaleRow->setContentsMargins(0, 0, 0, 0);
    horizontal_ = new QLineEdit;
    vertical_ = new QLineEdit;
    for (QLineEdit* edit : {horizontal_, vertical_}) {
        // The validator allows 0, which storeScale then lifts to 1.
        edit->setValidator(new QIntValidator(0, kMaxScale, edit));
        edit->setMaximumWidth(80);
        scaleRow->addWidget(edit);
    }
    scaleRow->addStretch(1);
    form->addRow(q("比例 (%)"), scales);
    transparency_ = transparencySlider();
    percent_ = new QLabel;
    form->addRow(q("透明度:"), sliderRow(transparency_, percent_));
    layout->addLayout(form);
    above_ = new QCheckBox(q("放置热点移过文本"));
    pointer_ = new QCheckBox(q("显示鼠标"));
    layout->addWidget(above_);
    layout->addWidget(pointer_);
    defaults_ = addButtons(*this, layout);

    connect(browse_, &QPushButton::clicked, this, [this] { chooseMovie(); });
    // editingFinished fires on Enter or loss of focus; surrounding spaces are dropped before
    // storing.
    connect(url_, &QLineEdit::editingFinished, this, [this] {
        if (!loading_) storeAddress(url_->text().trimmed().toStdString());
    });
    // storeScale checks loading_ itself.
    connect(horizontal_, &QLineEdit::editingFinished, this, [this] { storeScale(0); });
    connect(vertical_, &QLineEdit::editingFinished, this, [this] { storeScale(1); });
    connectSharedControls(this, c_, *transparency_, *percent_, *above_, *pointer_, loading_);
    connect(defaults_, &QPushButton::clicked, this, [this] { restoreDefaults(); });
    load();
}

void MovieHotspotDialog::reject() {
    // Only the frame is restored; this dialog touches nothing project-wide.
    putBack(c_, opened_, openedTexts_);
    QDialog::reject();
}

void MovieHotspotDialog::changed() {
    if (c_.changed) c_.changed();
}

void MovieHotspotDialog::chooseMovie() {
    FileChoice choice;
    choice.title = "选择 Flash 影片";
    // Qt reads the patterns from the last parentheses; the first ones are the caption's own.
    choice.filter = "Flash 影片 (.swf) (*.swf)";
    const std::optional<std::string> picked = c_.prompts.chooseFile(choice);
    if (!picked || picked->empty()) return;
    storeAddress("file://" + QFileInfo(QString::fromStdString(*picked)).absoluteFilePath().toStdString());
}

void MovieHotspotDialog::storeAddress(const std::string& address) {
    // A refusal is shown to the user; changed runs only when the undo record reports that
    // something actually changed.
    const editor::LinkResult r = editor::setHotspotMovie(c_.frame, address);
    if (r.refused())
        c_.prompts.message(r.refusal, project::kRefusedLinkTitle, Icon::Warning);
    else if (r.undo.changed)
        changed();
    // Runs in every case, so after a refusal the field shows the address still stored.
    load();
}

void MovieHotspotDialog::storeScale(int axis) {
    if (loading_) return;
    QLineEdit* edit = axis == 0 ? horizontal_ : vertical_;
    bool number = false;
    // Parsed as long long so large typed numbers clamp instead of failing: "99999" gives 32767,
    // while "0" or an empty field gives 1.
    const long long typed = edit->text().trimmed().toLongLong(&number);
    // Below 1 (or nothing typed) becomes 1: a movie cannot be shown at no size.
    const int value = number ? int(std::clamp<long long>(typed, 1, kMaxScale)) : 1;
    std::int16_t& field = c_.frame.frame.hotspotMediaScale[axis];
    // Writes and notifies only on a real change.
    if (field != value) {
        field = std::int16_t(value);
        changed();
    }
    // Writes the normalised value back into the edit, so a typed 0 shows as 1.
    load();
}

void MovieHotspotDialog::restoreDefaults() {
    project::Frame& f = c_.frame.frame;
    f.hotspotOverText = 1;
    f.pointerVisible = 0;
    f.hotspotMediaTransparency = 0;
    // The defaults leave the movie address alone; they reset only the display fields.
    f.hotspotMediaScale[0] = f.hotspotMediaScale[1] = 100;
    load();
    changed();
}

void MovieHotspotDialog::load() {
    // Fills the controls under loading_; the edits' own editingFinished handlers still check the
    // flag in storeScale and the address lambda.
    loading_ = true;
    const project::Frame& f = c_.frame.frame;
    url_->setText(c_.frame.data.hotspotMedia ? QString::fromStdString(*c_.frame.data.hotspotMedia)
                                             : QString());
    horizontal_->setText(QString::number(f.hotspotMediaScale[0]));
    vertical_->setText(QString::number(f.hotspotMediaScale[1]));
    transparency_->setValue(std::clamp<int>(f.hotspotMediaTransparency, 0, 100));
    percent_->setText(percentText(transparency_->value()));
    above_->setChecked(f.hotspotOverText != 0);
    pointer_->setChecked(f.pointerVisible != 0);
    loading_ = false;
}

} // namespace tavlo::gui
