// Choosing the windows' faces, with Tahoma from fonts-wine as the stand-in.
#include "ui/designed_font.h"

#include <QFontDatabase>
#include <QString>
#include <QStringList>

namespace moskelt::ui {

namespace {

const QString standIn = QStringLiteral("Tahoma");

void makeStandInAvailable()
{
    if (QFontDatabase::hasFamily(standIn))
        return;
    // Without the file the windows still open, in the system's default face.
    QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/wine/fonts/tahoma.ttf"));
}

} // namespace

QFont designedFont(const QString& family, int pixelSize)
{
    makeStandInAvailable();
    QFont font(family);
    font.setFamilies({family, standIn});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace moskelt::ui
