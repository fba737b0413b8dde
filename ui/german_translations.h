// Qt's own German texts for standard dialogs and buttons, whatever the system's language.
#pragma once

class QCoreApplication;

namespace moskelt::ui {

// Installs qtbase_de from Qt's translations folder; returns whether it was found.
bool installGermanTranslations(QCoreApplication& application);

} // namespace moskelt::ui
