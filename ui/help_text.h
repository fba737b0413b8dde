// The help window's explanation text, one entry per line of its text box.
#pragma once

#include <QStringList>

namespace moskelt::ui {

// The 24 lines in the order the help window shows them.
QStringList helpTextLines();

} // namespace moskelt::ui
