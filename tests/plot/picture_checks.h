// Checks that bytes are a picture of their format with a chart in it; each
// returns what is wrong, or an empty text when nothing is.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <map>
#include <vector>

// An SVG document that parses as XML, whose view box is the size asked for
// (an empty size: any), and that draws shapes and the given texts.
inline QString svgProblem(const QByteArray& bytes, QSize size, const QStringList& texts)
{
    QXmlStreamReader reader(bytes);
    bool rootSeen = false;
    int shapes = 0;
    QString text;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isCharacters())
            text += reader.text();
        if (!reader.isStartElement())
            continue;
        if (!rootSeen) {
            if (reader.name() != QLatin1String("svg"))
                return QStringLiteral("root element is <%1>").arg(reader.name());
            const QString viewBox = reader.attributes().value(QLatin1String("viewBox")).toString();
            if (!size.isEmpty() && viewBox != QStringLiteral("0 0 %1 %2").arg(size.width()).arg(size.height()))
                return QStringLiteral("view box is '%1'").arg(viewBox);
            rootSeen = true;
        }
        if (reader.name() == QLatin1String("path") || reader.name() == QLatin1String("polyline"))
            ++shapes;
    }
    if (reader.hasError())
        return QStringLiteral("not well-formed XML: ") + reader.errorString();
    if (!rootSeen)
        return QStringLiteral("no root element");
    if (shapes == 0)
        return QStringLiteral("nothing drawn");
    for (const QString& wanted : texts)
        if (!text.contains(wanted))
            return QStringLiteral("the text '%1' is missing").arg(wanted);
    return QString();
}

// The size of each text an SVG picture shows, in points at its printed size
// (its width in millimetres over its view box): the font size the text (or
// the group that holds it) gives, times the scale of the group's transform.
inline std::vector<double> svgTextPoints(const QByteArray& bytes)
{
    struct Group {
        double fontSize;
        double scale;
    };
    QXmlStreamReader reader(bytes);
    double pointsPerUnit = 0;
    std::vector<Group> groups; // the open ones
    std::vector<double> sizes;
    const QLatin1String fontSize("font-size");
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g") && !groups.empty())
            groups.pop_back();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const Group outer = groups.empty() ? Group{0, 1} : groups.back();
        if (reader.name() == QLatin1String("svg")) {
            const double millimetres =
                attributes.value(QLatin1String("width")).toString().remove(QLatin1String("mm")).toDouble();
            const double units = attributes.value(QLatin1String("viewBox")).toString().split(u' ').value(2).toDouble();
            pointsPerUnit = millimetres / units / 25.4 * 72;
        } else if (reader.name() == QLatin1String("g")) {
            Group group = outer;
            if (attributes.hasAttribute(fontSize))
                group.fontSize = attributes.value(fontSize).toDouble();
            // matrix(a,b,c,d,e,f): the scale is the length of (a, b).
            const QStringList matrix = attributes.value(QLatin1String("transform"))
                                           .toString()
                                           .remove(QLatin1String("matrix("))
                                           .remove(u')')
                                           .split(u',');
            if (matrix.size() == 6)
                group.scale = std::hypot(matrix[0].toDouble(), matrix[1].toDouble());
            groups.push_back(group);
        } else if (reader.name() == QLatin1String("text")) {
            const double size =
                attributes.hasAttribute(fontSize) ? attributes.value(fontSize).toDouble() : outer.fontSize;
            sizes.push_back(size * outer.scale * pointsPerUnit);
        }
    }
    return sizes;
}

// The printed width of an SVG picture in millimetres (0: none given).
inline double svgWidthMillimetres(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QLatin1String("svg"))
            return reader.attributes().value(QLatin1String("width")).toString().remove(QLatin1String("mm")).toDouble();
    return 0;
}

// How many shapes an SVG picture fills see-through (a band), of each colour.
inline std::map<QString, int> svgSeeThroughFills(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    std::vector<QString> groupFills; // see-through fill colour of the open groups, or empty
    std::map<QString, int> fills;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isEndElement() && reader.name() == QLatin1String("g") && !groupFills.empty())
            groupFills.pop_back();
        if (!reader.isStartElement())
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        if (reader.name() == QLatin1String("g")) {
            const double opacity = attributes.hasAttribute(QLatin1String("fill-opacity"))
                                       ? attributes.value(QLatin1String("fill-opacity")).toDouble()
                                       : 1;
            groupFills.push_back(opacity > 0 && opacity < 1 ? attributes.value(QLatin1String("fill")).toString()
                                                            : QString());
        } else if (reader.name() == QLatin1String("path") && !groupFills.empty() && !groupFills.back().isEmpty()) {
            ++fills[groupFills.back()];
        }
    }
    return fills;
}

// How many pixels of the image have (nearly) this colour.
inline int pixelsOfColor(const QImage& image, const QColor& color)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = line[x];
            if (std::abs(qRed(pixel) - color.red()) + std::abs(qGreen(pixel) - color.green())
                    + std::abs(qBlue(pixel) - color.blue())
                <= 24)
                ++count;
        }
    }
    return count;
}

// A PNG image of the size asked for (an empty size: any), with at least `least` pixels of the colour
// a curve is drawn in: not a blank page.
inline QString pngProblem(const QByteArray& bytes, QSize size, const QColor& curveColor, int least)
{
    if (!bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return QStringLiteral("no PNG signature");
    const QImage image = QImage::fromData(bytes, "PNG");
    if (image.isNull())
        return QStringLiteral("the image does not decode");
    if (!size.isEmpty() && image.size() != size)
        return QStringLiteral("size %1 x %2").arg(image.width()).arg(image.height());
    const int curvePixels = pixelsOfColor(image, curveColor);
    if (curvePixels < least)
        return QStringLiteral("only %1 pixels of the curve's colour").arg(curvePixels);
    return QString();
}

// A PDF file, complete, of one page the picture's size at 96 dots per inch
// (an empty size: any).
inline QString pdfProblem(const QByteArray& bytes, QSize size)
{
    if (!bytes.startsWith("%PDF-1."))
        return QStringLiteral("no PDF header");
    if (!bytes.trimmed().endsWith("%%EOF"))
        return QStringLiteral("no end-of-file marker");
    // Page sizes are kept in whole points: 72 to the inch, 96 pixels to the inch.
    const QByteArray boxStart("/MediaBox [0 0 ");
    const qsizetype box = bytes.indexOf(boxStart);
    if (box < 0)
        return QStringLiteral("no page size");
    const QList<QByteArray> corner = bytes.mid(box + boxStart.size(), 40).split(']').front().split(' ');
    const double width = corner.value(0).toDouble();
    const double height = corner.value(1).toDouble();
    if (!size.isEmpty() && (std::abs(width - size.width() * 0.75) > 1 || std::abs(height - size.height() * 0.75) > 1))
        return QStringLiteral("a page of %1 x %2 points").arg(width).arg(height);
    if (bytes.count("/Type /Page") - bytes.count("/Type /Pages") != 1)
        return QStringLiteral("not exactly one page");
    return QString();
}
