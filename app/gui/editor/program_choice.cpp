/*
 * Lets the user pick a program for a file. The desktop's applications for the MIME type are
 * offered in a non-editable list that ends with an "other program" entry. A listed application
 * yields its command through commandFor, while the last entry opens a file picker in /usr/bin and
 * yields that program followed by the file. Cancelling either dialog returns nothing.
 */
#include "app/gui/editor/program_choice.h"

#include "editor/desktop_apps.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QStringList>

namespace tavlo::gui {

std::optional<std::vector<std::string>> chooseProgramFor(QWidget* parent, const std::string& file,
                                                         const std::string& mime) {
    const auto apps = editor::appsFor(mime, editor::applicationFolders());
    QStringList names;
    for (const auto& app : apps) names << QString::fromStdString(app.name);
    const QString other = QString::fromUtf8("其他程序...");
    names << other;
    bool ok = false;
    const QString chosen =
        QInputDialog::getItem(parent, QString::fromUtf8("编辑以"), QString::fromUtf8("用此程序编辑:"), names, 0, false, &ok);
    if (!ok) return std::nullopt;
    // Matching is by display name, so of two applications with the same name the first wins; no
    // match means the last entry was chosen.
    for (const auto& app : apps)
        if (QString::fromStdString(app.name) == chosen) return editor::commandFor(app, file);
    const QString program = QFileDialog::getOpenFileName(parent, QString::fromUtf8("编辑以"), "/usr/bin");
    if (program.isEmpty()) return std::nullopt;
    return std::vector<std::string>{program.toStdString(), file};
}

} // namespace tavlo::gui
