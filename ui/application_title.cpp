// The application title taken from the program file's name.
#include "ui/application_title.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace moskelt::ui {

QString applicationTitleOf(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty())
        return name;
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return applicationTitleOf(QCoreApplication::applicationFilePath());
}

} // namespace moskelt::ui
