#pragma once
// "创建选项": the movie's options as the project stores them (image quality, frame rate,
// compression, Flash effects, mouse effects). Nothing changes until "确定"; then the options go into
// the project's settings in one step. "播放器样式..." opens the player style dialog, whose own
// "确定" stores the bar at once.
#include "core/app_config.h"
#include "movie/bar_schemes.h"
#include "movie/project_options.h"
#include "project/project.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace tavlo::gui {

// What the player style dialog changes beside the project; without them it changes copies that
// last as long as the creation options dialog.
struct ProgramBarSettings {
    AppConfig* config = nullptr;
    std::vector<movie::BarScheme>* barSchemes = nullptr;
};

class CreationOptionsDialog : public QDialog {
public:
    // Chooses a colour starting from `rgb` (0x00RRGGBB); nothing on cancel.
    using ColourChooser = std::function<std::optional<std::uint32_t>(QWidget* parent, std::uint32_t rgb)>;

    CreationOptionsDialog(project::Project& project, ColourChooser chooseColour, QWidget* parent = nullptr,
                          ProgramBarSettings program = {});

    // On "确定" the options are stored into the project.
    void accept() override;
    // Whether "确定" here or in the player style dialog changed the project's settings (the latter
    // also when this dialog is then cancelled).
    bool changedProject() const { return changed_ || styleChanged_; }

    // What the controls show, as the movie would be made with it.
    movie::MovieOptions options() const;
    movie::QualityChoice quality() const;

    // The controls, for tests.
    QRadioButton* preset(int n) const { return presets_[n]; } // 0 is "自定义设置"
    QComboBox* colours() const { return colours_; }
    QSlider* jpegQuality() const { return jpeg_; }
    QLabel* jpegText() const { return jpegText_; }
    QSpinBox* frameRate() const { return frameRate_; }
    QCheckBox* compress() const { return compress_; }
    QCheckBox* fadeBubbles() const { return fadeBubbles_; }
    QCheckBox* startButton() const { return startButton_; }
    QCheckBox* transparentUpdates() const { return transparentUpdates_; }
    QComboBox* pageSize() const { return pageSize_; }
    QSpinBox* pageWidth() const { return pageWidth_; }
    QSpinBox* pageHeight() const { return pageHeight_; }
    QCheckBox* lockAspect() const { return lockAspect_; }
    QCheckBox* fadeIn() const { return fadeIn_; }
    QCheckBox* zoomIn() const { return zoomIn_; }
    QCheckBox* fadeOut() const { return fadeOut_; }
    QCheckBox* zoomOut() const { return zoomOut_; }
    QCheckBox* showPointer() const { return showPointer_; }
    QCheckBox* halo() const { return halo_; }
    QPushButton* haloColour() const { return haloColourButton_; }
    QCheckBox* shadow() const { return shadow_; }
    QCheckBox* hiddenActivity() const { return hiddenActivity_; }
    QCheckBox* clickFlash() const { return clickFlash_; }
    QSpinBox* clickFlashSize() const { return clickFlashSize_; }
    QPushButton* playerStyle() const { return playerStyle_; }

private:
    QWidget* qualityGroup();
    QWidget* movieGroup();
    QWidget* flashGroup();
    QWidget* mouseGroup();
    QWidget* sizeGroup();
    // With the aspect locked, the other custom dimension follows the movie's shape.
    void followAspect(bool widthTyped);
    void showOptions(const movie::MovieOptions& o, const movie::QualityChoice& q);
    // Custom values only with "自定义设置", the pointer's extras only with the pointer, and so on.
    void enableDependents();
    void showHaloColour();
    void choosePlayerStyle();

    project::Project& project_;
    ColourChooser chooseColour_;
    const movie::MovieOptions opened_;
    std::uint32_t haloColour_ = 0;
    bool changed_ = false;
    bool styleChanged_ = false;
    AppConfig ownConfig_;
    std::vector<movie::BarScheme> ownSchemes_;
    AppConfig& config_;
    std::vector<movie::BarScheme>& barSchemes_;

    QRadioButton* presets_[3] = {};
    QComboBox* colours_ = nullptr;
    QSlider* jpeg_ = nullptr;
    QLabel* jpegText_ = nullptr;
    QSpinBox* frameRate_ = nullptr;
    QCheckBox* compress_ = nullptr;
    QCheckBox* fadeIn_ = nullptr;
    QCheckBox* zoomIn_ = nullptr;
    QCheckBox* fadeOut_ = nullptr;
    QCheckBox* zoomOut_ = nullptr;
    QCheckBox* fadeBubbles_ = nullptr;
    QCheckBox* startButton_ = nullptr;
    QCheckBox* transparentUpdates_ = nullptr;
    QComboBox* pageSize_ = nullptr;
    QSpinBox* pageWidth_ = nullptr;
    QSpinBox* pageHeight_ = nullptr;
    QCheckBox* lockAspect_ = nullptr;
    bool following_ = false; // a dimension set by the lock, not typed
    QCheckBox* showPointer_ = nullptr;
    QCheckBox* halo_ = nullptr;
    QPushButton* haloColourButton_ = nullptr;
    QCheckBox* shadow_ = nullptr;
    QCheckBox* hiddenActivity_ = nullptr;
    QCheckBox* clickFlash_ = nullptr;
    QSpinBox* clickFlashSize_ = nullptr;
    QPushButton* playerStyle_ = nullptr;
};

} // namespace tavlo::gui
