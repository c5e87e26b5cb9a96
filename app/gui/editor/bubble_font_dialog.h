#pragma once
// The bubble font dialog (our own: the system's font chooser cannot hold the bubble's colours,
// underline, shadow and default switches). It changes the bubble as the user chooses, so the canvas
// shows each choice, and puts everything back on cancel.
#include "app/gui/editor/font_controls.h"
#include "project/project.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace tavlo::gui {

// The colour chooser: the system dialog with the program's 16 custom colours, read back
// afterwards. Returns the colour chosen (COLORREF), or nothing on cancel.
std::optional<std::uint32_t> chooseColour(QWidget* parent, std::uint32_t start,
                                          std::array<std::uint32_t, 16>& customColours);

class BubbleFontDialog : public QDialog {
public:
    struct Hooks {
        std::function<void()> changed;     // the bubble changed: redraw it
        std::function<int()> applyToAll;   // "将该字体应用到所有" after its question: bubbles changed
        std::function<bool(const std::string& text, const std::string& title)> ask; // yes / no
        std::function<void(const std::string& text, const std::string& title)> tell;
    };

    BubbleFontDialog(project::Project& project, project::FrameNode& frame,
                     std::array<std::uint32_t, 16>& customColours, Hooks hooks, QWidget* parent = nullptr);

    // On "确定": the font, underline and shadow stay with the bubble; the project's font and
    // last-used look follow; the style's defaults are set or cleared by "将此作为默认字体".
    void accept() override;
    // On cancel the bubble is put back exactly as it was.
    void reject() override;

    // The controls, for tests.
    QFontComboBox* family() const { return fontControls_.family; }
    QSpinBox* pixels() const { return fontControls_.pixels; }
    QCheckBox* bold() const { return fontControls_.bold; }
    QCheckBox* underline() const { return underline_; }
    QCheckBox* shadow() const { return shadow_; }
    QCheckBox* makeDefault() const { return makeDefault_; }
    QLabel* monospaced() const { return monospaced_; }

private:
    void build();
    void fromFrame();
    // The controls' font, underline and shadow into the frame's bubble; the canvas shows it.
    void toFrame();
    // The colour chooser from `colour`; true when another colour was chosen.
    bool pickColour(std::uint32_t& colour);
    void updateSample();
    int style() const;

    project::Project& project_;
    project::FrameNode& frame_;
    std::array<std::uint32_t, 16>& customColours_;
    Hooks hooks_;
    // What cancel puts back.
    project::Frame record_;
    std::optional<project::LogFont> font_;

    FontControls fontControls_;
    QCheckBox* underline_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QPushButton* shadowColour_ = nullptr;
    QCheckBox* makeDefault_ = nullptr;
    QLabel* sample_ = nullptr;
    QLabel* monospaced_ = nullptr;
    bool loading_ = false;
};

} // namespace tavlo::gui
