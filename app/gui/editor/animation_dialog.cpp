/*
 * Builds the two bubble-animation dialogs. AnimationDialog works on its own copy of the settings
 * record. fromSettings fills the widgets from that copy under a loading flag, and every widget
 * change runs toSettings, which writes the whole widget state back. Each effect's "更多.." button
 * opens an EasingDialog on one option slot of that copy, found through optionIndex. The easing
 * dialog edits a further copy and writes the slot only on OK. Saving, loading and preview all work
 * on the dialog's copy, through the prompts or the caller's hook.
 */
#include "app/gui/editor/animation_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "editor/effect_file.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlo::gui {

namespace {

// Listed in BubbleEffect order and used for both the entrance group and the exit group.
const char* const kEffectNames[] = {"渐近", "向左/向右滑动", "向上/向下滑动", "缩放"};

// The effect switches of a settings record, in the dialog's order.
std::array<int*, 8> switchesOf(project::BubbleAnimation& a) {
    // Pointers into the record, so boxes_[i] pairs with *switches[i]: 0–3 are the entrance effects
    // and 4–7 the exit effects, each in BubbleEffect order.
    return {&a.fadeIn,  &a.slideHorizontalIn,  &a.slideVerticalIn,  &a.zoomIn,
            &a.fadeOut, &a.slideHorizontalOut, &a.slideVerticalOut, &a.zoomOut};
}

} // namespace

int optionIndex(BubbleEffect effect, bool exit) {
    static const int entrance[] = {0, 1, 3, 4}; // fade, horizontal, (spare), vertical, zoom
    // Entrance slots skip stored slot 2, and exit slots lie five places on. Zoom entrance is 4 and
    // Zoom exit is 9. SlideVertical exit is 3 + 5 = 8.
    return entrance[int(effect)] + (exit ? 5 : 0);
}

// ---- the easing picture ---------------------------------------------------------------------------

EasingPicture::EasingPicture(QWidget* parent) : QWidget(parent) {
    setMinimumSize(200, 40);
}

void EasingPicture::setEasing(int easing) {
    easing_ = easing;
    update();
}

void EasingPicture::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    // Easing 500 gives k = 1 and evenly spaced (linear) lines. Easing 1000 gives k = 0 and pure
    // t^1.9, so the lines bunch at the left (t = 0.5 lands near 0.27 of the width). Easing 0 gives
    // k = 2 and x = 2t − t^1.9, so they bunch at the right. The t = 1 line is always at the right
    // edge.
    const double k = (1000 - easing_) * 0.002;
    for (int i = 1; i <= 20; ++i) {
        const double t = i * 0.05;
        const int x = int((std::pow(t, 1.9) * (1 - k) + t * k) * (width() - 1));
        p.drawLine(x, 0, x, height() - 1);
    }
}

// ---- "高级动画效果" ----------------------------------------------------------------------------------

EasingDialog::EasingDialog(project::EffectOption& option, BubbleEffect effect, QWidget* parent)
    : QDialog(parent), option_(option), edited_(option), effect_(effect) {
    // Every control writes only to edited_, the copy taken at construction. accept is the one
    // place that copies it into option_.
    setWindowTitle(QString::fromUtf8("高级动画效果"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("动画速度")));
    slider_ = new QScrollBar(Qt::Horizontal);
    slider_->setRange(0, project::kMaxEasing);
    slider_->setSingleStep(1);
    slider_->setPageStep(100);
    layout->addWidget(slider_);
    auto* labels = new QHBoxLayout;
    start_ = new QLabel;
    end_ = new QLabel;
    labels->addWidget(start_);
    labels->addStretch(1);
    labels->addWidget(end_);
    layout->addLayout(labels);
    picture_ = new EasingPicture;
    layout->addWidget(picture_);
    connect(slider_, &QScrollBar::valueChanged, this, [this](int v) {
        edited_.easing = v;
        showEasing(v);
    });

    // The effect's options: one switch, or a pair of which one is on.
    auto option1 = [&](const char* text, int project::EffectOption::*field) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        box->setChecked(edited_.*field != 0);
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) { edited_.*field = on ? 1 : 0; });
        return box;
    };
    switch (effect) {
    case BubbleEffect::Fade: option1("逆向褪色", &project::EffectOption::optionA); break;
    case BubbleEffect::Zoom: option1("中心缩放", &project::EffectOption::optionA); break;
    case BubbleEffect::SlideHorizontal:
    case BubbleEffect::SlideVertical: {
        const bool h = effect == BubbleEffect::SlideHorizontal;
        QCheckBox* a = option1(h ? "左" : "顶", &project::EffectOption::optionA);
        QCheckBox* b = option1(h ? "右" : "底部", &project::EffectOption::optionB);
        // Mutually exclusive: choosing one clears the other.
        connect(a, &QCheckBox::toggled, b, [b](bool on) {
            if (on) b->setChecked(false);
        });
        connect(b, &QCheckBox::toggled, a, [a](bool on) {
            if (on) a->setChecked(false);
        });
        break;
    }
    }
    auto* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    // setValue fires valueChanged, which also stores the clamped value in edited_, so an
    // out-of-range easing is brought into range. When the value equals the slider's starting
    // value, no signal fires, which is why showEasing is called explicitly.
    slider_->setValue(std::clamp(edited_.easing, 0, project::kMaxEasing));
    showEasing(slider_->value());
}

void EasingDialog::showEasing(int easing) {
    // Values 495–505 inclusive get the neutral pair of labels. Below that range the labels are
    // "快速开始"/"慢速结束", and above it they are the reverse. For example, 494 and 506 already show the
    // outer labels.
    const char* start = easing < 495 ? "快速开始" : easing <= 505 ? "开始" : "慢速开始";
    const char* end = easing < 495 ? "慢速结束" : easing <= 505 ? "结束" : "快速结束";
    start_->setText(QString::fromUtf8(start));
    end_->setText(QString::fromUtf8(end));
    picture_->setEasing(easing);
}

QString EasingDialog::startText() const {
    return start_->text();
}
QString EasingDialog::endText() const {
    return end_->text();
}

void EasingDialog::accept() {
    // Writes the edited copy into the referenced slot. When opened from AnimationDialog, that slot
    // lives inside the dialog's own settings copy, not the caller's record.
    option_ = edited_;
    QDialog::accept();
}

// ---- "动画特殊效果" ----------------------------------------------------------------------------------

AnimationDialog::AnimationDialog(const project::BubbleAnimation& settings, UiPrompts& prompts, Hooks hooks,
                                 QWidget* parent)
    : QDialog(parent), settings_(settings), prompts_(prompts), hooks_(std::move(hooks)) {
    setWindowTitle(QString::fromUtf8("动画特殊效果"));
    auto* layout = new QVBoxLayout(this);
    for (bool exit : {false, true}) {
        auto* group = new QGroupBox(QString::fromUtf8(exit ? "动画外出" : "动画进入"));
        auto* grid = new QGridLayout(group);
        for (int e = 0; e < 4; ++e) {
            auto* box = new QCheckBox(QString::fromUtf8(kEffectNames[e]));
            // Exit boxes sit four places after the entrance boxes, matching switchesOf and
            // effectBox.
            boxes_[std::size_t(e + (exit ? 4 : 0))] = box;
            grid->addWidget(box, e, 0);
            auto* more = new QPushButton(QString::fromUtf8("更多.."));
            grid->addWidget(more, e, 1);
            const auto effect = BubbleEffect(e);
            connect(box, &QCheckBox::toggled, this, [this] { toSettings(); });
            // toSettings runs first so that settings_ holds the widgets' state before the easing
            // dialog edits one of its option slots in place. The widgets need no reload
            // afterwards, because only an option record changes.
            connect(more, &QPushButton::clicked, this, [this, effect, exit] {
                toSettings();
                EasingDialog easing(settings_.options[std::size_t(optionIndex(effect, exit))], effect, this);
                easing.exec();
            });
        }
        auto* duration = new QDoubleSpinBox;
        // Shown in seconds and stored in hundredths, so the 600 s maximum is stored as 60000.
        duration->setRange(0, 600);
        duration->setDecimals(2);
        duration->setSingleStep(0.1);
        duration->setSuffix(QString::fromUtf8(" 秒"));
        auto* transition = new QSpinBox;
        transition->setRange(0, 1000);
        grid->addWidget(new QLabel(QString::fromUtf8("持续时间")), 4, 0);
        grid->addWidget(duration, 4, 1);
        grid->addWidget(new QLabel(QString::fromUtf8("过渡")), 5, 0);
        grid->addWidget(transition, 5, 1);
        (exit ? exitDuration_ : entranceDuration_) = duration;
        (exit ? exitTransition_ : entranceTransition_) = transition;
        connect(duration, &QDoubleSpinBox::valueChanged, this, [this] { toSettings(); });
        connect(transition, &QSpinBox::valueChanged, this, [this] { toSettings(); });
        layout->addWidget(group);
    }
    fadeInText_ = new QCheckBox(QString::fromUtf8("淡入文本"));
    layout->addWidget(fadeInText_);
    connect(fadeInText_, &QCheckBox::toggled, this, [this] { toSettings(); });

    auto* files = new QHBoxLayout;
    auto* save = new QPushButton(QString::fromUtf8("保存效果"));
    auto* load = new QPushButton(QString::fromUtf8("载入效果"));
    auto* preview = new QPushButton(QString::fromUtf8("预览(&W)"));
    files->addWidget(save);
    files->addWidget(load);
    files->addWidget(preview);
    layout->addLayout(files);
    connect(save, &QPushButton::clicked, this, [this] { saveEffect(); });
    connect(load, &QPushButton::clicked, this, [this] { loadEffect(); });
    connect(preview, &QPushButton::clicked, this, [this] {
        toSettings();
        // Preview runs only when the caller supplied a hook.
        if (hooks_.preview) hooks_.preview(settings_);
    });

    auto* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    fromSettings();
}

QCheckBox* AnimationDialog::effectBox(BubbleEffect effect, bool exit) const {
    return boxes_[std::size_t(int(effect) + (exit ? 4 : 0))];
}

void AnimationDialog::setSettings(const project::BubbleAnimation& a) {
    settings_ = a;
    fromSettings();
}

void AnimationDialog::fromSettings() {
    // loading_ stops each setChecked/setValue below from running toSettings mid-load. Otherwise it
    // would read the boxes not yet set and overwrite the record with stale widget values.
    loading_ = true;
    const auto switches = switchesOf(settings_);
    for (std::size_t i = 0; i < boxes_.size(); ++i) boxes_[i]->setChecked(*switches[i] != 0);
    // A negative stored duration shows as 0.
    entranceDuration_->setValue(std::max(0, settings_.entranceDuration) / 100.0);
    exitDuration_->setValue(std::max(0, settings_.exitDuration) / 100.0);
    entranceTransition_->setValue(settings_.entranceTransition);
    exitTransition_->setValue(settings_.exitTransition);
    fadeInText_->setChecked(settings_.fadeInText != 0);
    loading_ = false;
    // Runs once without the guard, so the fade-in-text rule is applied and the record matches the
    // widgets.
    toSettings();
}

void AnimationDialog::toSettings() {
    if (loading_) return;
    const auto switches = switchesOf(settings_);
    for (std::size_t i = 0; i < boxes_.size(); ++i) *switches[i] = boxes_[i]->isChecked() ? 1 : 0;
    // lround avoids truncation: 0.29 s × 100 is 28.999…, which int() would cut to 28 instead of
    // 29.
    settings_.entranceDuration = int(std::lround(entranceDuration_->value() * 100));
    settings_.exitDuration = int(std::lround(exitDuration_->value() * 100));
    settings_.entranceTransition = entranceTransition_->value();
    settings_.exitTransition = exitTransition_->value();
    // "淡入文本" only while no exit effect is chosen.
    const bool anyExit = settings_.fadeOut || settings_.slideHorizontalOut || settings_.slideVerticalOut ||
                         settings_.zoomOut;
    fadeInText_->setEnabled(!anyExit);
    // While any exit effect is on, the box is greyed out and the stored flag is 0, even if the box
    // stays ticked. Clearing every exit effect puts the tick back into the record on the next
    // toSettings.
    settings_.fadeInText = !anyExit && fadeInText_->isChecked() ? 1 : 0;
}

void AnimationDialog::saveEffect() {
    // toSettings runs first so the file holds exactly what the widgets show.
    toSettings();
    FileChoice choice;
    choice.title = editor::kSaveEffectTitle;
    choice.filter = editor::kEffectFilter;
    choice.save = true;
    const auto path = prompts_.chooseFile(choice);
    if (path) editor::saveEffectFile(editor::effectPath(*path), settings_, prompts_);
}

void AnimationDialog::loadEffect() {
    FileChoice choice;
    choice.title = editor::kLoadEffectTitle;
    choice.filter = editor::kEffectFilter;
    const auto path = prompts_.chooseFile(choice);
    // The widgets reload only when the file loaded; on failure the copy is left as it was.
    if (path && editor::loadEffectFile(*path, settings_, prompts_)) fromSettings();
}

} // namespace tavlo::gui
