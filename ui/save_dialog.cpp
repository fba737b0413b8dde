// Setting up and showing the save dialog.
#include "ui/save_dialog.h"

#include <QFileDialog>
#include <QLineEdit>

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
    if (!previousPath.isEmpty()) {
        dialog.selectFile(previousPath);
        return;
    }
    // selectFile ignores an empty name; the name field may still hold what
    // was typed before a cancel.
    if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        nameField->clear();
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
    if (path)
        previousPath = *path;
    return path;
}
