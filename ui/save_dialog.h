// The save dialog: how it is set up, the name it offers, and how it is shown.
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDialog;

namespace moskelt::ui {

// Shows the ready dialog and returns the full path chosen, or nothing when the
// user cancelled. Tests pass one that answers in advance instead of waiting.
using SaveDialogPresenter = std::function<std::optional<QString>(QFileDialog&)>;

// Qt's own dialog (German through the loaded translations), modal over the
// application, resizable, with no file-type filter and no default suffix, so
// the file gets exactly the name typed, and no question before replacing a file.
void configureSaveDialog(QFileDialog& dialog);

// Offers the full path of the previous save, or an empty name when there was
// none. The name is selected, so what the user types replaces it.
void offerFileName(QFileDialog& dialog, const QString& previousPath);

// Closes what an answered dialog can leave open: the name completer's list
// stays up when Return accepted the dialog from within it, and it would then
// swallow the next click and every key meant for the main window.
void closeSaveDialogLeftovers(QFileDialog& dialog);

// Runs the dialog modally and returns the chosen path unless it was cancelled.
std::optional<QString> execSaveDialog(QFileDialog& dialog);

// Offers the previous path, shows the dialog, closes what it left open, and
// returns the path chosen, which the next showing offers; nothing when the
// user cancelled.
std::optional<QString> chooseFileName(QFileDialog& dialog, const SaveDialogPresenter& present, QString& previousPath);

} // namespace moskelt::ui
