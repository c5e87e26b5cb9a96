#pragma once
// The style dialogs' bubble part: "风格" (the short one: the bubble style list and its colours,
// "专业..." for the rest) and "专业风格" with its group "说话气泡风格" (style, colours, display
// until with the proposed frame, show on hover, navigation, the advanced "可以编辑" / "显示为密码",
// speech). Both change the bubble as the user chooses, so the canvas shows it, and put it back
// exactly on cancel.
#include "editor/bubble_store.h"
#include "core/ui_prompts.h"
#include "editor/display_time.h"
#include "project/project.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QBoxLayout;
class QCheckBox;
class QListWidget;
class QPlainTextEdit;
class QSpinBox;

namespace tavlo::gui {

struct AnnotationContext;

class BubbleStyleDialog : public QDialog {
public:
    enum class Form { Short, Professional };
    struct Hooks {
        std::function<void()> changed; // the bubble changed: redraw it
        // The animation settings last confirmed since the editor opened: a bubble's first
        // animation starts as a copy of them.
        project::BubbleAnimation* lastAnimation = nullptr;
        UiPrompts* prompts = nullptr;   // the effect files' messages and file choices
        std::function<void()> preview;  // play the frame with its animation as set now
        std::function<void(const std::string&)> tipOnce; // a one-time tip by name
    };

    BubbleStyleDialog(project::Project& project, project::FrameNode& frame, const editor::ReadingSettings& reading,
                      std::array<std::uint32_t, 16>& customColours, Hooks hooks, Form form, QWidget* parent = nullptr);
    ~BubbleStyleDialog() override;

    void reject() override;
    // Whether anything was changed while the dialog was open.
    bool changedSomething() const { return changed_; }

    // The controls, for tests.
    QListWidget* styles() const { return styles_; }
    QCheckBox* showUntil() const { return showUntil_; }
    QSpinBox* untilFrame() const { return untilFrame_; }
    QCheckBox* onHover() const { return onHover_; }
    QCheckBox* navigation() const { return navigation_; }
    QCheckBox* animated() const { return animated_; }
    QCheckBox* editable() const { return editable_; }
    QCheckBox* password() const { return password_; }
    QCheckBox* speak() const { return speak_; }
    QPlainTextEdit* speechText() const { return speechText_; }

private:
    void buildStyleAndColours(QBoxLayout* layout);
    void buildProfessional(QBoxLayout* layout);
    void fromFrame();
    void changedNow();
    bool pickColour(std::uint32_t& colour);
    void editAnimation();
    void restoreOpened();

    project::Project& project_;
    project::FrameNode& frame_;
    editor::ReadingSettings reading_;
    std::array<std::uint32_t, 16>& customColours_;
    Hooks hooks_;
    Form form_;
    editor::BubbleState opened_; // what cancel and "恢复" put back
    std::unique_ptr<AnnotationContext> annotations_; // the hotspot and frame groups' frame
    std::function<void()> reloadAnnotations_;
    int styleOpened_ = 0;        // the project's current style when the dialog opened
    std::uint32_t effectColourOpened_ = 0; // the frame effects' colour when the dialog opened
    bool changed_ = false;
    bool loading_ = false;

    QListWidget* styles_ = nullptr;
    QCheckBox* showUntil_ = nullptr;
    QSpinBox* untilFrame_ = nullptr;
    QCheckBox* onHover_ = nullptr;
    QCheckBox* navigation_ = nullptr;
    QCheckBox* animated_ = nullptr;
    QCheckBox* editable_ = nullptr;
    QCheckBox* password_ = nullptr;
    QCheckBox* speak_ = nullptr;
    QPlainTextEdit* speechText_ = nullptr;
};

} // namespace tavlo::gui
