/*
 * Edits the current frame's chapter title and its list flag through an editor::EditSession. load()
 * fills the two controls from session_.current(). The title is written back either on accept() or
 * when stepping with the arrow buttons, through editor store functions that each return an undo
 * record. pushStored() hands that record to the session as one frame edit, named by whether a
 * title was there before. After a step the dialog reloads from whichever frame the session is then
 * on, so the controls follow the navigation.
 */
#include "app/gui/editor/chapter_dialog.h"

#include "app/gui/editor/dialog_buttons.h"
#include "editor/chapter_commands.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavlo::gui {

ChapterDialog::ChapterDialog(editor::EditSession& session, Hooks hooks, QWidget* parent)
    : QDialog(parent), session_(session), hooks_(std::move(hooks)) {
    setWindowTitle(QString::fromUtf8("编辑章节标题"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8("章节标题:")));
    title_ = new QLineEdit;
    layout->addWidget(title_);
    maximise_ = new QCheckBox(QString::fromUtf8("最大化章节列表"));
    layout->addWidget(maximise_);
    auto* row = new QHBoxLayout;
    auto* back = new QPushButton(QStringLiteral("<--"));
    auto* next = new QPushButton(QStringLiteral("-->"));
    auto* remove = new QPushButton(QString::fromUtf8("移除章节"));
    auto* settings = new QPushButton(QString::fromUtf8("设置(&S)..."));
    // Not auto-default, so Enter pressed while one of these has the focus goes to the dialog's own
    // default button instead of stepping or removing.
    for (QPushButton* b : {back, next, remove, settings}) {
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    layout->addLayout(row);
    auto* buttons = okCancelButtons(this);
    layout->addWidget(buttons);
    connect(back, &QPushButton::clicked, this, [this] { step(false); });
    connect(next, &QPushButton::clicked, this, [this] { step(true); });
    // Only the field is emptied here; nothing is stored until step() or accept() passes the empty
    // text to the store functions.
    connect(remove, &QPushButton::clicked, this, [this] { title_->clear(); });
    connect(settings, &QPushButton::clicked, this, [this] {
        if (hooks_.styleSettings) hooks_.styleSettings();
    });
    load();
}

void ChapterDialog::load() {
    const project::FrameNode* f = session_.current();
    title_->setText(f ? QString::fromStdU16String(editor::chapterTitleOf(*f)) : QString());
    maximise_->setChecked(f && editor::maximisesChapterList(*f));
    // Selected so that typing replaces the whole title at once.
    title_->selectAll();
}

bool ChapterDialog::pushStored(project::FrameNode& f, editor::FrameEditUndo undo) {
    (void)f;
    // The undo is named 编辑章节 when its record holds an earlier chapter title, else 添加章节.
    const bool hadTitle = undo.texts.has_value() && undo.texts->chapterTitle.has_value();
    return session_.pushFrameEdit(hadTitle ? "编辑章节" : "添加章节", std::move(undo));
}

void ChapterDialog::step(bool forward) {
    project::FrameNode* f = session_.current();
    if (!f) return;
    editor::ChapterStep s = editor::storeChapterAndStep(session_.project(), *f, title_->text().toStdU16String(),
                                                        maximise_->isChecked(), forward);
    pushStored(*f, std::move(s.stored.undo));
    // The goTo hook runs only for a non-negative index; load() then reads whichever frame the
    // session is on afterwards, moved or not.
    if (s.index >= 0 && hooks_.goTo) hooks_.goTo(s.index);
    load();
}

void ChapterDialog::accept() {
    project::FrameNode* f = session_.current();
    if (f) {
        editor::ChapterResult r = editor::storeChapterTitle(session_.project(), *f, title_->text().toStdU16String(),
                                                            maximise_->isChecked());
        pushStored(*f, std::move(r.undo));
        if (r.indexTip && hooks_.indexTip) hooks_.indexTip();
    }
    QDialog::accept();
}

} // namespace tavlo::gui
