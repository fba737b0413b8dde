// The standard error box that shows the message of a failed command.
#pragma once

#include <functional>

class QMessageBox;
class QString;
class QWidget;

namespace moskelt::ui {

class ErrorBox {
public:
    // Shows the ready box and returns when it is closed. Tests pass one that
    // records the box instead of waiting for a click.
    using Presenter = std::function<void(QMessageBox&)>;

    explicit ErrorBox(Presenter presenter = execModal);

    // A modal box with the stop icon, one OK button and the application title
    // as caption; every window of the program is disabled while it is up. A
    // message not ending in "." or a lower character gets a full stop.
    void show(const QString& message, QWidget* parent) const;

    static void execModal(QMessageBox& box);

private:
    Presenter presenter_;
};

} // namespace moskelt::ui
