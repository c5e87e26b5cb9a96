/*
 * Implements UiPrompts with Qt widgets. Each dialog runs through onMainThread, so a worker thread
 * blocks until the main thread has run it, and the result comes back through a local that the
 * lambda captured by reference. Progress is split in two: the worker gets a ProgressHandle and the
 * main thread a ProgressWindow, and both share one ProgressModel. The window polls the model every
 * 100 ms and deletes itself once the handle's destructor has marked the model finished.
 */
#include "app/gui/qt_prompts.h"

#include "app/gui/progress_model.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace tavlo::gui {

namespace {

// Runs `f` on the main thread and waits for it.
template <typename F> void onMainThread(F f) {
    // Without an application, or when already on the main thread, f is called directly; a blocking
    // queued call from the main thread to itself would deadlock.
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        f();
        return;
    }
    // The blocking connection returns only after the main event loop has run f, which keeps the
    // references that callers' lambdas capture valid.
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}

QMessageBox::Icon qtIcon(Icon icon) {
    switch (icon) {
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    case Icon::None:
        break;
    }
    // Icon::None, and any value outside the enum, give NoIcon.
    return QMessageBox::NoIcon;
}

// Converting from pointer and length keeps embedded NUL bytes instead of stopping at the first
// one.
QString q(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// The progress window: one line per step with the percentage of the current one, and Cancel.
class ProgressWindow : public QWidget {
public:
    explicit ProgressWindow(std::shared_ptr<ProgressModel> model, QWidget* parent)
        : QWidget(parent, Qt::Dialog), model_(std::move(model)) {
        setWindowTitle(q(model_->view().title));
        auto* layout = new QVBoxLayout(this);
        lines_ = new QLabel(this);
        bar_ = new QProgressBar(this);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(lines_);
        layout->addWidget(bar_);
        layout->addWidget(cancel);
        // Cancel only sets a flag that the worker reads through cancelled(); the window stays
        // until the worker finishes the model.
        connect(cancel, &QPushButton::clicked, this, [this] { model_->cancel(); });
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this] { refresh(); });
        // The window is not shown here. The first refresh that sees a new revision shows it, so
        // work finished within one tick may never show a window.
        timer->start(100);
        resize(420, 160);
    }

private:
    void refresh() {
        if (model_->finished()) {
            // deleteLater rather than delete, because this runs inside the timer's own signal; the
            // timer is a child and goes with the window.
            deleteLater();
            return;
        }
        ProgressModel::View v = model_->view();
        // Unchanged revisions skip the redraw. shown_ starts at the largest unsigned value so that
        // an ordinary first revision counts as new.
        if (v.revision == shown_) return;
        shown_ = v.revision;
        QStringList text;
        for (const std::string& l : v.lines) text << q(l);
        lines_->setText(text.join('\n'));
        bar_->setValue(v.percent);
        if (!isVisible()) show();
    }
    std::shared_ptr<ProgressModel> model_;
    QLabel* lines_;
    QProgressBar* bar_;
    unsigned shown_ = ~0u;
};

// What the worker holds: the model; closing it closes the window.
class ProgressHandle : public Progress {
public:
    explicit ProgressHandle(std::shared_ptr<ProgressModel> m) : model_(std::move(m)) {}
    // Dropping the handle finishes the model, whether the worker succeeds, fails or unwinds, and
    // so closes the window within one tick.
    ~ProgressHandle() override { model_->finish(); }
    void step(const std::string& text) override { model_->step(text); }
    void setPercent(int percent) override { model_->setPercent(percent); }
    bool cancelled() const override { return model_->cancelled(); }

private:
    std::shared_ptr<ProgressModel> model_;
};

// A width and a height, each 1..kMaxSizeSide, proposed as given.
class SizeDialog : public QDialog {
public:
    SizeDialog(const QString& title, int width, int height, QWidget* parent) : QDialog(parent) {
        setWindowTitle(title);
        setModal(true);
        auto* form = new QFormLayout(this);
        width_ = spinBox(width);
        height_ = spinBox(height);
        width_->setObjectName(QStringLiteral("width"));
        height_->setObjectName(QStringLiteral("height"));
        form->addRow(QStringLiteral("水平:"), width_);
        form->addRow(QStringLiteral("垂直:"), height_);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        form->addRow(buttons);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Focus starts in the width field with its text selected, so typing replaces the value.
        width_->setFocus();
        width_->selectAll();
    }
    std::pair<int, int> size() const { return {width_->value(), height_->value()}; }

private:
    QSpinBox* spinBox(int value) {
        auto* box = new QSpinBox(this);
        box->setRange(1, kMaxSizeSide);
        box->setValue(value); // a value outside the range is clamped into it
        box->setMinimumWidth(120);
        return box;
    }
    QSpinBox* width_;
    QSpinBox* height_;
};

} // namespace

void QtPrompts::message(const std::string& text, const std::string& title, Icon icon) {
    onMainThread([&] {
        // The box lives on the main thread's stack only for the blocking exec.
        QMessageBox box(qtIcon(icon), q(title), q(text), QMessageBox::Ok, parent_);
        box.exec();
    });
}

Answer QtPrompts::question(const std::string& text, const std::string& title, Buttons buttons, Icon icon,
                           Answer fallback) {
    // answer is always overwritten once the dialog has run. Any exec result other than Ok, Yes or
    // No counts as Cancel.
    Answer answer = fallback;
    onMainThread([&] {
        QMessageBox::StandardButtons set;
        switch (buttons) {
        case Buttons::Ok:
            set = QMessageBox::Ok;
            break;
        case Buttons::OkCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            break;
        case Buttons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            break;
        case Buttons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            break;
        }
        QMessageBox box(qtIcon(icon), q(title), q(text), set, parent_);
        switch (box.exec()) {
        case QMessageBox::Ok:
            answer = Answer::Ok;
            break;
        case QMessageBox::Yes:
            answer = Answer::Yes;
            break;
        case QMessageBox::No:
            answer = Answer::No;
            break;
        default:
            answer = Answer::Cancel;
            break;
        }
    });
    return answer;
}

std::unique_ptr<Progress> QtPrompts::progress(const std::string& title) {
    auto model = std::make_shared<ProgressModel>(title);
    // The window is created on the main thread, where Qt widgets must be made, and is left to
    // delete itself; the caller keeps only the handle.
    onMainThread([&] { new ProgressWindow(model, parent_); });
    return std::make_unique<ProgressHandle>(model);
}

std::optional<std::string> QtPrompts::chooseFile(const FileChoice& choice) {
    QString picked;
    onMainThread([&] {
        picked = choice.save ? QFileDialog::getSaveFileName(parent_, q(choice.title), q(choice.initialPath),
                                                            q(choice.filter))
                             : QFileDialog::getOpenFileName(parent_, q(choice.title), q(choice.initialPath),
                                                            q(choice.filter));
    });
    // The file dialogs return an empty path on cancel, which becomes no choice.
    if (picked.isEmpty()) return std::nullopt;
    return picked.toStdString();
}

std::optional<std::pair<int, int>> QtPrompts::askSize(const std::string& title, int width, int height) {
    std::optional<std::pair<int, int>> answer;
    onMainThread([&] {
        SizeDialog dialog(q(title), width, height, parent_);
        // The size is read only on Accepted, so Cancel leaves answer empty.
        if (dialog.exec() == QDialog::Accepted) answer = dialog.size();
    });
    return answer;
}

} // namespace tavlo::gui
