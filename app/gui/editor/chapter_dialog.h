#pragma once
// "编辑章节标题": the current frame's chapter heading with "最大化章节列表", "<--" / "-->" (store and
// go to the previous / next frame with a chapter), "移除章节" (empties the text) and "设置(&S)..."
// (the chapter heading style). Each store is one undo edit of the frame it was made on.
#include "editor/edit_session.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;

namespace tavlo::gui {

class ChapterDialog : public QDialog {
public:
    struct Hooks {
        std::function<void(int index)> goTo;  // the dialog moved to another frame of the row
        std::function<void()> styleSettings;   // "设置(&S)..."
        std::function<void()> indexTip;        // a heading was stored while the movie has no index
    };
    ChapterDialog(editor::EditSession& session, Hooks hooks, QWidget* parent = nullptr);

    void accept() override;
    QLineEdit* title() const { return title_; }
    QCheckBox* maximise() const { return maximise_; }
    // "<--" (forward false) / "-->".
    void step(bool forward);

private:
    void load();
    bool pushStored(project::FrameNode& f, editor::FrameEditUndo undo);

    editor::EditSession& session_;
    Hooks hooks_;
    QLineEdit* title_ = nullptr;
    QCheckBox* maximise_ = nullptr;
};

} // namespace tavlo::gui
