#pragma once
// The editor dialogs' "确定" / "取消" row, connected to accept and reject; callers may add more.
#include <QDialog>
#include <QDialogButtonBox>

namespace tavlo::gui {

inline QDialogButtonBox* okCancelButtons(QDialog* dialog) {
    // Made inside the dialog at once, so that its buttons take their places in the Tab order.
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QString::fromUtf8("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QString::fromUtf8("取消"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

} // namespace tavlo::gui
