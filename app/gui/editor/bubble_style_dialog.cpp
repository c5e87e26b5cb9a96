/*
 * Builds the bubble style dialog in two forms. The short one has the style list, the colours and
 * the hotspot kinds. The professional one adds display-until, hover, navigation, animation,
 * advanced and speech options beside the hotspot and frame-effect groups. Every control writes
 * straight into the frame or the project's defaults and calls changedNow, which sets changed_ and
 * fires the changed hook. The constructor snapshots the bubble state, default style and effect
 * colour; restoreOpened puts them back for "恢复" and on cancel.
 */
#include "app/gui/editor/bubble_style_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "app/gui/editor/animation_dialog.h"
#include "app/gui/editor/annotation_groups.h"
#include "app/gui/editor/bubble_font_dialog.h"
#include "editor/bubble_styles.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace tavlo::gui {

// opened_, styleOpened_ and effectColourOpened_ are taken before any control exists, so they are
// the state that restoreOpened returns to.
BubbleStyleDialog::BubbleStyleDialog(project::Project& project, project::FrameNode& frame,
                                     const editor::ReadingSettings& reading,
                                     std::array<std::uint32_t, 16>& customColours, Hooks hooks, Form form,
                                     QWidget* parent)
    : QDialog(parent), project_(project), frame_(frame), reading_(reading), customColours_(customColours),
      hooks_(std::move(hooks)), form_(form), opened_(editor::bubbleStateOf(frame)),
      styleOpened_(project.defaults.bubbleStyle), effectColourOpened_(project.defaults.effectColour) {
    setWindowTitle(QString::fromUtf8(form == Form::Short ? "风格" : "专业风格"));
    auto* layout = new QVBoxLayout(this);
    // The annotation groups need the prompts: without them neither form shows hotspot or
    // frame-effect controls and reloadAnnotations_ stays empty. The groups' changed callback goes
    // through changedNow, so their edits count as changes of this dialog.
    if (hooks_.prompts) {
        annotations_ = std::make_unique<AnnotationContext>(AnnotationContext{
            project_, frame_, reading_, customColours_, *hooks_.prompts, [this] { changedNow(); }, hooks_.tipOnce});
    }
    if (form == Form::Short) {
        buildStyleAndColours(layout);
        if (annotations_) {
            auto* hotspot = new HotspotShortGroup(*annotations_);
            layout->addWidget(hotspot);
            // reloadAnnotations_ lets "恢复" and the return from "专业..." refill the groups after the
            // frame changed under them.
            reloadAnnotations_ = [hotspot] { hotspot->load(); };
        }
    } else {
        auto* columns = new QHBoxLayout;
        auto* group = new QGroupBox(QString::fromUtf8("说话气泡风格"));
        auto* inside = new QVBoxLayout(group);
        buildStyleAndColours(inside);
        buildProfessional(inside);
        columns->addWidget(group);
        if (annotations_) {
            auto* right = new QVBoxLayout;
            auto* hotspot = new HotspotGroup(*annotations_);
            auto* effects = new FrameEffectGroup(*annotations_);
            right->addWidget(hotspot);
            right->addWidget(effects);
            columns->addLayout(right);
            reloadAnnotations_ = [hotspot, effects] {
                hotspot->load();
                effects->load();
            };
        }
        layout->addLayout(columns);
    }
    auto* buttons = okCancelButtons(this);
    if (form == Form::Short) {
        // "恢复": the bubble as it was when the dialog opened; "隐藏": the dialog goes, the
        // choices stay.
        auto* restore = buttons->addButton(QString::fromUtf8("恢复(&R)"), QDialogButtonBox::ResetRole);
        connect(restore, &QPushButton::clicked, this, [this] {
            restoreOpened();
            fromFrame();
            if (reloadAnnotations_) reloadAnnotations_();
        });
        auto* hide = buttons->addButton(QString::fromUtf8("隐藏(&H)"), QDialogButtonBox::ApplyRole);
        // "隐藏" accepts the dialog, and the choices already written into the frame stay.
        connect(hide, &QPushButton::clicked, this, &QDialog::accept);
        auto* more = buttons->addButton(QString::fromUtf8("专业..."), QDialogButtonBox::ActionRole);
        connect(more, &QPushButton::clicked, this, [this] {
            // The professional dialog edits the same frame with the same hooks and takes its own
            // snapshot on opening. Its cancel therefore returns to the state this dialog had
            // reached, not to this dialog's opening state. changed_ is raised only when it was
            // accepted with a change, but the controls here are refreshed either way.
            BubbleStyleDialog professional(project_, frame_, reading_, customColours_, hooks_, Form::Professional,
                                           this);
            if (professional.exec() == QDialog::Accepted && professional.changedSomething()) changed_ = true;
            fromFrame();
            if (reloadAnnotations_) reloadAnnotations_();
        });
    }
    layout->addWidget(buttons);
    // Runs after every widget of the chosen form exists.
    fromFrame();
}

BubbleStyleDialog::~BubbleStyleDialog() = default;

void BubbleStyleDialog::buildStyleAndColours(QBoxLayout* layout) {
    styles_ = new QListWidget;
    for (const char* name : editor::kBubbleStyleNames) styles_->addItem(QString::fromUtf8(name));
    styles_->setMaximumHeight(150);
    layout->addWidget(styles_);
    // row is -1 when the list has no current row; changedNow runs only when chooseBubbleStyle
    // returns true.
    connect(styles_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (loading_ || row < 0) return;
        if (editor::chooseBubbleStyle(project_, frame_, row)) changedNow();
    });
    auto* colours = new QHBoxLayout;
    // The text colour is kept signed in the record; the chooser works on its bits.
    auto* text = new QPushButton(QString::fromUtf8("字体颜色"));
    connect(text, &QPushButton::clicked, this, [this] {
        std::uint32_t c = std::uint32_t(frame_.frame.bubbleTextColour);
        if (!pickColour(c)) return;
        frame_.frame.bubbleTextColour = std::int32_t(c);
        project_.defaults.bubbleTextColour = c;
        changedNow();
    });
    auto* back = new QPushButton(QString::fromUtf8("背景"));
    connect(back, &QPushButton::clicked, this, [this] {
        // pickColour writes the new colour into the frame field through the reference, and the
        // project's last-used colour follows.
        if (!pickColour(frame_.frame.bubbleBackColour)) return;
        project_.defaults.bubbleBackColour = frame_.frame.bubbleBackColour;
        changedNow();
    });
    auto* shadow = new QPushButton(QString::fromUtf8("阴影颜色"));
    connect(shadow, &QPushButton::clicked, this, [this] {
        if (!pickColour(frame_.frame.bubbleShadowColour)) return;
        project_.defaults.bubbleShadowColour = frame_.frame.bubbleShadowColour;
        changedNow();
    });
    colours->addWidget(text);
    colours->addWidget(back);
    colours->addWidget(shadow);
    layout->addLayout(colours);
}

void BubbleStyleDialog::buildProfessional(QBoxLayout* layout) {
    auto* until = new QHBoxLayout;
    showUntil_ = new QCheckBox(QString::fromUtf8("显示直到帧"));
    untilFrame_ = new QSpinBox;
    // The floor of 1 keeps the spin box range valid when the project has no frames.
    untilFrame_->setRange(1, std::max(1, project_.frameCount()));
    until->addWidget(showUntil_);
    until->addWidget(untilFrame_);
    until->addStretch(1);
    layout->addLayout(until);
    // Switching it on proposes the frame the reading time reaches.
    connect(showUntil_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        // setShowUntil gets the reading settings to propose the end frame. fromFrame then shows
        // that frame and sets the spin box's enabled state, which is set nowhere else.
        editor::setShowUntil(project_, frame_, on, reading_);
        fromFrame();
        changedNow();
    });
    connect(untilFrame_, &QSpinBox::valueChanged, this, [this](int n) {
        if (loading_) return;
        // Changes only the end frame; the display-until switch is left as it is.
        frame_.frame.bubbleShowUntilFrame = n;
        changedNow();
    });
    // Makes a checkbox bound through a pointer to member to a one-byte field of the frame record,
    // writing 1 or 0 on toggle. It captures layout by reference, so it is used only inside this
    // function.
    auto flag = [&](const char* text, std::uint8_t project::Frame::*field) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        layout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this, field](bool on) {
            if (loading_) return;
            frame_.frame.*field = on ? 1 : 0;
            changedNow();
        });
        return box;
    };
    onHover_ = flag("鼠标移过热点时显示", &project::Frame::bubbleOnHover);
    navigation_ = flag("添加导航控制", &project::Frame::bubbleNavigation);
    auto* animation = new QHBoxLayout;
    animated_ = new QCheckBox(QString::fromUtf8("添加动画效果"));
    auto* effects = new QPushButton(QString::fromUtf8("动画..."));
    animation->addWidget(animated_);
    animation->addWidget(effects);
    animation->addStretch(1);
    layout->addLayout(animation);
    connect(animated_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        // Settings are filled in only when the bubble has none yet; switching off leaves the
        // stored animation in place.
        frame_.frame.bubbleAnimated = on ? 1 : 0;
        // Switched on for the first time: the settings last confirmed.
        if (on && !frame_.data.bubbleAnimation)
            frame_.data.bubbleAnimation = hooks_.lastAnimation ? *hooks_.lastAnimation : project::BubbleAnimation{};
        changedNow();
    });
    connect(effects, &QPushButton::clicked, this, [this] { editAnimation(); });
    auto* advanced = new QGroupBox(QString::fromUtf8("高级"));
    auto* advancedLayout = new QHBoxLayout(advanced);
    editable_ = new QCheckBox(QString::fromUtf8("可以编辑"));
    password_ = new QCheckBox(QString::fromUtf8("显示为密码"));
    advancedLayout->addWidget(editable_);
    advancedLayout->addWidget(password_);
    layout->addWidget(advanced);
    connect(editable_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        frame_.frame.bubbleContinueOnEnter = on ? 1 : 0;
        changedNow();
    });
    connect(password_, &QCheckBox::toggled, this, [this](bool on) {
        if (loading_) return;
        frame_.frame.bubbleAdvanced = on ? 1 : 0;
        changedNow();
    });
    speak_ = flag("语音", &project::Frame::speak);
    layout->addWidget(new QLabel(QString::fromUtf8("语音文本:")));
    speechText_ = new QPlainTextEdit;
    speechText_->setMaximumHeight(70);
    layout->addWidget(speechText_);
    connect(speechText_, &QPlainTextEdit::textChanged, this, [this] {
        if (loading_) return;
        const std::u16string text = speechText_->toPlainText().toStdU16String();
        // Empty text clears the optional instead of storing an empty string.
        if (text.empty()) frame_.data.speechText.reset();
        else frame_.data.speechText = text;
        changedNow();
    });
}

void BubbleStyleDialog::fromFrame() {
    loading_ = true;
    const project::Frame& f = frame_.frame;
    // An out-of-range style index shows the project's current style instead; setting the row under
    // loading_ does not reach chooseBubbleStyle.
    styles_->setCurrentRow(f.bubbleStyle < editor::kBubbleStyleNames.size() ? f.bubbleStyle
                                                                             : editor::currentBubbleStyle(project_));
    // The remaining widgets exist only in the professional form; in the short form their pointers
    // are null.
    if (form_ == Form::Professional) {
        showUntil_->setChecked(f.bubbleShowUntil != 0);
        untilFrame_->setEnabled(f.bubbleShowUntil != 0);
        // setValue clamps to the spin box range of 1 to the frame count.
        untilFrame_->setValue(f.bubbleShowUntilFrame);
        onHover_->setChecked(f.bubbleOnHover != 0);
        navigation_->setChecked(f.bubbleNavigation != 0);
        animated_->setChecked(f.bubbleAnimated != 0);
        editable_->setChecked(f.bubbleContinueOnEnter != 0);
        password_->setChecked(f.bubbleAdvanced != 0);
        speak_->setChecked(f.speak != 0);
        speechText_->setPlainText(frame_.data.speechText ? QString::fromStdU16String(*frame_.data.speechText)
                                                         : QString());
    }
    loading_ = false;
}

void BubbleStyleDialog::editAnimation() {
    // AnimationDialog needs the prompts, so without them the button does nothing.
    if (!hooks_.prompts) return;
    // Starts from the bubble's own animation, or else the last confirmed settings, or else a
    // default-built one.
    const project::BubbleAnimation start = frame_.data.bubbleAnimation
                                               ? *frame_.data.bubbleAnimation
                                               : (hooks_.lastAnimation ? *hooks_.lastAnimation : project::BubbleAnimation{});
    // Previews write into the frame, so these are kept for cancel to put back without marking a
    // change.
    const std::optional<project::BubbleAnimation> before = frame_.data.bubbleAnimation;
    const std::uint8_t animatedBefore = frame_.frame.bubbleAnimated;
    AnimationDialog::Hooks hooks;
    // "预览(&W)": the frame plays with the dialog's values.
    hooks.preview = [this](const project::BubbleAnimation& a) {
        // Each preview switches the animation on in the frame before the preview hook plays it.
        frame_.data.bubbleAnimation = a;
        frame_.frame.bubbleAnimated = 1;
        if (hooks_.preview) hooks_.preview();
    };
    AnimationDialog dialog(start, *hooks_.prompts, std::move(hooks), this);
    if (dialog.exec() != QDialog::Accepted) {
        frame_.data.bubbleAnimation = before;
        frame_.frame.bubbleAnimated = animatedBefore;
        return;
    }
    // On accept the settings become the bubble's, and also the last confirmed ones when the hook
    // holds a store for them; those seed the next first switch-on.
    frame_.data.bubbleAnimation = dialog.settings();
    frame_.frame.bubbleAnimated = 1;
    if (hooks_.lastAnimation) *hooks_.lastAnimation = dialog.settings();
    // fromFrame ticks the animation checkbox under loading_, so its handler does not run again.
    fromFrame();
    changedNow();
}

// Every edit passes through here, so changed_ records whether anything changed since opening or
// the last cancel.
void BubbleStyleDialog::changedNow() {
    changed_ = true;
    if (hooks_.changed) hooks_.changed();
}

bool BubbleStyleDialog::pickColour(std::uint32_t& colour) {
    const auto chosen = chooseColour(this, colour, customColours_);
    // Follows the same rule as the font dialog: false on cancel or on an unchanged colour.
    if (!chosen || *chosen == colour) return false;
    colour = *chosen;
    return true;
}

// Restores the bubble's state, the project's default bubble style and its effect colour, and
// redraws; changed_ is left as it was.
void BubbleStyleDialog::restoreOpened() {
    editor::restoreBubbleState(frame_, opened_);
    project_.defaults.bubbleStyle = styleOpened_;
    project_.defaults.effectColour = effectColourOpened_;
    if (hooks_.changed) hooks_.changed();
}

void BubbleStyleDialog::reject() {
    restoreOpened();
    // Cleared after restoring, so a cancelled professional dialog does not mark the short one
    // changed.
    changed_ = false;
    QDialog::reject();
}

} // namespace tavlo::gui
