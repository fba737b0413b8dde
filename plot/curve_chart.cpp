// Building the chart from its data and keeping its lines thin.
#include "plot/curve_chart.h"

#include "plot/axis_scale.h"
#include "plot/column_reduction.h"
#include "plot/okabe_ito.h"

#include <QAreaSeries>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace moskelt::plot {

namespace {

constexpr qreal LineWidth = 2;
constexpr qreal MarkerSize = 10;
// How strongly a band tints what lies under it.
constexpr int BandAlpha = 64;
// Before the chart knows its size, lines are thinned for a wide screen.
constexpr int ColumnsBeforeLayout = 2048;

bool isFinite(const QPointF& point)
{
    return std::isfinite(point.x()) && std::isfinite(point.y());
}

// Qt Charts cannot draw a point that is not a number; such points are left out.
std::vector<QPointF> finitePoints(const std::vector<QPointF>& points)
{
    std::vector<QPointF> kept;
    kept.reserve(points.size());
    std::copy_if(points.begin(), points.end(), std::back_inserter(kept), isFinite);
    return kept;
}

QPointF largestCoordinates(const ChartData& data)
{
    QPointF largest(0, 0);
    const auto take = [&largest](const std::vector<QPointF>& points) {
        for (const QPointF& point : points) {
            if (!isFinite(point))
                continue;
            largest.setX(std::max(largest.x(), point.x()));
            largest.setY(std::max(largest.y(), point.y()));
        }
    };
    for (const PlotSeries& series : data.series) {
        take(series.points);
        take(series.bandUpper);
        take(series.bandLower);
        take(series.markers);
    }
    return largest;
}

QValueAxis* valueAxis(const AxisSpec& spec, double largest)
{
    // The plot area clips what lies on its edge: a count axis ends a little
    // past the largest value, so that the last point and its marker show
    // whole. A fraction such as coverage ends at 1, and so does its axis.
    constexpr double Headroom = 1.02;
    const AxisScale scale = niceScale(spec.integral ? largest * Headroom : largest, spec.integral);
    auto* axis = new QValueAxis;
    axis->setTitleText(spec.title);
    axis->setRange(0, scale.max);
    axis->setTickCount(scale.tickCount);
    axis->setLabelFormat(spec.integral ? QStringLiteral("%d") : QStringLiteral("%.%1f").arg(scale.decimals));
    return axis;
}

QString hexOf(char16_t code, int digits)
{
    return QString::number(code, 16).toUpper().rightJustified(digits, u'0');
}

// A series name as its legend entry shows it. The legend reads its entries
// as rich text, so a name is escaped to show as typed ("A<b>x</b>" stays
// that, "<NA>" does not vanish). Control characters, which XML cannot hold
// and a picture could not show, are written as the messages write them:
// \t, \n, \r, \0, \xHH and, for U+0080 to U+009F, \uHHHH.
QString legendText(const QString& name)
{
    QString visible;
    visible.reserve(name.size());
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code == u'\t')
            visible += QLatin1String("\\t");
        else if (code == u'\n')
            visible += QLatin1String("\\n");
        else if (code == u'\r')
            visible += QLatin1String("\\r");
        else if (code == 0)
            visible += QLatin1String("\\0");
        else if (code < 0x20 || code == 0x7F)
            visible += QLatin1String("\\x") + hexOf(code, 2);
        else if (code >= 0x80 && code <= 0x9F)
            visible += QLatin1String("\\u") + hexOf(code, 4);
        else
            visible += c;
    }
    return visible.toHtmlEscaped();
}

QList<QPointF> toList(const std::vector<QPointF>& points)
{
    return QList<QPointF>(points.begin(), points.end());
}

} // namespace

CurveChart::CurveChart(ChartData data, QGraphicsItem* parent) : QChart(parent), data_(std::move(data))
{
    setBackgroundRoundness(0);
    setTitle(data_.title);
    setUpLegend();
    setUpAxes();
    for (std::size_t i = 0; i < data_.series.size(); ++i)
        addSeries(data_.series[i], seriesColor(i));
    legend()->setVisible(hasLegendEntries_);

    emptyNote_ = new QGraphicsSimpleTextItem(data_.emptyNote, this);
    emptyNote_->setVisible(!hasPoints(data_));
    connect(this, &QChart::plotAreaChanged, this, [this] {
        fitToPlotArea();
        placeEmptyNote();
        placeLegend();
    });
    fitToPlotArea();
}

void CurveChart::setUpLegend()
{
    // Beside or under the plot, the legend would cut the models' long names
    // short. Inside, in the lower right corner, it covers nothing: a curve of
    // types found rises from the origin and bends down, so it stays above the
    // line from the origin to its end, and that corner lies below it.
    legend()->setAlignment(Qt::AlignLeft); // one entry per row
    legend()->detachFromChart();
    legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    legend()->setBackgroundVisible(true);
    legend()->setBrush(QColor(255, 255, 255, 224));
    legend()->setPen(QPen(QColor(0xC0, 0xC0, 0xC0)));
}

void CurveChart::setUpAxes()
{
    const QPointF largest = largestCoordinates(data_);
    xAxis_ = valueAxis(data_.x, largest.x());
    yAxis_ = valueAxis(data_.y, largest.y());
    addAxis(xAxis_, Qt::AlignBottom);
    addAxis(yAxis_, Qt::AlignLeft);
}

void CurveChart::addSeries(const PlotSeries& series, const QColor& color)
{
    // The band first, so that lines and markers lie on top of it.
    addBand(series, color);
    addLine(series, color);
    addMarkers(series, color);
}

void CurveChart::addBand(const PlotSeries& series, const QColor& color)
{
    std::vector<QPointF> upperPoints = finitePoints(series.bandUpper);
    std::vector<QPointF> lowerPoints = finitePoints(series.bandLower);
    if (upperPoints.empty() || lowerPoints.empty())
        return;
    auto* band = new QAreaSeries;
    // The area series leaves its edges to its owner; they go with it.
    auto* upper = new QLineSeries(band);
    auto* lower = new QLineSeries(band);
    band->setUpperSeries(upper);
    band->setLowerSeries(lower);
    band->setName(legendText(series.bandName));
    QColor tint = color;
    tint.setAlpha(BandAlpha);
    band->setBrush(tint);
    band->setPen(Qt::NoPen);
    lines_.push_back({upper, std::move(upperPoints)});
    lines_.push_back({lower, std::move(lowerPoints)});
    attach(band, !series.bandName.isEmpty());
}

void CurveChart::addLine(const PlotSeries& series, const QColor& color)
{
    std::vector<QPointF> points = finitePoints(series.points);
    if (points.empty())
        return;
    QPen solid(color, LineWidth);
    solid.setCapStyle(Qt::FlatCap);
    QPen dashed = solid;
    dashed.setStyle(Qt::DashLine);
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
    line->setName(legendText(name));
    line->setPen(pen);
    // A line of one point draws no stroke; its point shows instead.
    line->setPointsVisible(points.size() == 1);
    lines_.push_back({line, std::move(points)});
    attach(line, !name.isEmpty());
    return line;
}

void CurveChart::addMarkers(const PlotSeries& series, const QColor& color)
{
    const std::vector<QPointF> points = finitePoints(series.markers);
    if (points.empty())
        return;
    auto* markers = new QScatterSeries;
    markers->setName(legendText(series.markersName));
    markers->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    markers->setMarkerSize(MarkerSize);
    markers->setColor(color);
    markers->setBorderColor(Qt::white);
    markers->append(toList(points));
    attach(markers, !series.markersName.isEmpty());
}

void CurveChart::attach(QAbstractSeries* series, bool inLegend)
{
    QChart::addSeries(series);
    series->attachAxis(xAxis_);
    series->attachAxis(yAxis_);
    for (QLegendMarker* marker : legend()->markers(series))
        marker->setVisible(inLegend);
    hasLegendEntries_ = hasLegendEntries_ || inLegend;
}

void CurveChart::fitToPlotArea()
{
    const qreal width = plotArea().width();
    const int columns = width >= 1 ? static_cast<int>(std::ceil(width)) : ColumnsBeforeLayout;
    for (const DrawnLine& line : lines_)
        line.series->replace(toList(reduceToColumns(line.points, 0, xAxis_->max(), columns)));
}

void CurveChart::placeLegend()
{
    constexpr qreal Gap = 8;
    const QRectF area = plotArea().adjusted(Gap, Gap, -Gap, -Gap);
    // The legend lays its entries out in the room it is given, one under the
    // other from the top left; laid out in the whole plot area first, the
    // entries tell how much room they take, and the legend shrinks to that.
    legend()->setGeometry(area);
    QRectF entries;
    for (const QGraphicsItem* group : legend()->childItems())
        for (const QGraphicsItem* entry : group->childItems())
            if (entry->isVisible())
                entries |= entry->mapRectToItem(legend(), entry->boundingRect());
    qreal left = 0, top = 0, right = 0, bottom = 0;
    legend()->layout()->getContentsMargins(&left, &top, &right, &bottom);
    // The legend starts a new column once the next entry would come within
    // its bottom margin of the bottom margin, so that margin counts twice. A
    // little room over keeps rounding from cutting the longest entry short.
    constexpr qreal Slack = 4;
    const QSizeF size(std::min(entries.width() + left + right + Slack, area.width()),
                      std::min(entries.height() + top + 2 * bottom + Slack, area.height()));
    legend()->setGeometry(QRectF(area.bottomRight() - QPointF(size.width(), size.height()), size));
}

void CurveChart::placeEmptyNote()
{
    const QRectF area = plotArea();
    const QRectF note = emptyNote_->boundingRect();
    emptyNote_->setPos(area.center() - note.center());
}

} // namespace moskelt::plot
