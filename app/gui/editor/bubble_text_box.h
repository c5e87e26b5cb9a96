#pragma once
// The edit window's bubble text editor: one plain-text box showing the current frame's bubble text
// in its alignment and wrap, as wide as the frame's text-box width, centred in the panel. What is
// typed goes into the frame after every change, with the lines as the box wrapped them; the typing
// joins the undo list as one edit when the box lets go of the frame. An edge drag sets the width.
#include "editor/commands.h"
#include "editor/edit_session.h"

#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QMenu;

namespace tavlo::gui {

class BubbleTextBox : public QWidget {
public:
    struct Hooks {
        std::function<bool()> busy;                  // previewing or creating: nothing is stored
        std::function<void()> stored;                // the frame's bubble changed: redraw what shows it
        std::function<void(QMenu&)> fillMenu;        // the "文本" menu, also the box's context menu
        std::function<void(editor::Command)> command; // Ctrl keys the window owns (font, speech)
        std::function<void(const std::string&)> say; // one-time notes ("Only the first 1000 lines…")
    };

    BubbleTextBox(editor::EditSession& session, Hooks hooks, QWidget* parent = nullptr);

    // Shows the current frame's bubble: its text (or the placeholder), alignment, wrap and width.
    void showFrame();
    // After the frame's font or look changed elsewhere: the box shows it, and the frame keeps the
    // lines as the box now wraps them (no undo edit of its own: the caller records the change).
    void relayout();
    // Pushes what was typed into the frame since the box took it as one undo edit, and starts anew.
    void commitTyping();

    // Bubble commands of the "文本" menu; each is one undo edit named after its item.
    void setAlignment(int align); // 0 centre, 1 left, 2 right
    void cycleAlignment();        // Ctrl+J: centre → left → right → centre
    void toggleWordWrap();        // Ctrl+W
    // Clipboard and selection items of the "文本" menu, acting on the box.
    void cut() { box_->cut(); }
    void copy() { box_->copy(); }
    void paste();
    void deleteSelection();
    void selectAll();

    QTextEdit& box() { return *box_; }
    bool showsPlaceholder() const { return placeholder_; }
    // The lines as the box shows them: each line's characters, CR and LF dropped.
    std::vector<std::u16string> visibleLines() const;
    // The box's width as a fraction of the panel in ten-thousandths, as the frame keeps it.
    int widthFraction() const;

    QSize sizeHint() const override { return box_->sizeHint(); }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeBox();
    void applyLook();
    void setPlaceholderLook(bool on);
    void storeText();
    void clearPlaceholder();
    bool keyPressed(QKeyEvent* e);
    bool mouseEvent(QMouseEvent* e);
    // A bubble change of the current frame made by `change`, pushed as one edit under `name`.
    void bubbleCommand(const char* name, const std::function<void(project::FrameNode&)>& change);

    editor::EditSession& session_;
    Hooks hooks_;
    QTextEdit* box_ = nullptr;
    bool loading_ = false;
    bool placeholder_ = false;
    bool firstPlaceholderShown_ = false;
    bool truncationSaid_ = false;
    // The frame whose typing is not yet on the undo list, and its bubble before the typing.
    project::FrameNode* typingFrame_ = nullptr;
    std::optional<editor::BubbleState> typingBefore_;
    // The width drag: where it started, in global x, and the box's width then.
    std::optional<int> dragStartX_;
    int dragStartWidth_ = 0;
    int dragSide_ = 1; // +1: the right edge, −1: the left one
    int boxWidth_ = 0;
};

} // namespace tavlo::gui
