// Building the chart from its data and keeping its lines thin.
#include "plot/curve_chart.h"

#include "plot/axis_scale.h"
#include "plot/column_reduction.h"
#include "plot/legend_box.h"
#include "plot/series_looks.h"

#include <QAreaSeries>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QPaintEngine>
#include <QPainter>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

namespace moskelt::plot {

namespace {

// How strongly a band tints what lies under it: overlapping bands show as
// darker, and the lines inside them stay clear.
constexpr int BandAlpha = 64;
// A faint line's width and opacity, as a share of a curve's.
constexpr qreal FaintWidth = 0.5;
constexpr int FaintAlpha = 100;
// Before the chart knows its size, lines are thinned for a wide screen.
constexpr int ColumnsBeforeLayout = 2048;
// Beyond the data, an axis that fits it leaves this share of its span free,
// and a count axis this share past its largest value, so that the plot
// area's edge cuts no point or marker.
constexpr double Headroom = 0.02;

bool isFinite(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// The smallest and largest coordinates drawn.
struct Extent {
    double minX = std::numeric_limits<double>::infinity();
    double maxX = 0;
    double minY = std::numeric_limits<double>::infinity();
    double maxY = 0;

    void take(const std::vector<QPointF>& points)
    {
        for (const QPointF& point : points) {
            minX = std::min(minX, point.x());
            maxX = std::max(maxX, point.x());
            minY = std::min(minY, point.y());
            maxY = std::max(maxY, point.y());
        }
    }
};

QValueAxis* valueAxis(const AxisSpec& spec, double smallest, double largest, int maxSteps)
{
    const double lower = spec.fromZero || !std::isfinite(smallest) ? 0 : smallest;
    const double span = largest - lower;
    // A count axis ends a little past its largest value, an axis that fits
    // the data at both ends; a fraction from 0, such as coverage, ends at 1.
    if (spec.integral || !spec.fromZero)
        largest += Headroom * span;
    if (spec.atMost)
        largest = std::min(largest, *spec.atMost);
    const double from = spec.fromZero ? 0 : lower - Headroom * span;
    const AxisScale scale = niceScale(largest, spec.integral, std::max(from, 0.0), maxSteps);
    auto* axis = new QValueAxis;
    axis->setTitleText(spec.title);
    axis->setRange(scale.min, scale.max);
    axis->setTickCount(scale.tickCount);
    axis->setLabelFormat(spec.integral ? QStringLiteral("%d") : QStringLiteral("%.%1f").arg(scale.decimals));
    return axis;
}

// Whole powers of ten around the data.
QLogValueAxis* logAxis(const AxisSpec& spec, double smallest, double largest)
{
    if (!std::isfinite(smallest) || !(smallest > 0))
        smallest = 1;
    const double from = std::floor(std::log10(smallest));
    // A largest value a rounding error past a power still ends there; the
    // axis spans one power at least.
    const double to = std::max(std::ceil(std::log10(largest) - 1e-9), from + 1);
    auto* axis = new QLogValueAxis;
    axis->setTitleText(spec.title);
    axis->setBase(10);
    axis->setRange(std::pow(10.0, from), std::pow(10.0, to));
    // Whole numbers up to 100000, then 1e+06 and on: seven figures would not
    // fit between the ticks of a panel a third of a page wide.
    axis->setLabelFormat(QStringLiteral("%g"));
    // Minor ticks at 2 ... 9 times each power help over a few powers; over
    // many they would crowd the plot.
    constexpr double FewPowers = 4;
    axis->setMinorTickCount(std::log10(axis->max() / axis->min()) <= FewPowers ? 8 : 0);
    return axis;
}

QList<QPointF> toList(const std::vector<QPointF>& points)
{
    return QList<QPointF>(points.begin(), points.end());
}

QFont fontOf(int size, bool bold = false)
{
    QFont font;
    font.setPixelSize(size);
    font.setBold(bold);
    return font;
}

QScatterSeries::MarkerShape markerShapeOf(PointShape shape)
{
    switch (shape) {
    case PointShape::Circle: return QScatterSeries::MarkerShapeCircle;
    case PointShape::Square: return QScatterSeries::MarkerShapeRectangle;
    case PointShape::Triangle: return QScatterSeries::MarkerShapeTriangle;
    case PointShape::Diamond: return QScatterSeries::MarkerShapeRotatedRectangle;
    case PointShape::Pentagon: return QScatterSeries::MarkerShapePentagon;
    case PointShape::Star: return QScatterSeries::MarkerShapeStar;
    }
    return QScatterSeries::MarkerShapeCircle;
}

} // namespace

// The faint lines as polylines in the chart's coordinates, clipped to the
// plot area.
class FaintLinesItem : public QGraphicsItem {
public:
    using QGraphicsItem::QGraphicsItem;

    void set(QRectF area, std::vector<std::pair<QPen, QPolygonF>> lines)
    {
        prepareGeometryChange();
        area_ = area;
        lines_ = std::move(lines);
    }

    QRectF boundingRect() const override { return area_; }

    void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override
    {
        painter->save();
        painter->setClipRect(area_);
        // In an image, segment by segment: a see-through polyline is stroked
        // as one outline first, which costs far more for a long line at
        // print resolution; where two segments meet, their ends blend twice.
        // SVG and PDF keep each line whole.
        const bool raster = painter->paintEngine()->type() == QPaintEngine::Raster;
        std::vector<QLineF> segments;
        for (const auto& [pen, line] : lines_) {
            if (!raster) {
                painter->setPen(pen);
                painter->drawPolyline(line);
                continue;
            }
            segments.clear();
            for (qsizetype i = 1; i < line.size(); ++i)
                segments.emplace_back(line[i - 1], line[i]);
            painter->setPen(pen);
            painter->drawLines(segments.data(), static_cast<int>(segments.size()));
        }
        painter->restore();
    }

private:
    QRectF area_;
    std::vector<std::pair<QPen, QPolygonF>> lines_;
};

CurveChart::CurveChart(ChartData data, ChartStyle style, QGraphicsItem* parent)
    : QChart(parent), data_(std::move(data)), style_(style)
{
    setBackgroundRoundness(0);
    if (style_.margin >= 0)
        setMargins(QMargins() + static_cast<int>(std::lround(style_.margin)));
    setTitle(data_.title);
    // The legend is drawn by the chart's own box, whose keys show each
    // series as drawn.
    legend()->setVisible(false);
    setUpFonts();
    setUpAxes();
    // Every band first, then every line, then every marked point, so that no
    // band tints another curve's line or shape.
    for (std::size_t i = 0; i < data_.series.size(); ++i)
        addBand(data_.series[i], seriesColor(lookOf(i)));
    for (std::size_t i = 0; i < data_.series.size(); ++i)
        addLine(data_.series[i], seriesColor(lookOf(i)));
    for (std::size_t i = 0; i < data_.series.size(); ++i)
        addMarkers(data_.series[i], lookOf(i));

    const std::vector<LegendEntry> entries = legendEntriesOf(data_);
    if (style_.legendInside && !entries.empty()) {
        LegendBox::Style legendStyle{style_.textSize > 0 ? fontOf(style_.textSize) : QFont(), style_.lineWidth,
                                     style_.markerSize, true};
        legendBox_ = new LegendBox(entries, legendStyle, this);
        legendBox_->setZValue(10); // over the lines
    }

    emptyNote_ = new QGraphicsSimpleTextItem(data_.emptyNote, this);
    if (style_.textSize > 0)
        emptyNote_->setFont(fontOf(style_.textSize));
    emptyNote_->setVisible(!hasPoints(data_));
    connect(this, &QChart::plotAreaChanged, this, [this] {
        fitToPlotArea();
        placeFaintLines();
        placeEmptyNote();
        placeLegend();
    });
    fitToPlotArea();
}

QStringList CurveChart::legendNames() const
{
    return legendBox_ != nullptr ? legendBox_->names() : QStringList();
}

void CurveChart::setUpFonts()
{
    if (style_.titleSize > 0)
        setTitleFont(fontOf(style_.titleSize, true));
}

void CurveChart::setUpAxes()
{
    Extent extent;
    for (const PlotSeries& series : data_.series) {
        extent.take(drawable(series.points));
        extent.take(drawable(series.bandUpper));
        extent.take(drawable(series.bandLower));
        extent.take(drawable(series.markers));
    }
    if (data_.x.reaches)
        extent.maxX = std::max(extent.maxX, *data_.x.reaches);
    if (data_.y.reaches)
        extent.maxY = std::max(extent.maxY, *data_.y.reaches);
    if (data_.x.logarithmic) {
        auto* axis = logAxis(data_.x, extent.minX, extent.maxX);
        xFrom_ = axis->min();
        xTo_ = axis->max();
        xAxis_ = axis;
    } else {
        auto* axis = valueAxis(data_.x, extent.minX, extent.maxX, style_.maxSteps);
        xFrom_ = axis->min();
        xTo_ = axis->max();
        xAxis_ = axis;
    }
    yAxis_ = valueAxis(data_.y, extent.minY, extent.maxY, style_.maxSteps);
    for (QAbstractAxis* axis : {xAxis_, yAxis_}) {
        if (style_.tickSize > 0)
            axis->setLabelsFont(fontOf(style_.tickSize));
        if (style_.textSize > 0)
            axis->setTitleFont(fontOf(style_.textSize));
    }
    addAxis(xAxis_, Qt::AlignBottom);
    addAxis(yAxis_, Qt::AlignLeft);
}

// Qt Charts cannot draw a point that is not a number, nor one at 0 or
// below on a logarithmic axis; such points are left out.
std::vector<QPointF> CurveChart::drawable(const std::vector<QPointF>& points) const
{
    std::vector<QPointF> kept;
    kept.reserve(points.size());
    const bool logarithmic = data_.x.logarithmic;
    std::copy_if(points.begin(), points.end(), std::back_inserter(kept),
                 [logarithmic](const QPointF& point) { return isFinite(point) && (!logarithmic || point.x() > 0); });
    return kept;
}

std::size_t CurveChart::lookOf(std::size_t place) const
{
    return data_.series[place].look.value_or(place);
}

void CurveChart::addBand(const PlotSeries& series, const QColor& color)
{
    std::vector<QPointF> upperPoints = drawable(series.bandUpper);
    std::vector<QPointF> lowerPoints = drawable(series.bandLower);
    if (upperPoints.empty() || lowerPoints.empty())
        return;
    auto* band = new QAreaSeries;
    // The area series leaves its edges to its owner; they go with it.
    auto* upper = new QLineSeries(band);
    auto* lower = new QLineSeries(band);
    band->setUpperSeries(upper);
    band->setLowerSeries(lower);
    band->setName(series.bandName);
    QColor tint = color;
    tint.setAlpha(BandAlpha);
    band->setBrush(tint);
    band->setPen(Qt::NoPen);
    lines_.push_back({upper, std::move(upperPoints)});
    lines_.push_back({lower, std::move(lowerPoints)});
    attach(band);
}

void CurveChart::addLine(const PlotSeries& series, const QColor& color)
{
    std::vector<QPointF> points = drawable(series.points);
    if (points.empty())
        return;
    QColor lineColor = color;
    if (series.faint)
        lineColor.setAlpha(FaintAlpha);
    QPen solid(lineColor, style_.lineWidth * (series.faint ? FaintWidth : 1));
    solid.setCapStyle(Qt::FlatCap);
    QPen dashed = solid;
    dashed.setStyle(Qt::DashLine);
    if (series.faint) {
        // Solid and dashed parts alike: the dashes of many thin lines would
        // only make the picture grey.
        if (faintItem_ == nullptr) {
            faintItem_ = new FaintLinesItem(this);
            faintItem_->setZValue(4); // over the grid, under the series
        }
        faintLines_.push_back({std::move(points), solid});
        return;
    }
    if (!series.dashedFrom) {
        addLinePart(series.name, std::move(points), solid);
        return;
    }
    // The point where the dashes begin belongs to both parts, so they join.
    const double from = *series.dashedFrom;
    std::vector<QPointF> solidPart;
    std::vector<QPointF> dashedPart;
    for (const QPointF& point : points) {
        if (point.x() <= from)
            solidPart.push_back(point);
        if (point.x() >= from)
            dashedPart.push_back(point);
    }
    // A solid part of one point would show as nothing but a dot.
    QString name = series.name;
    if (solidPart.size() > 1 || dashedPart.empty()) {
        addLinePart(name, std::move(solidPart), solid);
        name.clear();
    }
    if (!dashedPart.empty())
        addLinePart(name, std::move(dashedPart), dashed);
}

QXYSeries* CurveChart::addLinePart(const QString& name, std::vector<QPointF> points, const QPen& pen)
{
    auto* line = new QLineSeries;
    line->setName(name);
    line->setPen(pen);
    // A line of one point draws no stroke; its point shows instead.
    line->setPointsVisible(points.size() == 1);
    lines_.push_back({line, std::move(points)});
    attach(line);
    return line;
}

void CurveChart::addMarkers(const PlotSeries& series, std::size_t look)
{
    const std::vector<QPointF> points = drawable(series.markers);
    if (points.empty())
        return;
    const SeriesLook seen = seriesLook(look);
    auto* markers = new QScatterSeries;
    markers->setName(series.markersName);
    markers->setMarkerShape(markerShapeOf(seen.shape));
    markers->setMarkerSize(style_.markerSize);
    // A filled shape has a white rim that parts it from the line it sits
    // on; a hollow one is white inside.
    markers->setBrush(seen.hollow ? QColor(Qt::white) : seen.color);
    markers->setPen(QPen(seen.hollow ? seen.color : QColor(Qt::white), style_.lineWidth * 0.6));
    markers->append(toList(points));
    attach(markers);
}

void CurveChart::attach(QAbstractSeries* series)
{
    QChart::addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
}

void CurveChart::fitToPlotArea()
{
    const qreal width = plotArea().width();
    const int columns = width >= 1 ? static_cast<int>(std::ceil(width)) : ColumnsBeforeLayout;
    if (!data_.x.logarithmic) {
        for (const DrawnLine& line : lines_)
            line.series->replace(toList(reduceToColumns(line.points, xFrom_, xTo_, columns)));
        return;
    }
    // On a logarithmic axis the columns are even in the logarithm.
    for (const DrawnLine& line : lines_) {
        std::vector<QPointF> logarithms = line.points;
        for (QPointF& point : logarithms)
            point.setX(std::log10(point.x()));
        std::vector<QPointF> kept = reduceToColumns(logarithms, std::log10(xFrom_), std::log10(xTo_), columns);
        for (QPointF& point : kept)
            point.setX(std::pow(10.0, point.x()));
        line.series->replace(toList(kept));
    }
}

QPointF CurveChart::positionOf(const QPointF& value) const
{
    const QRectF area = plotArea();
    const auto* y = qobject_cast<const QValueAxis*>(yAxis_);
    const double xShare = data_.x.logarithmic ? std::log10(value.x() / xFrom_) / std::log10(xTo_ / xFrom_)
                                              : (value.x() - xFrom_) / (xTo_ - xFrom_);
    const double yShare = (value.y() - y->min()) / (y->max() - y->min());
    return {area.left() + xShare * area.width(), area.bottom() - yShare * area.height()};
}

void CurveChart::placeFaintLines()
{
    if (faintItem_ == nullptr)
        return;
    const int columns = std::max(1, static_cast<int>(std::ceil(plotArea().width())));
    std::vector<std::pair<QPen, QPolygonF>> lines;
    lines.reserve(faintLines_.size());
    for (const FaintLine& line : faintLines_) {
        QPolygonF polyline;
        for (const QPointF& point :
             data_.x.logarithmic ? line.points : reduceToColumns(line.points, xFrom_, xTo_, columns))
            polyline << positionOf(point);
        lines.emplace_back(line.pen, std::move(polyline));
    }
    faintItem_->set(plotArea(), std::move(lines));
}

void CurveChart::placeLegend()
{
    if (legendBox_ == nullptr)
        return;
    // Inside, in the lower right corner, the legend covers nothing: a curve
    // of types found rises from the origin and bends down, so it stays above
    // the line from the origin to its end, and that corner lies below it.
    const qreal gap = style_.lineWidth * 4;
    const QRectF area = plotArea().adjusted(gap, gap, -gap, -gap);
    legendBox_->arrange(area.width(), true);
    legendBox_->setPos(area.bottomRight() - QPointF(legendBox_->size().width(), legendBox_->size().height()));
}

void CurveChart::placeEmptyNote()
{
    const QRectF area = plotArea();
    const QRectF note = emptyNote_->boundingRect();
    emptyNote_->setPos(area.center() - note.center());
}

} // namespace moskelt::plot
