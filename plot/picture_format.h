// The picture formats and the file names that ask for them. Qt Core only, so
// that a command line can check a name even where nothing can be drawn.
#pragma once

#include <QString>

#include <optional>

namespace moskelt::plot {

enum class PictureFormat { Svg, Png, Pdf };

// The extension of the format, without the dot: "svg", "png", "pdf".
inline QString pictureSuffix(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Svg: return QStringLiteral("svg");
    case PictureFormat::Png: return QStringLiteral("png");
    case PictureFormat::Pdf: return QStringLiteral("pdf");
    }
    return QString();
}

// The format a file name asks for by its extension (.svg, .png, .pdf, in any
// case), or nothing for any other name.
inline std::optional<PictureFormat> pictureFormatOf(const QString& path)
{
    for (const PictureFormat format : {PictureFormat::Svg, PictureFormat::Png, PictureFormat::Pdf}) {
        if (path.endsWith(QLatin1Char('.') + pictureSuffix(format), Qt::CaseInsensitive))
            return format;
    }
    return std::nullopt;
}

} // namespace moskelt::plot
