// Laying charts out in a scene and rendering the scene into an SVG
// generator, an image or a PDF writer.
#include "plot/picture.h"

#include "plot/curve_chart.h"
#include "plot/legend_box.h"

#include <QBuffer>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace moskelt::plot {

namespace {

constexpr int ScreenDotsPerInch = 96;
constexpr int FigureUnitsPerInch = 72 * UnitsPerPoint;
constexpr double MillimetresPerInch = 25.4;

// Text, lines and points of a printed figure, in points.
constexpr double TitlePoints = 9;
constexpr double TextPoints = 8;
constexpr double TickPoints = 7.5;
constexpr double LinePoints = 1.1;
constexpr double MarkerPoints = 6;
constexpr double MarginPoints = 3;
// A panel is never taller than this share of the figure's width.
constexpr double TallestPanel = 2.0 / 3;

double unitsOf(double millimetres)
{
    return millimetres / MillimetresPerInch * FigureUnitsPerInch;
}

// The print style for panels of this width, in scene units.
ChartStyle printStyle(const FigureSpec& spec, qreal panelWidth = 0)
{
    const auto textSize = [&spec](double points) {
        return std::max(1, static_cast<int>(std::lround(points * UnitsPerPoint * spec.textScale)));
    };
    ChartStyle style;
    style.titleSize = textSize(TitlePoints);
    style.textSize = textSize(TextPoints);
    style.tickSize = textSize(TickPoints);
    style.lineWidth = LinePoints * UnitsPerPoint;
    style.markerSize = MarkerPoints * UnitsPerPoint;
    style.margin = MarginPoints * UnitsPerPoint;
    style.legendInside = false;
    // A tick label of up to five figures, and room between it and the next.
    constexpr int RoomPerStep = 5;
    if (panelWidth > 0)
        style.maxSteps = std::clamp(static_cast<int>(panelWidth / (RoomPerStep * style.tickSize)), 2, 10);
    return style;
}

QString titleOf(std::span<const ChartData> panels)
{
    QStringList titles;
    for (const ChartData& panel : panels)
        titles << panel.title;
    return titles.join(QStringLiteral("; "));
}

// A scene with what a picture shows, and the rectangle of it drawn.
struct Stage {
    QGraphicsScene scene;
    QRectF shown;
};

void paintStage(Stage& stage, QPainter& painter, const QRectF& target)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    stage.scene.render(&painter, target, stage.shown);
}

QByteArray svgPicture(Stage& stage, QSize size, int unitsPerInch, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(unitsPerInch);
    generator.setTitle(title);
    QPainter painter(&generator);
    paintStage(stage, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return buffer.data();
}

QByteArray pngPicture(Stage& stage, QSize pixels, int dotsPerInch)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const int dotsPerMetre = static_cast<int>(std::lround(dotsPerInch / MillimetresPerInch * 1000));
    image.setDotsPerMeterX(dotsPerMetre);
    image.setDotsPerMeterY(dotsPerMetre);
    QPainter painter(&image);
    paintStage(stage, painter, QRectF(image.rect()));
    painter.end();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw std::runtime_error("The picture could not be encoded as PNG");
    return buffer.data();
}

QByteArray pdfPicture(Stage& stage, QSize size, int unitsPerInch, const QString& title)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(unitsPerInch);
        // One page exactly the picture's size: 72 points to the inch.
        const QSizeF points = QSizeF(size) * 72.0 / unitsPerInch;
        writer.setPageSize(QPageSize(points, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Moskelt"));
        QPainter painter(&writer);
        paintStage(stage, painter, QRectF(QPointF(0, 0), QSizeF(size)));
    } // the writer finishes the file when it goes
    return buffer.data();
}

QByteArray renderStage(Stage& stage, PictureFormat format, QSize size, int unitsPerInch, int dotsPerInch,
                       const QString& title)
{
    switch (format) {
    case PictureFormat::Svg: return svgPicture(stage, size, unitsPerInch, title);
    case PictureFormat::Png: {
        const double scale = static_cast<double>(dotsPerInch) / unitsPerInch;
        const QSize pixels(static_cast<int>(std::lround(size.width() * scale)),
                           static_cast<int>(std::lround(size.height() * scale)));
        return pngPicture(stage, pixels, dotsPerInch);
    }
    case PictureFormat::Pdf: return pdfPicture(stage, size, unitsPerInch, title);
    }
    return QByteArray();
}

std::unique_ptr<LegendBox> figureLegend(std::span<const ChartData> panels, const FigureSpec& spec, qreal width)
{
    const ChartStyle style = printStyle(spec);
    QFont font;
    font.setPixelSize(style.textSize);
    auto legend = std::make_unique<LegendBox>(legendEntriesOf(panels),
                                              LegendBox::Style{font, style.lineWidth, style.markerSize, false});
    legend->arrange(width - 2 * style.margin, false);
    return legend;
}

FigureLayout layoutOf(std::size_t panels, const FigureSpec& spec, qreal legendHeight)
{
    FigureLayout layout;
    const int count = static_cast<int>(std::max<std::size_t>(panels, 1));
    layout.columns = spec.columns > 0 ? std::min(spec.columns, count)
                     : count <= 3     ? count
                                      : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
    layout.rows = (count + layout.columns - 1) / layout.columns;
    const double width = std::ceil(unitsOf(spec.widthMillimetres));
    const double legend = legendHeight > 0 ? legendHeight + MarginPoints * UnitsPerPoint : 0;
    double panelHeight = std::min(width / layout.columns, width * TallestPanel);
    if (spec.heightMillimetres > 0)
        panelHeight = std::max(1.0, (std::ceil(unitsOf(spec.heightMillimetres)) - legend) / layout.rows);
    layout.panel = QSizeF(width / layout.columns, panelHeight);
    layout.legendTop = panelHeight * layout.rows;
    layout.whole = QSizeF(width, spec.heightMillimetres > 0 ? std::ceil(unitsOf(spec.heightMillimetres))
                                                            : std::ceil(layout.legendTop + legend));
    return layout;
}

} // namespace

QByteArray renderFigure(std::span<const ChartData> panels, PictureFormat format, const FigureSpec& spec)
{
    if (panels.empty())
        return QByteArray();
    Stage stage;
    stage.scene.setBackgroundBrush(Qt::white);
    std::unique_ptr<LegendBox> legend = figureLegend(panels, spec, std::ceil(unitsOf(spec.widthMillimetres)));
    const FigureLayout layout = layoutOf(panels.size(), spec, legend->size().height());
    const ChartStyle style = printStyle(spec, layout.panel.width());
    for (std::size_t i = 0; i < panels.size(); ++i) {
        ChartData panel = panels[i];
        // A size axis counts whole draws; a coverage axis does not.
        panel.x.logarithmic = panel.x.logarithmic || (spec.logarithmicSize && panel.x.integral);
        auto* chart = new CurveChart(std::move(panel), style);
        stage.scene.addItem(chart); // the scene owns it from here
        const int column = static_cast<int>(i) % layout.columns;
        const int row = static_cast<int>(i) / layout.columns;
        chart->setGeometry(QRectF(QPointF(column * layout.panel.width(), row * layout.panel.height()), layout.panel));
        // Lay the chart out now: no event loop runs between here and the drawing.
        chart->layout()->activate();
    }
    legend->setPos((layout.whole.width() - legend->size().width()) / 2, layout.legendTop);
    stage.scene.addItem(legend.release());
    const QSize size = layout.whole.toSize();
    stage.shown = QRectF(QPointF(0, 0), QSizeF(size));
    stage.scene.setSceneRect(stage.shown);
    return renderStage(stage, format, size, FigureUnitsPerInch, spec.dotsPerInch, titleOf(panels));
}

QByteArray renderFigure(const ChartData& chart, PictureFormat format, const FigureSpec& spec)
{
    return renderFigure(std::span<const ChartData>(&chart, 1), format, spec);
}

QSizeF figureMillimetres(std::span<const ChartData> panels, const FigureSpec& spec)
{
    const std::unique_ptr<LegendBox> legend = figureLegend(panels, spec, std::ceil(unitsOf(spec.widthMillimetres)));
    const QSizeF units = layoutOf(panels.size(), spec, legend->size().height()).whole.toSize();
    return units * MillimetresPerInch / FigureUnitsPerInch;
}

QSizeF panelMillimetres(std::span<const ChartData> panels, const FigureSpec& spec)
{
    const std::unique_ptr<LegendBox> legend = figureLegend(panels, spec, std::ceil(unitsOf(spec.widthMillimetres)));
    return layoutOf(panels.size(), spec, legend->size().height()).panel * MillimetresPerInch / FigureUnitsPerInch;
}

QSize figurePixels(std::span<const ChartData> panels, const FigureSpec& spec)
{
    const QSizeF inches = figureMillimetres(panels, spec) / MillimetresPerInch;
    return QSize(static_cast<int>(std::lround(inches.width() * spec.dotsPerInch)),
                 static_cast<int>(std::lround(inches.height() * spec.dotsPerInch)));
}

QByteArray renderPicture(const ChartData& data, PictureFormat format, QSize size)
{
    Stage stage;
    auto* chart = new CurveChart(data);
    stage.scene.addItem(chart);
    chart->resize(size);
    chart->layout()->activate();
    stage.shown = chart->geometry();
    return renderStage(stage, format, size, ScreenDotsPerInch, ScreenDotsPerInch, data.title);
}

} // namespace moskelt::plot
