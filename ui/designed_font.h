// The faces the windows are designed with, and the stand-in where a system lacks them.
#pragma once

#include <QFont>

class QString;

namespace moskelt::ui {

// The named face at this character height in pixels. Where the system has no
// such face, Tahoma stands in: its widths are close to the classic faces', so
// captions fit their designed widths and the help text its box. Debian keeps
// Tahoma in fonts-wine, outside the folders the font system searches, so it is
// loaded from there when needed.
QFont designedFont(const QString& family, int pixelSize);

} // namespace moskelt::ui
