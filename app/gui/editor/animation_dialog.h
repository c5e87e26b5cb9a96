#pragma once
// The bubble animation dialogs: "动画特殊效果" (the eight effects, durations, transitions, "淡入文本",
// effect files, preview) and "高级动画效果" (one effect's easing, drawn, and its options).
#include "core/ui_prompts.h"
#include "project/bubble_animation.h"

#include <QDialog>
#include <QWidget>

#include <array>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QScrollBar;
class QSpinBox;

namespace tavlo::gui {

// The effects in the dialog's order and their option records (stored order: fade, horizontal
// slide, spare, vertical slide, zoom; entrance then exit).
enum class BubbleEffect { Fade, SlideHorizontal, SlideVertical, Zoom };
int optionIndex(BubbleEffect effect, bool exit);

// The easing drawn as 20 vertical lines at x = (t^1.9 × (1 − k) + t × k) × width.
class EasingPicture : public QWidget {
public:
    explicit EasingPicture(QWidget* parent = nullptr);
    void setEasing(int easing);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int easing_ = 500;
};

// "高级动画效果": edits one option record in place; cancel leaves it as it was.
class EasingDialog : public QDialog {
public:
    EasingDialog(project::EffectOption& option, BubbleEffect effect, QWidget* parent = nullptr);
    void accept() override;
    QScrollBar* slider() const { return slider_; }
    // The two labels under the slider.
    QString startText() const;
    QString endText() const;

private:
    void showEasing(int easing);
    project::EffectOption& option_;
    project::EffectOption edited_;
    BubbleEffect effect_;
    QScrollBar* slider_ = nullptr;
    QLabel* start_ = nullptr;
    QLabel* end_ = nullptr;
    EasingPicture* picture_ = nullptr;
};

class AnimationDialog : public QDialog {
public:
    struct Hooks {
        std::function<void(const project::BubbleAnimation&)> preview; // "预览(&W)" with these values
    };
    AnimationDialog(const project::BubbleAnimation& settings, UiPrompts& prompts, Hooks hooks,
                    QWidget* parent = nullptr);

    // The settings as the dialog holds them.
    const project::BubbleAnimation& settings() const { return settings_; }
    void setSettings(const project::BubbleAnimation& a);

    QCheckBox* effectBox(BubbleEffect effect, bool exit) const;
    QCheckBox* fadeInText() const { return fadeInText_; }

private:
    void fromSettings();
    void toSettings();
    void saveEffect();
    void loadEffect();

    project::BubbleAnimation settings_;
    UiPrompts& prompts_;
    Hooks hooks_;
    std::array<QCheckBox*, 8> boxes_{}; // entrance fade, h, v, zoom, then exit
    QDoubleSpinBox* entranceDuration_ = nullptr;
    QDoubleSpinBox* exitDuration_ = nullptr;
    QSpinBox* entranceTransition_ = nullptr;
    QSpinBox* exitTransition_ = nullptr;
    QCheckBox* fadeInText_ = nullptr;
    bool loading_ = false;
};

} // namespace tavlo::gui
