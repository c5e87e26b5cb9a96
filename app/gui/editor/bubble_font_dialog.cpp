/*
 * Runs the bubble font dialog and the shared colour chooser. The constructor snapshots the frame
 * record and bubble font. Then build creates the widgets and wires their signals before fromFrame
 * fills them. Each control change goes through toFrame, which writes the font, underline and
 * shadow into the frame and calls the changed hook so the canvas redraws. The colour buttons first
 * write their colour into the frame and the project's defaults. accept pushes the result into the
 * project's defaults and the style's stored look, and reject copies the snapshot back.
 */
#include "app/gui/editor/bubble_font_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "editor/bubble_styles.h"
#include "project/bubble_style.h"
#include "render/bubble_font.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace tavlo::gui {

namespace {

// Reads the COLORREF layout: red in the low byte, green in the next, blue in the third, with the
// top byte ignored; 0x00FF8000 gives red 0, green 0x80, blue 0xFF.
QColor fromColorRef(std::uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}
// Packs back into the same layout with the top byte zero, so the QColor's alpha is dropped.
std::uint32_t toColorRef(const QColor& c) {
    return std::uint32_t(c.red()) | std::uint32_t(c.green()) << 8 | std::uint32_t(c.blue()) << 16;
}

} // namespace

std::optional<std::uint32_t> chooseColour(QWidget* parent, std::uint32_t start,
                                          std::array<std::uint32_t, 16>& customColours) {
    // QColorDialog keeps its custom colours in static slots, so the program's 16 are loaded into
    // them before every call.
    for (int i = 0; i < 16; ++i) QColorDialog::setCustomColor(i, fromColorRef(customColours[std::size_t(i)]));
    const QColor chosen = QColorDialog::getColor(fromColorRef(start), parent);
    // The user may have changed the custom colours inside the dialog: they are kept either way.
    for (int i = 0; i < 16; ++i) customColours[std::size_t(i)] = toColorRef(QColorDialog::customColor(i));
    // An invalid colour means the dialog was cancelled; the custom colours read back above are
    // kept even then.
    if (!chosen.isValid()) return std::nullopt;
    const std::uint32_t colour = toColorRef(chosen);
    // Runs only for a real choice and after the read-back, so its changes to the custom colours
    // are not overwritten by the loop above.
    editor::rememberCustomColour(customColours, colour, start);
    return colour;
}

// record_ and font_ are copied in the initialiser list before build and fromFrame run, so they
// hold the bubble as it was when the dialog opened; build must come first because fromFrame fills
// the widgets it creates.
BubbleFontDialog::BubbleFontDialog(project::Project& project, project::FrameNode& frame,
                                   std::array<std::uint32_t, 16>& customColours, Hooks hooks, QWidget* parent)
    : QDialog(parent), project_(project), frame_(frame), customColours_(customColours), hooks_(std::move(hooks)),
      record_(frame.frame), font_(frame.data.bubbleFont) {
    build();
    fromFrame();
}

// Falls back to style 0 when the frame's index is at or past the end of kBubbleStyleNames; the
// result indexes both the names and project_.bubbleStyles.
int BubbleFontDialog::style() const {
    const int s = frame_.frame.bubbleStyle;
    return s < int(editor::kBubbleStyleNames.size()) ? s : 0;
}

void BubbleFontDialog::build() {
    const QString styleName = QString::fromUtf8(editor::kBubbleStyleNames[std::size_t(style())]);
    setWindowTitle(styleName + QString::fromUtf8(" 字体"));
    auto* layout = new QVBoxLayout(this);
    fontControls_.addTo(*layout);

    auto* colours = new QHBoxLayout;
    auto* textColour = new QPushButton(QString::fromUtf8("字体颜色"));
    auto* backColour = new QPushButton(QString::fromUtf8("背景"));
    colours->addWidget(textColour);
    colours->addWidget(backColour);
    layout->addLayout(colours);
    auto* effects = new QHBoxLayout;
    underline_ = new QCheckBox(QString::fromUtf8("下划线(&U)"));
    shadow_ = new QCheckBox(QString::fromUtf8("阴影"));
    shadowColour_ = new QPushButton(QString::fromUtf8("颜色"));
    effects->addWidget(underline_);
    effects->addWidget(shadow_);
    effects->addWidget(shadowColour_);
    layout->addLayout(effects);

    sample_ = new QLabel(QStringLiteral("AaBbYyZz 0123456789"));
    sample_->setObjectName("sample");
    sample_->setAlignment(Qt::AlignCenter);
    sample_->setMinimumHeight(60);
    sample_->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(sample_);
    monospaced_ = new QLabel(QStringLiteral("MONOSPACED"));
    monospaced_->setStyleSheet("color: blue");
    layout->addWidget(monospaced_);

    makeDefault_ = new QCheckBox(QString::fromUtf8("将此作为默认字体"));
    layout->addWidget(makeDefault_);
    auto* all = new QPushButton(QString::fromUtf8("将该字体应用到所有"));
    layout->addWidget(all);

    auto* buttons = okCancelButtons(this);
    auto* defaults = buttons->addButton(styleName + QString::fromUtf8(" 默认"), QDialogButtonBox::ResetRole);
    layout->addWidget(buttons);
    // "… 默认": the style's stored look, or the new-bubble font when the style has none.
    connect(defaults, &QPushButton::clicked, this, [this] {
        // A customised style copies its whole stored look onto the frame; otherwise only the font
        // is reset and the colours, underline and shadow stay. fromFrame then refills the controls
        // under loading_, so their signals do not write back through toFrame.
        const project::BubbleStyle& s = project_.bubbleStyles[std::size_t(style())];
        if (s.customised) project::applyStyleDefaults(frame_, s);
        else frame_.data.bubbleFont = project::defaultBubbleFont();
        fromFrame();
        if (hooks_.changed) hooks_.changed();
    });
    // Both checkboxes and the font controls funnel into toFrame, which does nothing while
    // fromFrame is loading.
    for (QCheckBox* box : {underline_, shadow_})
        connect(box, &QCheckBox::toggled, this, [this] { toFrame(); });
    fontControls_.onChange([this] { toFrame(); });
    // A chosen colour is the bubble's and the project's last-used one.
    connect(textColour, &QPushButton::clicked, this, [this] {
        // bubbleTextColour is a signed field: the chooser works on its unsigned bits and the
        // result is cast back.
        std::uint32_t c = std::uint32_t(frame_.frame.bubbleTextColour);
        if (!pickColour(c)) return;
        frame_.frame.bubbleTextColour = std::int32_t(c);
        project_.defaults.bubbleTextColour = c;
        // toFrame refreshes the sample and fires the changed hook; it also rewrites the font from
        // the controls, which is unchanged here.
        toFrame();
    });
    connect(backColour, &QPushButton::clicked, this, [this] {
        if (!pickColour(frame_.frame.bubbleBackColour)) return;
        project_.defaults.bubbleBackColour = frame_.frame.bubbleBackColour;
        toFrame();
    });
    connect(shadowColour_, &QPushButton::clicked, this, [this] {
        if (!pickColour(frame_.frame.bubbleShadowColour)) return;
        project_.defaults.bubbleShadowColour = frame_.frame.bubbleShadowColour;
        toFrame();
    });
    connect(all, &QPushButton::clicked, this, [this] {
        // Both the question and the action hook are needed, otherwise the button does nothing;
        // tell is optional and receives the count that applyToAll returns.
        if (!hooks_.ask || !hooks_.applyToAll) return;
        if (!hooks_.ask(editor::kGlobalStyleQuestion, editor::kGlobalStyleQuestionTitle)) return;
        const int count = hooks_.applyToAll();
        if (hooks_.tell) hooks_.tell(editor::globalStyleDoneText(count), editor::kGlobalStyleDoneTitle);
    });
}

void BubbleFontDialog::fromFrame() {
    // loading_ stays set while the checkboxes are set, so their toggled signals return from
    // toFrame instead of writing half-filled controls back.
    loading_ = true;
    // A bubble without its own font shows the project's default font.
    const project::LogFont font = frame_.data.bubbleFont ? *frame_.data.bubbleFont : project_.defaults.bubbleFont;
    fontControls_.show(font);
    underline_->setChecked(frame_.frame.bubbleUnderline != 0);
    shadow_->setChecked(frame_.frame.bubbleShadow != 0);
    // The shadow colour button can be used only while the shadow is on.
    shadowColour_->setEnabled(shadow_->isChecked());
    // Checked when the bubble looks exactly as its style's stored defaults.
    const project::BubbleStyle& s = project_.bubbleStyles[std::size_t(style())];
    // The shown font is normalised with bubbleFontForFrame, as toFrame does before storing, so a
    // bubble saved from this dialog can match the style's font.
    makeDefault_->setChecked(s.customised && s.font == project::bubbleFontForFrame(font) &&
                             s.textColour == std::uint32_t(frame_.frame.bubbleTextColour) &&
                             s.bubbleColour == frame_.frame.bubbleBackColour &&
                             s.shadowColour == frame_.frame.bubbleShadowColour &&
                             s.underline == frame_.frame.bubbleUnderline && s.shadow == frame_.frame.bubbleShadow);
    loading_ = false;
    updateSample();
}

void BubbleFontDialog::toFrame() {
    if (loading_) return;
    // The controls' values are laid over the bubble's current font, or the project default when it
    // has none, so after any change the bubble holds a font of its own.
    const project::LogFont font = fontControls_.applied(
        frame_.data.bubbleFont ? *frame_.data.bubbleFont : project_.defaults.bubbleFont);
    frame_.data.bubbleFont = project::bubbleFontForFrame(font);
    frame_.frame.bubbleUnderline = underline_->isChecked() ? 1 : 0;
    frame_.frame.bubbleShadow = shadow_->isChecked() ? 1 : 0;
    shadowColour_->setEnabled(shadow_->isChecked());
    updateSample();
    if (hooks_.changed) hooks_.changed();
}

// Returns false on cancel or when the same colour comes back, so callers skip their writes, the
// project defaults and the redraw.
bool BubbleFontDialog::pickColour(std::uint32_t& colour) {
    const auto chosen = chooseColour(this, colour, customColours_);
    if (!chosen || *chosen == colour) return false;
    colour = *chosen;
    return true;
}

void BubbleFontDialog::updateSample() {
    // The sample reads the stored font rather than the controls, so it shows what toFrame wrote.
    const project::LogFont font = frame_.data.bubbleFont ? *frame_.data.bubbleFont : project_.defaults.bubbleFont;
    QFont drawn = render::fontFromLogFont(font);
    drawn.setUnderline(underline_->isChecked());
    sample_->setFont(drawn);
    QPalette look = sample_->palette();
    look.setColor(QPalette::WindowText, fromColorRef(std::uint32_t(frame_.frame.bubbleTextColour)));
    look.setColor(QPalette::Window, fromColorRef(frame_.frame.bubbleBackColour));
    // Without auto fill a QLabel does not paint its Window colour, so the background colour would
    // not show.
    sample_->setAutoFillBackground(true);
    sample_->setPalette(look);
    // QFontInfo describes the font actually matched, so the label follows the resolved font rather
    // than the requested family.
    monospaced_->setVisible(QFontInfo(drawn).fixedPitch());
}

void BubbleFontDialog::accept() {
    // toFrame runs first so the controls' last state is stored and bubbleFont is set, which the
    // dereference below relies on.
    toFrame();
    const project::LogFont font = *frame_.data.bubbleFont;
    project::ProjectDefaults& d = project_.defaults;
    d.bubbleFont = font;
    d.bubbleUnderline = frame_.frame.bubbleUnderline;
    d.bubbleShadow = frame_.frame.bubbleShadow;
    project::BubbleStyle& s = project_.bubbleStyles[std::size_t(style())];
    // When checked, the style stores the bubble's whole look and becomes customised. When
    // unchecked, it is only marked not customised, so fromFrame and "… 默认" stop using its stored
    // values.
    if (makeDefault_->isChecked()) {
        s.customised = true;
        s.font = font;
        s.textColour = std::uint32_t(frame_.frame.bubbleTextColour);
        s.bubbleColour = frame_.frame.bubbleBackColour;
        s.shadowColour = frame_.frame.bubbleShadowColour;
        s.underline = frame_.frame.bubbleUnderline;
        s.shadow = frame_.frame.bubbleShadow;
    } else {
        s.customised = false;
    }
    QDialog::accept();
}

void BubbleFontDialog::reject() {
    // Copies back the record and font captured in the constructor, undoing font, colours,
    // underline and shadow together, then redraws.
    frame_.frame = record_;
    frame_.data.bubbleFont = font_;
    if (hooks_.changed) hooks_.changed();
    QDialog::reject();
}

} // namespace tavlo::gui
