// Rendering the chart into an SVG generator, an image or a PDF writer.
#include "plot/picture.h"

#include "plot/curve_chart.h"

#include <QBuffer>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <stdexcept>

namespace moskelt::plot {

namespace {

constexpr int ScreenDotsPerInch = 96;

// Draws the chart, laid out at the target's size, onto the painter's whole target.
void paintChart(const ChartData& data, QPainter& painter, QSize size)
{
    QGraphicsScene scene;
    auto* chart = new CurveChart(data);
    scene.addItem(chart); // the scene owns it from here
    chart->resize(size);
    // Lay the chart out now: no event loop runs between here and the drawing.
    chart->layout()->activate();
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(painter.viewport()), chart->geometry());
}

QByteArray svgPicture(const ChartData& data, QSize size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(ScreenDotsPerInch);
    generator.setTitle(data.title);
    QPainter painter(&generator);
    paintChart(data, painter, size);
    painter.end();
    return buffer.data();
}

QByteArray pngPicture(const ChartData& data, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintChart(data, painter, size);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("The picture could not be encoded as PNG");
    return buffer.data();
}

QByteArray pdfPicture(const ChartData& data, QSize size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(ScreenDotsPerInch);
        // One page exactly the picture's size: 72 points to the inch.
        const QSizeF points = QSizeF(size) * 72.0 / ScreenDotsPerInch;
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(data.title);
        writer.setCreator(QStringLiteral("Moskelt"));
        QPainter painter(&writer);
        paintChart(data, painter, size);
    } // the writer finishes the file when it goes
    return buffer.data();
}

} // namespace

QByteArray renderPicture(const ChartData& data, PictureFormat format, QSize size)
{
    switch (format) {
    case PictureFormat::Svg:
        return svgPicture(data, size);
    case PictureFormat::Png:
        return pngPicture(data, size);
    case PictureFormat::Pdf:
        return pdfPicture(data, size);
    }
    return QByteArray();
}

} // namespace moskelt::plot
