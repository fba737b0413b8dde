// The application title: the program file's name, shown as every error box's caption.
#pragma once

#include <QString>

namespace moskelt::ui {

// The file name without its folder and without everything from its first "."
// on; the first character stays as it is, every later one is lower-cased
// ("/usr/bin/MOSKELT.EXE" gives "Moskelt").
QString applicationTitleOf(const QString& programPath);

// The title of the running program.
QString applicationTitle();

} // namespace moskelt::ui
