// Setting up and showing the save dialog.
#include "ui/save_dialog.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>

namespace moskelt::ui {

void configureSaveDialog(QFileDialog& dialog)
{
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setSizeGripEnabled(true);
    dialog.setDefaultSuffix(QString());
}

void offerFileName(QFileDialog& dialog, const QString& previousPath)
{
    auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!previousPath.isEmpty()) {
        dialog.selectFile(previousPath);
    } else if (nameField != nullptr) {
        // selectFile ignores an empty name; the field may still hold what was
        // typed before a cancel.
        nameField->clear();
    }
    if (nameField == nullptr)
        return;
    // Qt selects the name only when the field gains the focus as the dialog
    // shows. After Return closed the dialog the field still has it, and what
    // the user types would be added to the offered name; selected once the
    // dialog is up, the name gives way to what is typed either way.
    QMetaObject::invokeMethod(nameField, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void closeSaveDialogLeftovers(QFileDialog& dialog)
{
    for (const QCompleter* completer : dialog.findChildren<QCompleter*>()) {
        if (QAbstractItemView* list = completer->popup(); list != nullptr && list->isVisible())
            list->hide();
    }
}

std::optional<QString> execSaveDialog(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.front();
}

std::optional<QString> chooseFileName(QFileDialog& dialog, const SaveDialogPresenter& present, QString& previousPath)
{
    offerFileName(dialog, previousPath);
    std::optional<QString> path = present(dialog);
    // Whatever the dialog showed, the windows are ready for the next click and
    // key, also when the write that follows fails and the error box comes up.
    closeSaveDialogLeftovers(dialog);
    if (path)
        previousPath = *path;
    return path;
}

} // namespace moskelt::ui
