#pragma once
// "播放器样式": the movie's control bar (which parts it shows, its style, its six colours and the
// colour schemes). The project's parts go into the project on "确定", with the program-wide
// switches into the configuration and the user's schemes into the state; "取消" leaves all three
// as they were. The decisions are PlayerStyleModel's; this is its view.
#include "app/gui/editor/player_style_model.h"
#include "core/app_config.h"
#include "project/project.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QListWidget;
class QPushButton;

namespace tavlo::gui {

class PlayerStyleDialog : public QDialog {
public:
    // Chooses a colour starting from `rgb` (0x00RRGGBB); nothing on cancel.
    using ColourChooser = std::function<std::optional<std::uint32_t>(QWidget* parent, std::uint32_t rgb)>;

    // The switches shown, in the dialog's order.
    enum Switch {
        ShowControlBar, ShowInfoButton, ShowTime, ShowVolume, ShowStopEnd, ShowFullScreen,
        ShowTotalTime, LargeControls, BarAbove, kSwitches
    };

    PlayerStyleDialog(project::Project& project, AppConfig& config, std::vector<movie::BarScheme>& userSchemes,
                      ColourChooser chooseColour, QWidget* parent = nullptr);

    void accept() override;
    // Whether "确定" changed the project's settings.
    bool changedProject() const { return changed_; }
    const PlayerStyleModel& model() const { return model_; }

    // The controls, for tests.
    QCheckBox* check(Switch s) const { return checks_[std::size_t(s)]; }
    QListWidget* styles() const { return styles_; }
    QListWidget* schemes() const { return schemes_; }
    QPushButton* colourButton(int part) const { return colourButtons_[std::size_t(part)]; }
    QPushButton* addButton() const { return add_; }
    QPushButton* deleteButton() const { return delete_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* partsGroup();
    QWidget* styleGroup();
    QWidget* colourGroup();
    void chooseColour(int part);
    void addScheme();
    void deleteScheme();
    // The controls from the model: checks, style, swatches, the scheme list and its buttons.
    void showModel();
    void showSchemes();
    // The check boxes into the model.
    void readChecks();

    project::Project& project_;
    AppConfig& config_;
    std::vector<movie::BarScheme>& userSchemes_;
    ColourChooser chooseColour_;
    PlayerStyleModel model_;
    bool changed_ = false;
    bool showing_ = false; // the controls are being set from the model

    std::array<QCheckBox*, kSwitches> checks_{};
    QListWidget* styles_ = nullptr;
    QListWidget* schemes_ = nullptr;
    std::array<QPushButton*, 6> colourButtons_{};
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
};

} // namespace tavlo::gui
