#pragma once
// "图像热点设置" and "Flash 影片热点设置", the dialogs that "更多.." of "热点风格" opens for the kinds
// "图像" and "Flash 影片". Like "热点设置" they change the frame as the user goes, so the canvas shows
// every change at once; cancel puts the frame (record and texts) back as it was when they opened.
#include "app/gui/editor/annotation_groups.h"
#include "editor/frame_commands.h"
#include "editor/hotspot_image.h"

#include <QDialog>
#include <QRect>
#include <QSize>

#include <optional>
#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

namespace tavlo::gui {

// Whether one of these dialogs serves the kind ("图像", "Flash 影片").
bool hasMediaSettings(int kind);

// ---- "图像热点设置" ----------------------------------------------------------------------------------

class ImageHotspotDialog : public QDialog {
public:
    explicit ImageHotspotDialog(AnnotationContext& c, QWidget* parent = nullptr);
    void reject() override;

    QLineEdit* path() const { return path_; }
    QPushButton* browse() const { return browse_; }
    QComboBox* sizes() const { return sizes_; }
    QCheckBox* lockAspect() const { return lockAspect_; }
    QDoubleSpinBox* fadeIn() const { return fadeIn_; }
    QDoubleSpinBox* fadeOut() const { return fadeOut_; }
    QSlider* transparency() const { return transparency_; }
    QLabel* percent() const { return percent_; }
    QCheckBox* above() const { return above_; }
    QCheckBox* pointer() const { return pointer_; }
    QPushButton* defaults() const { return defaults_; }

private:
    void chooseImage();
    // Takes the image at `path` when it can be read; says why not otherwise and keeps the old one.
    bool takeImage(const std::string& path);
    void chooseSize(int index);
    void setLockAspect(bool on);
    void restoreDefaults();
    Rect area() const;
    editor::PixelSize areaSize() const;
    editor::PixelSize movieSize() const;
    void putArea(const Rect& r);
    void showSizes(); // the list as the rectangle's size says, with the custom entry when needed
    void load();
    void changed();

    AnnotationContext& c_;
    project::Frame opened_;
    editor::FrameTexts openedTexts_;
    std::optional<std::string> openedLastImage_; // the project's last image path
    Rect openedLastRect_;                        // and last hotspot rectangle
    editor::PixelSize image_;                    // the image's own size; invalid while there is none
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* sizes_ = nullptr;
    QCheckBox* lockAspect_ = nullptr;
    QDoubleSpinBox* fadeIn_ = nullptr;
    QDoubleSpinBox* fadeOut_ = nullptr;
    QSlider* transparency_ = nullptr;
    QLabel* percent_ = nullptr;
    QCheckBox* above_ = nullptr;
    QCheckBox* pointer_ = nullptr;
    QPushButton* defaults_ = nullptr;
    bool loading_ = false;
};

// ---- "Flash 影片热点设置" -----------------------------------------------------------------------------

class MovieHotspotDialog : public QDialog {
public:
    explicit MovieHotspotDialog(AnnotationContext& c, QWidget* parent = nullptr);
    void reject() override;

    QLineEdit* url() const { return url_; }
    QPushButton* browse() const { return browse_; }
    QLineEdit* horizontal() const { return horizontal_; }
    QLineEdit* vertical() const { return vertical_; }
    QSlider* transparency() const { return transparency_; }
    QLabel* percent() const { return percent_; }
    QCheckBox* above() const { return above_; }
    QCheckBox* pointer() const { return pointer_; }
    QPushButton* defaults() const { return defaults_; }

private:
    void chooseMovie();
    void storeAddress(const std::string& address);
    void storeScale(int axis);
    void restoreDefaults();
    void load();
    void changed();

    AnnotationContext& c_;
    project::Frame opened_;
    editor::FrameTexts openedTexts_;
    QLineEdit* url_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* horizontal_ = nullptr;
    QLineEdit* vertical_ = nullptr;
    QSlider* transparency_ = nullptr;
    QLabel* percent_ = nullptr;
    QCheckBox* above_ = nullptr;
    QCheckBox* pointer_ = nullptr;
    QPushButton* defaults_ = nullptr;
    bool loading_ = false;
};

} // namespace tavlo::gui
