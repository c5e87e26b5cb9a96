/*
 * Shows the current frame's bubble text in a plain QTextEdit centred in the panel, and writes each
 * edit back into the frame. showFrame loads the text or a placeholder, then applyLook and placeBox
 * set the font, alignment, wrap and width. storeText runs on every textChanged and stores the text
 * with the box's wrapped lines through the session. It snapshots the frame's bubble before the
 * first keystroke, so commitTyping can push all the typing as one undo edit. Menu commands and the
 * edge drag go through bubbleCommand, which commits pending typing first and then pushes its own
 * edit.
 */
#include "app/gui/editor/bubble_text_box.h"

#include "editor/bubble_text.h"
#include "render/bubble_font.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>
#include <qdrawutil.h>

#include <algorithm>

namespace tavlo::gui {

namespace {

constexpr int kEdgeGrip = 8;      // a press this close to the box's side drags its width
constexpr int kMinBoxWidth = 40;  // the narrowest box a drag leaves
constexpr int kEdgeOutside = 2;   // the sunken edge lies this far outside the box
// Widths are kept in ten-thousandths of the full width: 5000 on a 600-pixel panel is 300 pixels,
// and 0 or 10000 and above mean the full width.
constexpr int kFullWidth = 10000; // the frame's text-box width of a box as wide as the panel

// Only the first empty frame the box shows gets this text with the drag hint; later empty frames
// get kPlaceholder.
const char* const kFirstPlaceholder = "此处输入气泡文本...\r\n\r\n\r\n<--  点击拖动边框调整宽度  -->\r\n ";
const char* const kPlaceholder = "此处输入气泡文本...";
const char* const kSpeechPlaceholder = "[ Has Alternate Text to Speech ]";

// The box's text as the frame keeps it: lines joined by CR LF.
std::u16string storedText(const QString& boxText) {
    // Paragraph separators become LF first, so the next step turns them and every typed LF alike
    // into CR LF.
    QString t = boxText;
    t.replace(QChar(0x2029), QChar('\n'));
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t.toStdU16String();
}

QString shownText(const std::u16string& stored) {
    QString t = QString::fromStdU16String(stored);
    // CR LF goes first: replacing lone CRs first would turn each CR LF into two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QChar('\r'), QChar('\n'));
    return t;
}

} // namespace

BubbleTextBox::BubbleTextBox(editor::EditSession& session, Hooks hooks, QWidget* parent)
    : QWidget(parent), session_(session), hooks_(std::move(hooks)) {
    box_ = new QTextEdit(this);
    box_->setObjectName("bubbleText");
    box_->setAcceptRichText(false);
    box_->setFrameShape(QFrame::NoFrame);
    // The arrow keys step frames until the user clicks into the text.
    box_->setFocusPolicy(Qt::ClickFocus);
    box_->setProperty("helpPage", "help_talkbox_editor.htm");
    // Key presses reach the box itself and mouse events reach its viewport, so the filter watches
    // both.
    box_->installEventFilter(this);
    box_->viewport()->installEventFilter(this);
    // Tracking sends moves without a button, so the cursor can change near the edges before any
    // press.
    box_->viewport()->setMouseTracking(true);
    box_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Loading text fires this too; storeText drops those calls by checking loading_.
    connect(box_, &QTextEdit::textChanged, this, [this] { storeText(); });
    connect(box_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        if (!hooks_.fillMenu) return;
        QMenu menu;
        hooks_.fillMenu(menu);
        menu.exec(box_->mapToGlobal(at));
    });
    setMinimumHeight(90);
}

// ---- showing the frame --------------------------------------------------------------------------

void BubbleTextBox::showFrame() {
    project::FrameNode* f = session_.current();
    // Leaving a frame with pending typing pushes that typing as its own edit before the new frame
    // is shown.
    if (typingFrame_ && typingFrame_ != f) commitTyping();
    // While the frame is being typed, the box is the truth: keep caret and the box's own undo.
    if (f && typingFrame_ == f) {
        applyLook();
        placeBox();
        return;
    }
    // Keeps storeText from writing the loaded text or placeholder back into the frame.
    loading_ = true;
    const bool hasText = f && f->data.bubblePlainText && !f->data.bubblePlainText->empty();
    if (hasText) {
        setPlaceholderLook(false);
        box_->setPlainText(shownText(*f->data.bubblePlainText));
        placeholder_ = false;
    } else {
        const char* text = kPlaceholder;
        // The speech note wins over both placeholders; the flag below is set even then, so the
        // first-time text is never shown afterwards.
        if (f && f->data.speechText && !f->data.speechText->empty()) text = kSpeechPlaceholder;
        else if (!firstPlaceholderShown_) text = kFirstPlaceholder;
        firstPlaceholderShown_ = true;
        setPlaceholderLook(true);
        // Goes through shownText so the placeholder's CR LF pairs become line breaks in the box.
        box_->setPlainText(shownText(QString::fromUtf8(text).toStdU16String()));
        placeholder_ = true;
    }
    // With no current frame the box still shows the placeholder but takes no typing.
    box_->setReadOnly(f == nullptr);
    loading_ = false;
    applyLook();
    placeBox();
}

void BubbleTextBox::setPlaceholderLook(bool on) {
    QPalette look = palette();
    // The placeholder takes the palette's placeholder colour; off, the widget's own text colour
    // comes back.
    if (on) look.setColor(QPalette::Text, look.color(QPalette::PlaceholderText));
    box_->setPalette(look);
}

void BubbleTextBox::applyLook() {
    const project::FrameNode* f = session_.current();
    if (!f) return;
    const project::Project& p = session_.project();
    // A frame's own font overrides the project's default bubble font.
    QFont font = render::fontFromLogFont(f->data.bubbleFont ? *f->data.bubbleFont : p.defaults.bubbleFont);
    if (box_->font() != font) box_->setFont(font);
    QTextOption option = box_->document()->defaultTextOption();
    // 1 is left, 2 is right, and any other value is centred.
    const Qt::Alignment align = f->frame.bubbleAlign == 1   ? Qt::AlignLeft
                                : f->frame.bubbleAlign == 2 ? Qt::AlignRight
                                                            : Qt::AlignHCenter;
    if (option.alignment() != align) {
        option.setAlignment(align);
        box_->document()->setDefaultTextOption(option);
    }
    box_->setLineWrapMode(f->frame.bubbleWordWrap ? QTextEdit::NoWrap : QTextEdit::WidgetWidth);
}

void BubbleTextBox::placeBox() {
    // The panel width less the sunken edge and one pixel on each side, but never under
    // kMinBoxWidth: a 606-pixel panel gives 600.
    const int full = std::max(kMinBoxWidth, width() - 2 * (kEdgeOutside + 1));
    // During a drag boxWidth_ is what the pointer set, not the frame's value.
    if (!dragStartX_) {
        const project::FrameNode* f = session_.current();
        const int fraction = f ? f->frame.bubbleWidth : kFullWidth;
        // For a full width of 600: 2500 gives 150, 500 gives 30 and is raised to 40. The 64-bit
        // product keeps full times fraction from overflowing.
        boxWidth_ = fraction <= 0 || fraction >= kFullWidth
                        ? full
                        : std::clamp(int(std::int64_t(full) * fraction / kFullWidth), kMinBoxWidth, full);
    }
    const int top = kEdgeOutside + 1;
    box_->setGeometry((width() - boxWidth_) / 2, top, boxWidth_, std::max(20, height() - 2 * top));
    update();
}

int BubbleTextBox::widthFraction() const {
    const int full = std::max(kMinBoxWidth, width() - 2 * (kEdgeOutside + 1));
    // The inverse of placeBox: 300 of 600 gives 5000, and a box at the full width stores 10000.
    return boxWidth_ >= full ? kFullWidth : int(std::int64_t(boxWidth_) * kFullWidth / full);
}

void BubbleTextBox::resizeEvent(QResizeEvent*) {
    placeBox();
}

void BubbleTextBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The sunken panel is drawn kEdgeOutside pixels around the box's own rectangle.
    qDrawShadePanel(&p, box_->geometry().adjusted(-kEdgeOutside, -kEdgeOutside, kEdgeOutside, kEdgeOutside),
                    palette(), true, kEdgeOutside);
}

// ---- storing what is typed ----------------------------------------------------------------------

std::vector<std::u16string> BubbleTextBox::visibleLines() const {
    std::vector<std::u16string> lines;
    QTextDocument* doc = box_->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        QTextLayout* layout = block.layout();
        // The document lays itself out lazily; asking for a block's place does it now.
        if (layout && layout->lineCount() == 0 && !text.isEmpty()) doc->documentLayout()->blockBoundingRect(block);
        // A block with no layout or no lines yet, such as an empty one, counts as a single line.
        if (!layout || layout->lineCount() == 0) {
            lines.push_back(text.toStdU16String());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            QString part = text.mid(line.textStart(), line.textLength());
            // Line breaks are dropped so each entry holds only the line's characters.
            part.remove(QChar('\r'));
            part.remove(QChar('\n'));
            part.remove(QChar(0x2028));
            lines.push_back(part.toStdU16String());
        }
    }
    return lines;
}

void BubbleTextBox::storeText() {
    // Loading, the placeholder and preview or creation all leave the frame untouched.
    if (loading_ || placeholder_ || (hooks_.busy && hooks_.busy())) return;
    project::FrameNode* f = session_.current();
    if (!f) return;
    // The first change to a frame commits any other frame's typing and snapshots this frame's
    // bubble as the undo edit's starting state.
    if (typingFrame_ != f) {
        commitTyping();
        typingFrame_ = f;
        typingBefore_ = editor::bubbleStateOf(*f);
    }
    const std::vector<std::u16string> lines = visibleLines();
    // The frame gets the text on every change, but the undo edit waits for commitTyping.
    session_.storeTypedText(storedText(box_->toPlainText()), lines);
    // The note is given once for the box's lifetime, however often later text runs past the line
    // limit.
    if (lines.size() > editor::kBubbleMaxLines && !truncationSaid_ && hooks_.say) {
        truncationSaid_ = true;
        hooks_.say(editor::kBubbleTruncatedText);
    }
    if (hooks_.stored) hooks_.stored();
}

void BubbleTextBox::commitTyping() {
    // After the edit is pushed, the box's own undo is cleared so Ctrl+Z in the box cannot step
    // back into text the session's undo list now owns.
    if (typingFrame_ && typingBefore_) {
        session_.pushBubbleEdit("文本", *typingFrame_, *typingBefore_);
        box_->document()->clearUndoRedoStacks();
    }
    typingFrame_ = nullptr;
    typingBefore_.reset();
}

void BubbleTextBox::clearPlaceholder() {
    if (!placeholder_) return;
    // Clearing under loading_ keeps the emptied box from being stored as empty text.
    loading_ = true;
    box_->clear();
    setPlaceholderLook(false);
    loading_ = false;
    placeholder_ = false;
}

// ---- bubble commands ----------------------------------------------------------------------------

void BubbleTextBox::relayout() {
    project::FrameNode* f = session_.current();
    if (!f) return;
    applyLook();
    placeBox();
    // Lines are stored again only for real text, so placeholder lines never reach the frame.
    if (!placeholder_ && f->data.bubblePlainText && !f->data.bubblePlainText->empty())
        editor::storeBubbleText(session_.project(), *f, *f->data.bubblePlainText, visibleLines(),
                                session_.settings().reading);
}

void BubbleTextBox::bubbleCommand(const char* name, const std::function<void(project::FrameNode&)>& change) {
    // Pending typing goes first, so it and the command become two edits in the order they
    // happened.
    commitTyping();
    project::FrameNode* f = session_.current();
    if (!f || (hooks_.busy && hooks_.busy())) return;
    const editor::BubbleState before = editor::bubbleStateOf(*f);
    change(*f);
    relayout(); // new alignment, wrap or width: the lines as the box now shows them
    session_.pushBubbleEdit(name, *f, before);
    if (hooks_.stored) hooks_.stored();
}

void BubbleTextBox::setAlignment(int align) {
    // Indexed by the alignment value, so each edit is named after its menu item.
    static const char* const names[] = {"中", "左", "右"};
    if (align < 0 || align > 2) return;
    bubbleCommand(names[align], [align](project::FrameNode& f) { f.frame.bubbleAlign = std::uint8_t(align); });
}

void BubbleTextBox::cycleAlignment() {
    const project::FrameNode* f = session_.current();
    if (!f) return;
    // centre (0) → left (1) → right (2) → centre
    setAlignment((f->frame.bubbleAlign + 1) % 3);
}

void BubbleTextBox::toggleWordWrap() {
    bubbleCommand("自动换行", [](project::FrameNode& f) { f.frame.bubbleWordWrap = !f.frame.bubbleWordWrap; });
}

void BubbleTextBox::paste() {
    // Without this the pasted text would join the placeholder text.
    clearPlaceholder();
    box_->paste();
}

void BubbleTextBox::deleteSelection() {
    // The placeholder is not the user's text, so there is nothing to delete or select.
    if (placeholder_) return;
    box_->textCursor().removeSelectedText();
}

void BubbleTextBox::selectAll() {
    if (placeholder_) return;
    QTextCursor c = box_->textCursor();
    // characterCount counts the final paragraph separator: for "abc" it is 4, so end is 3.
    const int end = box_->document()->characterCount() - 1;
    // All selected already: the selection collapses to the caret.
    if (c.selectionStart() == 0 && c.selectionEnd() == end && c.hasSelection()) c.clearSelection();
    else c.select(QTextCursor::Document);
    box_->setTextCursor(c);
}

// ---- keys and the mouse -------------------------------------------------------------------------

bool BubbleTextBox::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        // Returning true stops the box from seeing the Ctrl keys handled here.
        if (watched == box_) return keyPressed(static_cast<QKeyEvent*>(event));
        break;
    case QEvent::FocusOut:
        // The box lets go of the frame: its typing becomes one undo edit. A menu of the window
        // taking the keyboard for a moment is not a farewell.
        if (watched == box_ && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) commitTyping();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == box_->viewport()) return mouseEvent(static_cast<QMouseEvent*>(event));
        break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

bool BubbleTextBox::keyPressed(QKeyEvent* e) {
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    if (ctrl) {
        switch (e->key()) {
        case Qt::Key_J: cycleAlignment(); return true;
        case Qt::Key_W: toggleWordWrap(); return true;
        case Qt::Key_F:
            if (hooks_.command) hooks_.command(editor::Command::Font);
            return true;
        case Qt::Key_E:
            if (hooks_.command) hooks_.command(editor::Command::Speech);
            return true;
        case Qt::Key_A: selectAll(); return true;
        // Ctrl+Tab is swallowed and reaches neither the box nor the window.
        case Qt::Key_Tab: return true;
        case Qt::Key_V: paste(); return true;
        default: break;
        }
    }
    const bool onlyModifier = e->key() == Qt::Key_Control || e->key() == Qt::Key_Shift ||
                              e->key() == Qt::Key_Alt || e->key() == Qt::Key_Meta;
    // Returning false lets the box insert the key, so the placeholder is cleared just before the
    // first character lands; a lone modifier key leaves it in place.
    if (placeholder_ && !onlyModifier && !ctrl) clearPlaceholder();
    return false;
}

bool BubbleTextBox::mouseEvent(QMouseEvent* e) {
    // Mapped from the global position because the event arrives on the viewport, not the box.
    const int x = box_->mapFromGlobal(e->globalPosition().toPoint()).x();
    const bool onEdge = x < kEdgeGrip || x >= box_->width() - kEdgeGrip;
    switch (e->type()) {
    case QEvent::MouseMove:
        if (dragStartX_) {
            const int full = std::max(kMinBoxWidth, width() - 2 * (kEdgeOutside + 1));
            const int dx = int(e->globalPosition().x()) - *dragStartX_;
            // The box grows or shrinks on both sides by the pointer's movement.
            boxWidth_ = std::clamp(dragStartWidth_ + 2 * dx * dragSide_, kMinBoxWidth, full);
            placeBox();
            return true;
        }
        box_->viewport()->setCursor(onEdge ? Qt::SizeHorCursor : Qt::IBeamCursor);
        return false;
    case QEvent::MouseButtonPress:
        // Only a left press on an edge starts a drag, and only when there is a frame and nothing
        // is previewing or being created.
        if (e->button() == Qt::LeftButton && onEdge && session_.current() && !(hooks_.busy && hooks_.busy())) {
            dragStartX_ = int(e->globalPosition().x());
            dragStartWidth_ = boxWidth_;
            dragSide_ = x < kEdgeGrip ? -1 : 1;
            return true;
        }
        // Any other press clears the placeholder and goes on to the box for caret placement.
        clearPlaceholder();
        return false;
    case QEvent::MouseButtonRelease:
        if (dragStartX_) {
            // The drag ends first so that placeBox, run by relayout, works the width out again
            // from the stored fraction.
            dragStartX_.reset();
            const int fraction = widthFraction();
            // The new width becomes one undo edit, named like the typing edits.
            bubbleCommand("文本", [fraction](project::FrameNode& f) { f.frame.bubbleWidth = fraction; });
            return true;
        }
        return false;
    default: return false;
    }
}

} // namespace tavlo::gui
