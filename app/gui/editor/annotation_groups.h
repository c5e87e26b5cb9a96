#pragma once
// The hotspot and frame parts of the style dialogs: the short dialog's hotspot list and colour,
// and the groups "热点风格" and "帧效果" of "专业风格", with the dialogs their "更多.." open
// ("热点设置", "渐近周期", "缩放区域设置"). Every choice changes the frame at once through the
// editor's commands, so the canvas shows it; the dialog that holds them puts the frame back on
// cancel.
#include "core/ui_prompts.h"
#include "editor/display_time.h"
#include "project/project.h"

#include <QDialog>
#include <QGroupBox>

#include <array>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

namespace tavlo::gui {

struct AnnotationContext {
    project::Project& project;
    project::FrameNode& frame;
    editor::ReadingSettings reading;
    std::array<std::uint32_t, 16>& customColours;
    UiPrompts& prompts;
    std::function<void()> changed;                         // redraw, mark the dialog changed
    std::function<void(const std::string&)> tipOnce;       // a one-time tip by name
};

// The short dialog's hotspot part: the first eleven kinds and the colour.
class HotspotShortGroup : public QGroupBox {
public:
    explicit HotspotShortGroup(AnnotationContext& c);
    void load();
    QListWidget* kinds() const { return kinds_; }

private:
    AnnotationContext& c_;
    QListWidget* kinds_ = nullptr;
    bool loading_ = false;
};

// "热点风格": kinds, colour, "更多..", go-to, ignore click, link, animate on hover, display until.
class HotspotGroup : public QGroupBox {
public:
    explicit HotspotGroup(AnnotationContext& c);
    void load();
    QListWidget* kinds() const { return kinds_; }
    QCheckBox* goTo() const { return goTo_; }
    QSpinBox* goToFrame() const { return goToFrame_; }
    QCheckBox* link() const { return link_; }
    QLineEdit* url() const { return url_; }
    QCheckBox* ignoreClick() const { return ignoreClick_; }

private:
    void storeLink();
    AnnotationContext& c_;
    QListWidget* kinds_ = nullptr;
    QPushButton* more_ = nullptr;
    QCheckBox* goTo_ = nullptr;
    QSpinBox* goToFrame_ = nullptr;
    QCheckBox* ignoreClick_ = nullptr;
    QCheckBox* link_ = nullptr;
    QLineEdit* url_ = nullptr;
    QComboBox* target_ = nullptr;
    QCheckBox* animate_ = nullptr;
    QCheckBox* showUntil_ = nullptr;
    QSpinBox* untilFrame_ = nullptr;
    bool loading_ = false;
};

// "帧效果": go-to, link, "线性播放", "重新同步", the effect and its "更多..".
class FrameEffectGroup : public QGroupBox {
public:
    explicit FrameEffectGroup(AnnotationContext& c);
    void load();
    QComboBox* effects() const { return effects_; }
    QPushButton* colour() const { return colour_; }

private:
    void storeLink();
    AnnotationContext& c_;
    QCheckBox* goTo_ = nullptr;
    QSpinBox* goToFrame_ = nullptr;
    QCheckBox* link_ = nullptr;
    QLineEdit* url_ = nullptr;
    QComboBox* target_ = nullptr;
    QCheckBox* linear_ = nullptr;
    QCheckBox* resync_ = nullptr;
    QComboBox* effects_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* colour_ = nullptr;
    bool loading_ = false;
};

// "热点设置" for the outline and shade kinds: it changes the hotspot as the slider moves.
class HotspotSettingsDialog : public QDialog {
public:
    explicit HotspotSettingsDialog(AnnotationContext& c, QWidget* parent = nullptr);
    void reject() override;
    QSlider* slider() const { return slider_; }
    QLabel* caption() const { return caption_; }

private:
    AnnotationContext& c_;
    project::Frame opened_;
    QSlider* slider_ = nullptr;
    QLabel* caption_ = nullptr;
    QLabel* percent_ = nullptr;
};

// Whether "热点设置" serves the kind (outline and shade kinds).
bool hasHotspotSettings(int kind);

} // namespace tavlo::gui
