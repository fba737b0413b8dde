// Start-up: the main window, then the hidden help window, then the event loop
// until the main window is closed. Table files named on the command line open
// in Study windows instead, and the program ends when the last one closes.
#include "ui/german_translations.h"
#include "ui/help_window.h"
#include "ui/main_window.h"
#include "ui/study_window.h"
#include "version/version.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    // Where nothing in the windows shows it: their captions and layout stay as designed.
    QApplication::setApplicationVersion(QString::fromLatin1(moskelt::Version));
    // Standard dialogs and buttons speak German whatever the system's language.
    moskelt::ui::installGermanTranslations(application);

    moskelt::ui::TForm1 mainWindow;
    // Created hidden, right after the main window; lives until the program ends.
    moskelt::ui::TForm2 helpWindow;
    mainWindow.setHelpWindow(&helpWindow);

    const QStringList files = QApplication::arguments().mid(1);
    if (files.isEmpty())
        mainWindow.show();
    for (const QString& file : files)
        moskelt::ui::openStudyWindow(file);
    return QApplication::exec();
}
