// Rendering the chart into an SVG generator, an image or a PDF writer.
#include "plot/picture.h"

#include "plot/curve_chart.h"

#include <QBuffer>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QSvgGenerator>

#include <stdexcept>

namespace moskelt::plot {

namespace {

constexpr int ScreenDotsPerInch = 96;

// Draws the charts, each laid out at the panel's size, side by side onto the
// painter's whole target.
void paintPanels(std::span<const ChartData> panels, QPainter& painter, QSize panelSize)
{
    const QRectF whole(painter.viewport());
    const double width = whole.width() / static_cast<double>(panels.size());
    painter.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < panels.size(); ++i) {
        QGraphicsScene scene;
        auto* chart = new CurveChart(panels[i]);
        scene.addItem(chart); // the scene owns it from here
        chart->resize(panelSize);
        // Lay the chart out now: no event loop runs between here and the drawing.
        chart->layout()->activate();
        const QRectF target(whole.left() + width * static_cast<double>(i), whole.top(), width, whole.height());
        scene.render(&painter, target, chart->geometry());
    }
}

QString titleOf(std::span<const ChartData> panels)
{
    QStringList titles;
    for (const ChartData& panel : panels)
        titles << panel.title;
    return titles.join(QStringLiteral("; "));
}

QByteArray svgPicture(std::span<const ChartData> panels, QSize panelSize, QSize size)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(ScreenDotsPerInch);
    generator.setTitle(titleOf(panels));
    QPainter painter(&generator);
    paintPanels(panels, painter, panelSize);
    painter.end();
    return buffer.data();
}

QByteArray pngPicture(std::span<const ChartData> panels, QSize panelSize, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    paintPanels(panels, painter, panelSize);
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("The picture could not be encoded as PNG");
    return buffer.data();
}

QByteArray pdfPicture(std::span<const ChartData> panels, QSize panelSize, QSize size)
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
        writer.setTitle(titleOf(panels));
        writer.setCreator(QStringLiteral("Moskelt"));
        QPainter painter(&writer);
        paintPanels(panels, painter, panelSize);
    } // the writer finishes the file when it goes
    return buffer.data();
}

} // namespace

QByteArray renderPicture(const ChartData& data, PictureFormat format, QSize size)
{
    return renderPanels(std::span<const ChartData>(&data, 1), format, size);
}

QByteArray renderPanels(std::span<const ChartData> panels, PictureFormat format, QSize panelSize)
{
    if (panels.empty())
        return QByteArray();
    const QSize size(panelSize.width() * static_cast<int>(panels.size()), panelSize.height());
    switch (format) {
    case PictureFormat::Svg:
        return svgPicture(panels, panelSize, size);
    case PictureFormat::Png:
        return pngPicture(panels, panelSize, size);
    case PictureFormat::Pdf:
        return pdfPicture(panels, panelSize, size);
    }
    return QByteArray();
}

} // namespace moskelt::plot
