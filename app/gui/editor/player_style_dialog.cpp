/*
 * Shows the player style dialog as a view over PlayerStyleModel, built from the project's bar
 * options with the configuration's switches laid over them. Each control change goes into the
 * model, then showModel redraws every control from it under showing_ so that handlers ignore the
 * signals the redraw fires. Nothing leaves the model until accept, which stores the options into
 * the project, copies three switches into the configuration and replaces the user's schemes.
 * Cancelling leaves all three untouched.
 */
#include "app/gui/editor/player_style_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "movie/project_options.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo::gui {

namespace {

QString q(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The order must match the Switch enum, since index i labels checks_[i] and is read through
// switchField(Switch(i)).
constexpr const char* kSwitchTexts[] = {"显示控制", "显示信息", "时间",         "音量",         "停止/结束",
                                        "全屏",     "显示全部时间", "大控件", "控制栏在上方"};
constexpr const char* kColourTexts[] = {"符号", "边框", "按钮", "移过", "按下", "面板"};

// The project's stored options first, then the configuration's program-wide switches applied over
// them.
movie::BarOptions openedOptions(const project::Project& project, const AppConfig& config) {
    movie::BarOptions o = movie::barOptionsOf(project);
    movie::applyBarConfig(config, o);
    return o;
}

// Maps each switch to its field; BarAbove, like any value not listed, falls to the default.
bool& switchField(movie::BarOptions& o, PlayerStyleDialog::Switch s) {
    switch (s) {
    case PlayerStyleDialog::ShowControlBar: return o.showControlBar;
    case PlayerStyleDialog::ShowInfoButton: return o.showInfoButton;
    case PlayerStyleDialog::ShowTime: return o.showTime;
    case PlayerStyleDialog::ShowVolume: return o.showVolume;
    case PlayerStyleDialog::ShowStopEnd: return o.showStopEnd;
    case PlayerStyleDialog::ShowFullScreen: return o.showFullScreen;
    case PlayerStyleDialog::ShowTotalTime: return o.showTotalTime;
    case PlayerStyleDialog::LargeControls: return o.largeControls;
    default: return o.barAbove;
    }
}

} // namespace

PlayerStyleDialog::PlayerStyleDialog(project::Project& project, AppConfig& config,
                                     std::vector<movie::BarScheme>& userSchemes, ColourChooser chooseColour,
                                     QWidget* parent)
    : QDialog(parent), project_(project), config_(config), userSchemes_(userSchemes),
      chooseColour_(std::move(chooseColour)), model_(openedOptions(project, config), userSchemes) {
    setWindowTitle(q("播放器样式"));
    auto* layout = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    auto* left = new QVBoxLayout;
    left->addWidget(partsGroup());
    left->addWidget(styleGroup());
    columns->addLayout(left);
    columns->addWidget(colourGroup());
    layout->addLayout(columns);
    layout->addWidget(okCancelButtons(this));
    showModel();
}

QWidget* PlayerStyleDialog::partsGroup() {
    auto* group = new QGroupBox(q("控制栏"));
    auto* grid = new QGridLayout(group);
    for (int i = 0; i < kSwitches; ++i) {
        auto* box = new QCheckBox(q(kSwitchTexts[i]));
        checks_[std::size_t(i)] = box;
        // The bar's own switch on a row of its own; its parts in two columns under it.
        if (i == 0)
            grid->addWidget(box, 0, 0, 1, 2);
        else
            grid->addWidget(box, 1 + (i - 1) / 2, (i - 1) % 2);
        connect(box, &QCheckBox::toggled, this, [this] {
            if (showing_) return;
            // All boxes are read at once, then the redraw enables or disables the parts to follow
            // the bar's own switch.
            readChecks();
            showModel();
        });
    }
    return group;
}

QWidget* PlayerStyleDialog::styleGroup() {
    auto* group = new QGroupBox(q("样式"));
    auto* layout = new QVBoxLayout(group);
    styles_ = new QListWidget;
    for (const char* name : movie::kBarStyleNames) styles_->addItem(q(name));
    // Tall enough for every style row plus the frame, so the list never scrolls, assuming rows of
    // equal height.
    styles_->setMaximumHeight(styles_->sizeHintForRow(0) * int(movie::kBarStyleNames.size()) + 2 * styles_->frameWidth());
    layout->addWidget(styles_);
    connect(styles_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_ || row < 0) return;
        // A style change needs no redraw, since no other control depends on it.
        model_.options().barStyle = row;
    });
    return group;
}

QWidget* PlayerStyleDialog::colourGroup() {
    auto* group = new QGroupBox(q("颜色"));
    auto* layout = new QVBoxLayout(group);
    auto* grid = new QGridLayout;
    for (int part = 0; part < 6; ++part) {
        auto* button = new QPushButton(q(kColourTexts[part]));
        // Without autoDefault, pressing Enter in the dialog does not click a colour button.
        button->setAutoDefault(false);
        colourButtons_[std::size_t(part)] = button;
        grid->addWidget(button, part / 2, part % 2);
        connect(button, &QPushButton::clicked, this, [this, part] { chooseColour(part); });
    }
    layout->addLayout(grid);
    schemes_ = new QListWidget;
    layout->addWidget(schemes_, 1);
    connect(schemes_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (showing_ || row < 0) return;
        // Choosing a scheme changes the colours, so the swatches are redrawn.
        model_.chooseScheme(row);
        showModel();
    });
    auto* buttons = new QHBoxLayout;
    add_ = new QPushButton(q("添加"));
    delete_ = new QPushButton(q("删除(&D)"));
    for (QPushButton* b : {add_, delete_}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    connect(add_, &QPushButton::clicked, this, [this] { addScheme(); });
    connect(delete_, &QPushButton::clicked, this, [this] { deleteScheme(); });
    return group;
}

void PlayerStyleDialog::readChecks() {
    // Copies every box into the model, including the disabled parts.
    for (int i = 0; i < kSwitches; ++i)
        switchField(model_.options(), Switch(i)) = checks_[std::size_t(i)]->isChecked();
}

void PlayerStyleDialog::showModel() {
    showing_ = true;
    movie::BarOptions& o = model_.options();
    for (int i = 0; i < kSwitches; ++i) {
        checks_[std::size_t(i)]->setChecked(switchField(o, Switch(i)));
        // Without a bar its parts and style have nothing to apply to.
        if (i != ShowControlBar) checks_[std::size_t(i)]->setEnabled(o.showControlBar);
    }
    styles_->setEnabled(o.showControlBar);
    styles_->setCurrentRow(movie::barStyleOf(o));
    for (int part = 0; part < 6; ++part) {
        QPixmap swatch(16, 16);
        // The chooser's colours are 0x00RRGGBB, so the alpha byte is forced opaque for the swatch.
        swatch.fill(QColor::fromRgb(QRgb(0xFF000000u | model_.colour(part))));
        colourButtons_[std::size_t(part)]->setIcon(QIcon(swatch));
    }
    showSchemes();
    showing_ = false;
}

void PlayerStyleDialog::showSchemes() {
    const std::vector<std::string> names = model_.schemeNames();
    // The list is rebuilt only when its names differ, so an unchanged list keeps its items and
    // scroll position.
    bool same = schemes_->count() == int(names.size());
    for (int i = 0; same && i < schemes_->count(); ++i)
        same = schemes_->item(i)->text() == QString::fromStdString(names[std::size_t(i)]);
    if (!same) {
        schemes_->clear();
        for (const std::string& name : names) schemes_->addItem(QString::fromStdString(name));
    }
    // Selecting rows here fires currentRowChanged, which the handler ignores because showing_ is
    // set by showModel.
    schemes_->setCurrentRow(model_.selectedRow());
    schemes_->scrollToItem(schemes_->currentItem());
    add_->setEnabled(model_.canAdd());
    delete_->setEnabled(model_.canDelete());
}

void PlayerStyleDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a laid-out list knows where to scroll: the selection ("?" last) must be in sight.
    schemes_->scrollToItem(schemes_->currentItem());
}

void PlayerStyleDialog::chooseColour(int part) {
    // Without a chooser, or when the user cancels it, the colour stays as it was.
    if (!chooseColour_) return;
    if (const auto chosen = chooseColour_(this, model_.colour(part))) {
        model_.setColour(part, *chosen);
        showModel();
    }
}

void PlayerStyleDialog::addScheme() {
    if (!model_.canAdd()) return;
    QInputDialog ask(this);
    ask.setWindowTitle(q("添加"));
    ask.setLabelText(q("配色方案名称:"));
    ask.setInputMode(QInputDialog::TextInput);
    // The length limit is set on the input dialog's own line edit when one is found; otherwise the
    // name is not limited here.
    if (auto* edit = ask.findChild<QLineEdit*>()) edit->setMaxLength(movie::kMaxBarSchemeNameLength);
    if (ask.exec() != QDialog::Accepted) return;
    // An empty refusal title means the model declined without a message, so nothing is shown.
    if (const auto refused = model_.add(ask.textValue().toStdString())) {
        if (!refused->title.empty())
            QMessageBox::warning(this, QString::fromStdString(refused->title), QString::fromStdString(refused->text));
        return;
    }
    showModel();
}

void PlayerStyleDialog::deleteScheme() {
    if (!model_.canDelete()) return;
    // "No" is the default answer, so pressing Enter does not delete the scheme.
    const auto answer = QMessageBox::question(this, QString::fromStdString(model_.deleteTitle()),
                                              QString::fromStdString(model_.deleteQuestion()),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    model_.deleteSelected();
    showModel();
}

void PlayerStyleDialog::accept() {
    // The settings are compared before and after storing, so changedProject reports only a real
    // difference.
    const project::PublishSettings before = project_.settings;
    const movie::BarOptions& o = model_.options();
    movie::storeBarOptions(o, project_);
    changed_ = !(project_.settings == before);
    config_.showAllTime = o.showTotalTime;
    config_.largeControls = o.largeControls;
    config_.barAbove = o.barAbove;
    // The schemes replace the caller's vector only here, so cancelling keeps the old list.
    userSchemes_ = model_.userSchemes();
    QDialog::accept();
}

} // namespace tavlo::gui
