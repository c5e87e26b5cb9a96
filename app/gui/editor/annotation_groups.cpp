/*
 * Builds the hotspot and frame-effect controls, each reading and editing the frame held in a
 * shared AnnotationContext. Each group's load() fills its widgets from the frame under a loading_
 * flag, so those fills do not count as edits. A user change calls an editor command, calls the
 * context's changed callback when the command reports a change, then reloads so the widgets show
 * what the frame really holds. Link fields share one helper that reports refusals and keeps the
 * refused text for editing. HotspotSettingsDialog instead writes the frame directly and restores a
 * snapshot on cancel.
 */
#include "app/gui/editor/annotation_groups.h"

#include "app/gui/editor/bubble_font_dialog.h"
#include "app/gui/editor/dialog_buttons.h"
#include "app/gui/editor/hotspot_media_dialogs.h"
#include "app/gui/editor/zoom_dialogs.h"
#include "editor/frame_action_commands.h"
#include "editor/hotspot_commands.h"
#include "editor/zoom_commands.h"
#include "project/annotation_fields.h"
#include "project/link_policy.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tavlo::gui {

namespace {

// HotspotShortGroup shows only the first 11 kinds; a frame whose style lies beyond them shows no
// selected row.
constexpr int kShortKinds = 11; // the short dialog lists the kinds before "图像"

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QComboBox* targetList() {
    auto* list = new QComboBox;
    for (const char* t : project::kLinkTargetList) list->addItem(q(t));
    return list;
}

// The range ends at the frame count but never below minimum, so a project with no frames still
// gets a valid range. For example, minimum 1 with 0 frames gives 1–1.
QSpinBox* frameSpin(const project::Project& p, int minimum) {
    auto* spin = new QSpinBox;
    spin->setRange(minimum, std::max(minimum, p.frameCount()));
    if (minimum == 0) spin->setSpecialValueText(q("停止")); // frame 0: the movie stops
    return spin;
}

// The frame's colour, chosen with the program's custom colours; true when it changed.
bool pickColour(AnnotationContext& c, std::uint32_t& colour, QWidget* parent) {
    const auto chosen = chooseColour(parent, colour, c.customColours);
    // Returns false on cancel or when the same colour is picked, so an unchanged pick raises no
    // change.
    if (!chosen || *chosen == colour) return false;
    colour = *chosen;
    return true;
}

void kindChosen(AnnotationContext& c, int kind) {
    // The command decides whether anything changed; changed fires only then, and only when the
    // context has a callback.
    if (editor::chooseHotspotKind(c.project, c.frame, kind).changed && c.changed) c.changed();
}

QPushButton* colourButton(AnnotationContext& c, QWidget* parent) {
    // The lambda captures the context by reference, so the context must outlive the button. A new
    // hotspot colour is also copied into the project's default.
    auto* button = new QPushButton(q("颜色"));
    QObject::connect(button, &QPushButton::clicked, parent, [&c, parent] {
        if (!pickColour(c, c.frame.frame.hotspotColour, parent)) return;
        c.project.defaults.hotspotColour = c.frame.frame.hotspotColour;
        if (c.changed) c.changed();
    });
    return button;
}

// A refused link shows why, titled as the policy says.
void sayRefusal(AnnotationContext& c, const std::string& refusal) {
    c.prompts.message(refusal, project::kRefusedLinkTitle, Icon::Warning);
}

// The link of a hotspot or a frame from its switch, address and target, through `set`. A refused
// one is said; the frame keeps its address and the refused one stays in the field for the user to
// mend. `reload` shows the frame again.
using LinkSetter = editor::LinkResult (*)(project::FrameNode&, bool, std::string_view, std::string_view);
void storeLinkFields(AnnotationContext& c, QCheckBox& on, QLineEdit& url, QComboBox& target, LinkSetter set,
                     const std::function<void()>& reload) {
    // The typed address is taken before set runs because reload refills the field from the frame.
    // Without this, the refused text that is put back below would be lost.
    const QString typed = url.text();
    const editor::LinkResult r = set(c.frame, on.isChecked(), typed.toStdString(), target.currentText().toStdString());
    // A refusal shows the message and raises no change. An accepted link raises one only when the
    // setter reports a change.
    if (r.refused()) sayRefusal(c, r.refusal);
    else if (r.undo.changed && c.changed) c.changed();
    reload();
    if (r.refused()) {
        url.setText(typed);
        url.selectAll();
    }
}

} // namespace

// These kinds open HotspotSettingsDialog from "更多..". Media kinds are checked separately by
// hasMediaSettings, and any other kind leaves the button disabled.
bool hasHotspotSettings(int kind) {
    switch (kind) {
    case project::kEllipseHotspot:
    case project::kRectangleHotspot:
    case project::kZoomEllipseHotspot:
    case project::kZoomCircleHotspot:
    case project::kShadeHotspot:
    case project::kHighlightHotspot: return true;
    default: return false;
    }
}

// ---- the short dialog's hotspot part --------------------------------------------------------------

HotspotShortGroup::HotspotShortGroup(AnnotationContext& c) : QGroupBox(q("热点风格")), c_(c) {
    auto* layout = new QHBoxLayout(this);
    kinds_ = new QListWidget;
    for (int k = 0; k < kShortKinds; ++k) kinds_->addItem(q(project::kHotspotKindList[std::size_t(k)]));
    kinds_->setMaximumHeight(130);
    layout->addWidget(kinds_, 1);
    layout->addWidget(colourButton(c_, this));
    // Rows index the kind list directly. Row −1 (selection cleared) and rows set during load() are
    // ignored.
    connect(kinds_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!loading_ && row >= 0) kindChosen(c_, row);
    });
    load();
}

void HotspotShortGroup::load() {
    loading_ = true;
    // The whole group is disabled while the frame's hotspot is off, but the kind is still loaded.
    setEnabled(c_.frame.frame.hotspotOn != 0);
    kinds_->setCurrentRow(c_.frame.frame.hotspotStyle < kShortKinds ? c_.frame.frame.hotspotStyle : -1);
    loading_ = false;
}

// ---- "热点风格" ----------------------------------------------------------------------------------

HotspotGroup::HotspotGroup(AnnotationContext& c) : QGroupBox(q("热点风格")), c_(c) {
    auto* grid = new QGridLayout(this);
    kinds_ = new QListWidget;
    for (const char* name : project::kHotspotKindList) kinds_->addItem(q(name));
    kinds_->setMaximumHeight(150);
    grid->addWidget(kinds_, 0, 0, 4, 1);
    grid->addWidget(colourButton(c_, this), 0, 1);
    more_ = new QPushButton(q("更多.."));
    grid->addWidget(more_, 1, 1);
    connect(kinds_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Runs even during load(), so the more button always matches the selected row.
        more_->setEnabled(hasHotspotSettings(row) || hasMediaSettings(row));
        if (!loading_ && row >= 0) kindChosen(c_, row);
    });
    connect(more_, &QPushButton::clicked, this, [this] {
        // The dialog is chosen by the frame's stored kind, not the list row. The group reloads
        // afterwards to show whatever the dialog changed.
        const int kind = c_.frame.frame.hotspotStyle;
        if (kind == project::kImageHotspot) ImageHotspotDialog(c_, this).exec();
        else if (kind == project::kFlashMovieHotspot) MovieHotspotDialog(c_, this).exec();
        else HotspotSettingsDialog(c_, this).exec();
        load();
    });

    goTo_ = new QCheckBox(q("转到帧"));
    goToFrame_ = frameSpin(c_.project, 0);
    ignoreClick_ = new QCheckBox(q("忽略单击"));
    link_ = new QCheckBox(q("URL / 命令"));
    url_ = new QLineEdit;
    target_ = targetList();
    animate_ = new QCheckBox(q("鼠标移过热点时动画"));
    showUntil_ = new QCheckBox(q("显示直到帧"));
    untilFrame_ = frameSpin(c_.project, 1);
    // Rows 0–3 hold the kind list and its two buttons, so the action controls start at row 4.
    int row = 4;
    grid->addWidget(goTo_, row, 0);
    grid->addWidget(goToFrame_, row++, 1);
    grid->addWidget(ignoreClick_, row++, 0);
    grid->addWidget(link_, row, 0);
    grid->addWidget(target_, row++, 1);
    grid->addWidget(url_, row++, 0, 1, 2);
    grid->addWidget(animate_, row++, 0);
    grid->addWidget(showUntil_, row, 0);
    grid->addWidget(untilFrame_, row++, 1);

    // The common ending of every command here: raise changed only when the command reports one,
    // then reload so the widgets show what the frame now holds rather than what was clicked.
    auto apply = [this](editor::FrameEditUndo undo) {
        if (undo.changed && c_.changed) c_.changed();
        load();
    };
    // Shared by the checkbox and the spin box, so either control sends both the switch and the
    // frame number.
    auto goTo = [this, apply] {
        if (!loading_) apply(editor::setHotspotGoTo(c_.project, c_.frame, goTo_->isChecked(), goToFrame_->value()));
    };
    connect(goTo_, &QCheckBox::toggled, this, goTo);
    connect(goToFrame_, &QSpinBox::valueChanged, this, goTo);
    connect(ignoreClick_, &QCheckBox::toggled, this, [this, apply](bool on) {
        if (!loading_) apply(editor::setHotspotIgnoreClick(c_.project, c_.frame, on, c_.reading));
    });
    connect(animate_, &QCheckBox::toggled, this, [this, apply](bool on) {
        if (!loading_) apply(editor::setHotspotAnimateOnHover(c_.frame, on));
    });
    auto until = [this, apply] {
        if (!loading_)
            apply(editor::setHotspotShowUntil(c_.project, c_.frame, showUntil_->isChecked(), untilFrame_->value(),
                                              c_.reading));
    };
    connect(showUntil_, &QCheckBox::toggled, this, until);
    connect(untilFrame_, &QSpinBox::valueChanged, this, until);
    connect(link_, &QCheckBox::toggled, this, [this] { storeLink(); });
    // The address is stored on editingFinished rather than on every keystroke, so a half-typed
    // link is never sent to the setter.
    connect(url_, &QLineEdit::editingFinished, this, [this] { storeLink(); });
    connect(target_, &QComboBox::currentIndexChanged, this, [this] { storeLink(); });
    load();
}

void HotspotGroup::storeLink() {
    if (!loading_) storeLinkFields(c_, *link_, *url_, *target_, editor::setHotspotLink, [this] { load(); });
}

void HotspotGroup::load() {
    loading_ = true;
    const project::Frame& f = c_.frame.frame;
    const project::FrameData& d = c_.frame.data;
    setEnabled(f.hotspotOn != 0);
    // A stored style outside the list shows no row.
    kinds_->setCurrentRow(f.hotspotStyle < project::kHotspotKindList.size() ? f.hotspotStyle : -1);
    more_->setEnabled(hasHotspotSettings(f.hotspotStyle) || hasMediaSettings(f.hotspotStyle));
    goTo_->setChecked(f.hotspotGoTo != 0);
    goToFrame_->setValue(f.hotspotGoToFrame);
    // The target frame can be edited only while go-to is on.
    goToFrame_->setEnabled(f.hotspotGoTo != 0);
    ignoreClick_->setChecked(f.hotspotIgnoreClick != 0);
    link_->setChecked(f.hotspotLink != 0);
    url_->setText(d.hotspotUrl ? QString::fromStdString(*d.hotspotUrl) : QString());
    target_->setCurrentText(d.hotspotTarget ? QString::fromStdString(*d.hotspotTarget) : QString());
    animate_->setChecked(f.hotspotAnimateOnHover != 0);
    showUntil_->setChecked(f.hotspotShowUntil != 0);
    untilFrame_->setValue(f.hotspotShowUntilFrame);
    untilFrame_->setEnabled(f.hotspotShowUntil != 0);
    loading_ = false;
}

// ---- "帧效果" ------------------------------------------------------------------------------------

FrameEffectGroup::FrameEffectGroup(AnnotationContext& c) : QGroupBox(q("帧效果")), c_(c) {
    auto* grid = new QGridLayout(this);
    goTo_ = new QCheckBox(q("转到帧"));
    goToFrame_ = frameSpin(c_.project, 0);
    link_ = new QCheckBox(q("URL / 命令"));
    url_ = new QLineEdit;
    target_ = targetList();
    linear_ = new QCheckBox(q("线性播放"));
    resync_ = new QCheckBox(q("重新同步"));
    effects_ = new QComboBox;
    for (const char* name : project::kFrameEffectList) effects_->addItem(q(name));
    more_ = new QPushButton(q("更多.."));
    colour_ = new QPushButton(q("颜色"));
    int row = 0;
    grid->addWidget(goTo_, row, 0);
    grid->addWidget(goToFrame_, row++, 1);
    grid->addWidget(link_, row, 0);
    grid->addWidget(target_, row++, 1);
    grid->addWidget(url_, row++, 0, 1, 2);
    grid->addWidget(linear_, row, 0);
    grid->addWidget(resync_, row++, 1);
    grid->addWidget(effects_, row, 0);
    grid->addWidget(more_, row++, 1);
    grid->addWidget(colour_, row++, 1);

    auto apply = [this](editor::FrameEditUndo undo) {
        if (undo.changed && c_.changed) c_.changed();
        load();
    };
    // As with the hotspot go-to, both controls send the switch and the frame number together.
    auto goTo = [this, apply] {
        if (!loading_) apply(editor::setFrameGoTo(c_.project, c_.frame, goTo_->isChecked(), goToFrame_->value()));
    };
    connect(goTo_, &QCheckBox::toggled, this, goTo);
    connect(goToFrame_, &QSpinBox::valueChanged, this, goTo);
    connect(linear_, &QCheckBox::toggled, this, [this, apply](bool on) {
        if (!loading_) apply(editor::setLinearPlay(c_.frame, on));
    });
    connect(resync_, &QCheckBox::toggled, this, [this, apply](bool on) {
        if (!loading_) apply(editor::setResync(c_.frame, on));
    });
    connect(link_, &QCheckBox::toggled, this, [this] { storeLink(); });
    connect(url_, &QLineEdit::editingFinished, this, [this] { storeLink(); });
    connect(target_, &QComboBox::currentIndexChanged, this, [this] { storeLink(); });
    connect(effects_, &QComboBox::currentIndexChanged, this, [this, apply](int effect) {
        // Runs even while loading, so the more button always matches the effect shown.
        more_->setEnabled(editor::moreDialogFor(effect) != editor::MoreDialog::None);
        if (loading_) return;
        editor::EffectChoice choice = editor::chooseFrameEffect(c_.project, c_.frame, effect);
        const bool tip = choice.fadesTip;
        apply(std::move(choice.undo));
        // The tip comes after the change is applied and reloaded. tipOnce gets the key
        // "transitional_fades" and is called only when the context provides it.
        if (tip && c_.tipOnce) c_.tipOnce("transitional_fades");
    });
    // One effect colour for the project: the movie's fades and sweeps all show it.
    connect(colour_, &QPushButton::clicked, this, [this] {
        if (pickColour(c_, c_.project.defaults.effectColour, this) && c_.changed) c_.changed();
    });
    connect(more_, &QPushButton::clicked, this, [this, apply] {
        switch (editor::moreDialogFor(c_.frame.frame.frameEffect)) {
        case editor::MoreDialog::EffectDuration: {
            QDialog ask(this);
            ask.setWindowTitle(q("渐近周期"));
            auto* form = new QFormLayout(&ask);
            auto* seconds = new QDoubleSpinBox;
            seconds->setRange(0.01, 9999.99);
            seconds->setDecimals(2);
            seconds->setSuffix(q(" 秒"));
            // A frame with no duration of its own starts from editor::lastEffectDuration. Stored
            // values are hundredths, so 150 shows as 1.50 s.
            const int current = c_.frame.frame.frameEffectTime > 0 ? c_.frame.frame.frameEffectTime
                                                                   : editor::lastEffectDuration(c_.project);
            seconds->setValue(current / 100.0);
            form->addRow(q("持续时间:"), seconds);
            form->addRow(okCancelButtons(&ask));
            if (ask.exec() == QDialog::Accepted)
                apply(editor::setEffectDuration(c_.project, c_.frame, int(std::lround(seconds->value() * 100))));
            break;
        }
        case editor::MoreDialog::ZoomSettings: {
            // The zoom dialog starts from the frame's current zoom settings, and its result is
            // applied only on OK.
            ZoomSettingsDialog zoom(editor::zoomSettingsOf(c_.project, c_.frame), this);
            if (zoom.exec() == QDialog::Accepted)
                apply(editor::applyZoomSettings(c_.project, c_.frame, zoom.settings()));
            break;
        }
        case editor::MoreDialog::None: break;
        }
    });
    load();
}

void FrameEffectGroup::storeLink() {
    if (!loading_) storeLinkFields(c_, *link_, *url_, *target_, editor::setFrameLink, [this] { load(); });
}

void FrameEffectGroup::load() {
    loading_ = true;
    const project::Frame& f = c_.frame.frame;
    const project::FrameData& d = c_.frame.data;
    goTo_->setChecked(f.actionGoTo != 0);
    goToFrame_->setValue(f.actionGoToFrame);
    goToFrame_->setEnabled(f.actionGoTo != 0);
    link_->setChecked(f.actionLink != 0);
    url_->setText(d.actionUrl ? QString::fromStdString(*d.actionUrl) : QString());
    target_->setCurrentText(d.actionTarget ? QString::fromStdString(*d.actionTarget) : QString());
    linear_->setChecked(f.actionLinearPlay != 0);
    resync_->setChecked(f.actionResync != 0);
    // An effect index beyond the list shows the first entry.
    effects_->setCurrentIndex(f.frameEffect < project::kFrameEffectList.size() ? f.frameEffect : 0);
    more_->setEnabled(editor::moreDialogFor(f.frameEffect) != editor::MoreDialog::None);
    loading_ = false;
}

// ---- "热点设置" ----------------------------------------------------------------------------------

HotspotSettingsDialog::HotspotSettingsDialog(AnnotationContext& c, QWidget* parent)
    : QDialog(parent), c_(c), opened_(c.frame.frame) {
    // opened_ holds the whole frame record as it was when the dialog opened, before any control
    // could change it.
    setWindowTitle(q("热点设置"));
    const int kind = c_.frame.frame.hotspotStyle;
    // Shade and highlight kinds use the slider for transparency; every other kind uses it for
    // thickness.
    const bool shade = kind == project::kShadeHotspot || kind == project::kHighlightHotspot;
    auto* layout = new QVBoxLayout(this);
    auto* above = new QCheckBox(q("放置热点移过文本"));
    auto* pointer = new QCheckBox(q("显示鼠标"));
    layout->addWidget(above);
    layout->addWidget(pointer);
    caption_ = new QLabel(shade ? QStringLiteral("Transparency") : QStringLiteral("Thickness"));
    layout->addWidget(caption_);
    auto* row = new QHBoxLayout;
    slider_ = new QSlider(Qt::Horizontal);
    slider_->setRange(1, 100);
    slider_->setPageStep(5);
    percent_ = new QLabel;
    row->addWidget(slider_, 1);
    row->addWidget(percent_);
    layout->addLayout(row);
    auto* buttons = okCancelButtons(this);
    auto* defaults = buttons->addButton(q("默认"), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);

    // value refers directly to the frame field the slider edits. The slider lambda captures that
    // field by reference, so the frame must outlive the dialog.
    std::uint8_t& value = shade ? c_.frame.frame.hotspotTransparency : c_.frame.frame.hotspotThickness;
    above->setChecked(c_.frame.frame.hotspotOverText != 0);
    pointer->setChecked(c_.frame.frame.pointerVisible != 0);
    // Initial values are set before the signals are connected, so opening the dialog changes
    // nothing. A stored 0 shows as 1 but is not written back until the slider moves.
    slider_->setValue(std::clamp(int(value), 1, 100));
    percent_->setText(QString::asprintf("%d%%", slider_->value()));
    auto changed = [this] {
        if (c_.changed) c_.changed();
    };
    // Each change shows at once.
    connect(slider_, &QSlider::valueChanged, this, [this, &value, changed](int v) {
        value = std::uint8_t(v);
        percent_->setText(QString::asprintf("%d%%", v));
        changed();
    });
    connect(above, &QCheckBox::toggled, this, [this, changed](bool on) {
        c_.frame.frame.hotspotOverText = on ? 1 : 0;
        changed();
    });
    connect(pointer, &QCheckBox::toggled, this, [this, changed](bool on) {
        c_.frame.frame.pointerVisible = on ? 1 : 0;
        changed();
    });
    // Defaults go through the controls, so their signals store the values in the frame. A control
    // already at its default emits nothing and stores nothing new.
    connect(defaults, &QPushButton::clicked, this, [this, above, pointer, shade] {
        above->setChecked(true);
        pointer->setChecked(false);
        slider_->setValue(shade ? 80 : 5);
    });
}

void HotspotSettingsDialog::reject() {
    // Cancel puts back the entire frame record, undoing every live change, and raises changed so
    // listeners see the restored frame. OK has no override, so live edits stay.
    c_.frame.frame = opened_;
    if (c_.changed) c_.changed();
    QDialog::reject();
}

} // namespace tavlo::gui
