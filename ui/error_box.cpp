// The standard error box.
#include "ui/error_box.h"

#include "ui/application_title.h"
#include "engine/error_message.h"

#include <QMessageBox>
#include <QString>

namespace moskelt::ui {

ErrorBox::ErrorBox(Presenter presenter) : presenter_(std::move(presenter)) {}

void ErrorBox::show(const QString& message, QWidget* parent) const
{
    QMessageBox box(QMessageBox::Critical, applicationTitle(),
                    QString::fromStdString(moskelt::engine::WithFullStop(message.toStdString())), QMessageBox::Ok,
                    parent);
    // Application-modal rather than window-modal: the help window is disabled too.
    box.setWindowModality(Qt::ApplicationModal);
    presenter_(box);
}

void ErrorBox::execModal(QMessageBox& box)
{
    box.exec();
}

} // namespace moskelt::ui
