// The result lines' and the statistics' curves as chart data.
#include "plot/result_charts.h"

#include "analysis/exact_curve.h"
#include "analysis/points.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace moskelt::plot {

namespace {

AxisSpec isolatesAxis()
{
    return {QStringLiteral("Isolates drawn"), true};
}

ChartData emptyCurveChart(const QString& note)
{
    ChartData chart;
    chart.x = isolatesAxis();
    chart.y = {QStringLiteral("Types found"), true};
    chart.emptyNote = note;
    return chart;
}

// "1 isolate", "2 isolates".
QString countOf(long long count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

QString isolatesText(std::uint64_t isolates)
{
    return countOf(static_cast<long long>(isolates), QStringLiteral("isolate"), QStringLiteral("isolates"));
}

QString observedTotalName(std::uint64_t isolates, double types)
{
    return QStringLiteral("observed total: %1, %2")
        .arg(isolatesText(isolates), countOf(std::llround(types), QStringLiteral("type"), QStringLiteral("types")));
}

// How a curve of rows is drawn: its line, its band, and which part is dashed.
struct RowsLook {
    QString name;
    QString bandName;
    bool dashedThroughout = false; // else dashed past the observed row only
    bool markObserved = false;
};

// One value of every row that has it, as points against the rows' draws.
template <typename Value>
std::vector<QPointF> pointsOf(std::span<const analysis::CurveRow> rows, Value value)
{
    std::vector<QPointF> points;
    points.reserve(rows.size());
    for (const analysis::CurveRow& row : rows)
        if (const std::optional<double> y = value(row))
            points.emplace_back(static_cast<double>(row.M), *y);
    return points;
}

const analysis::CurveRow* observedRow(std::span<const analysis::CurveRow> rows)
{
    for (const analysis::CurveRow& row : rows)
        if (row.Method == analysis::CurveMethod::Observed)
            return &row;
    return nullptr;
}

PlotSeries typesSeries(std::span<const analysis::CurveRow> rows, const RowsLook& look)
{
    PlotSeries series;
    series.name = look.name;
    series.points = pointsOf(rows, [](const analysis::CurveRow& row) { return row.Types; });
    series.bandLower = pointsOf(rows, [](const analysis::CurveRow& row) { return row.Lower; });
    series.bandUpper = pointsOf(rows, [](const analysis::CurveRow& row) { return row.Upper; });
    series.bandName = look.bandName;
    const analysis::CurveRow* observed = observedRow(rows);
    if (look.dashedThroughout && !series.points.empty())
        series.dashedFrom = series.points.front().x();
    else if (observed != nullptr && rows.back().Method == analysis::CurveMethod::Extrapolated)
        series.dashedFrom = static_cast<double>(observed->M);
    if (look.markObserved && observed != nullptr && observed->Types) {
        series.markers = {QPointF(static_cast<double>(observed->M), *observed->Types)};
        series.markersName = observedTotalName(observed->M, *observed->Types);
    }
    return series;
}

// The classical expectation beside another curve: dashed throughout, its band
// named, nothing marked (its observed point is the other curve's).
PlotSeries classicalBeside(std::span<const analysis::CurveRow> classical)
{
    return typesSeries(classical, {classicalModelName(), QStringLiteral("95% band (classical rarefaction)"), true,
                                   false});
}

ChartData emptyCoverageChart()
{
    ChartData chart;
    chart.x = isolatesAxis();
    chart.y = {QStringLiteral("Sample coverage"), false};
    chart.emptyNote = noIsolatesToDraw();
    return chart;
}

// The coverage of the rows, dashed where extrapolated, the observed coverage
// marked (named in the legend when nameObserved).
PlotSeries coverageSeries(std::span<const analysis::CurveRow> rows, const QString& name, bool nameObserved)
{
    PlotSeries coverage;
    coverage.name = name;
    coverage.points = pointsOf(rows, [](const analysis::CurveRow& row) { return row.Coverage; });
    const analysis::CurveRow* observed = observedRow(rows);
    if (observed != nullptr && observed->Coverage) {
        if (rows.back().Method == analysis::CurveMethod::Extrapolated)
            coverage.dashedFrom = static_cast<double>(observed->M);
        coverage.markers = {QPointF(static_cast<double>(observed->M), *observed->Coverage)};
        if (nameObserved)
            coverage.markersName = QStringLiteral("observed: %1, coverage %2")
                                       .arg(isolatesText(observed->M))
                                       .arg(*observed->Coverage, 0, 'f', 3);
    }
    return coverage;
}

} // namespace

QString typesModelName()
{
    return QStringLiteral("type chosen first (this program's draw)");
}

QString classicalModelName()
{
    return QStringLiteral("isolate chosen first (classical rarefaction)");
}

QString nothingToDrawYet()
{
    return QStringLiteral("Nothing to draw yet: type a list and press Calculate.");
}

QString lastCalculationFailed()
{
    return QStringLiteral("The last calculation failed: nothing to draw.");
}

QString noIsolatesToDraw()
{
    return QStringLiteral("The list has no isolates: nothing to draw.");
}

ChartData resultCurveChart(std::span<const engine::ResultLine> lines, std::span<const analysis::CurveRow> classical,
                           const QString& emptyNote)
{
    ChartData chart = emptyCurveChart(emptyNote);
    if (lines.empty())
        return chart;
    PlotSeries drawn;
    drawn.name = typesModelName();
    drawn.points.reserve(lines.size());
    for (const engine::ResultLine& line : lines)
        drawn.points.emplace_back(static_cast<double>(line.Draw), static_cast<double>(line.Value));
    drawn.markers = {drawn.points.back()};
    drawn.markersName = observedTotalName(lines.back().Draw, static_cast<double>(lines.back().Value));
    chart.series.push_back(std::move(drawn));
    if (!classical.empty())
        chart.series.push_back(classicalBeside(classical));
    return chart;
}

ChartData calculatingChart()
{
    return emptyCurveChart(QStringLiteral("Calculating..."));
}

ChartData statisticsCurveChart(std::span<const analysis::CurveRow> rows, CurveSource source,
                               std::span<const analysis::CurveRow> classical)
{
    ChartData chart = emptyCurveChart(noIsolatesToDraw());
    const QString simulatedBand = QStringLiteral("2.5% to 97.5% of the repetitions");
    switch (source) {
    case CurveSource::ExactClassical:
        chart.series.push_back(
            typesSeries(rows, {classicalModelName(), QStringLiteral("95% band"), false, true}));
        return chart;
    case CurveSource::SimulatedTypes:
        chart.series.push_back(typesSeries(rows, {typesModelName(), simulatedBand, false, true}));
        break;
    case CurveSource::SimulatedIsolates:
        chart.series.push_back(
            typesSeries(rows, {classicalModelName() + QStringLiteral(", simulated"), simulatedBand, false, true}));
        break;
    }
    if (!classical.empty())
        chart.series.push_back(classicalBeside(classical));
    return chart;
}

ChartData coverageChart(std::span<const analysis::CurveRow> rows)
{
    ChartData chart = emptyCoverageChart();
    chart.series.push_back(coverageSeries(rows, QStringLiteral("sample coverage"), true));
    return chart;
}

ChartData samplesCurveChart(std::span<const SampleCurve> samples)
{
    ChartData chart = emptyCurveChart(noIsolatesToDraw());
    for (const SampleCurve& sample : samples.first(std::min(samples.size(), MaxSamplesPerPicture))) {
        PlotSeries series = typesSeries(sample.rows, {sample.name, QString(), false, true});
        series.bandLower.clear();
        series.bandUpper.clear();
        // The sample's colour names it; its end needs no legend entry of its own.
        series.markersName.clear();
        chart.series.push_back(std::move(series));
    }
    return chart;
}

ChartData samplesCoverageChart(std::span<const SampleCurve> samples)
{
    ChartData chart = emptyCoverageChart();
    for (const SampleCurve& sample : samples.first(std::min(samples.size(), MaxSamplesPerPicture)))
        chart.series.push_back(coverageSeries(sample.rows, sample.name, false));
    return chart;
}

ChartData diversityChart(std::span<const DiversityCurve> curves, unsigned order, DiversityAxis axis)
{
    static const char* const Names[] = {"richness", "Shannon diversity", "Simpson diversity"};
    const QString orderName = QStringLiteral("order %1 (%2)").arg(order).arg(QLatin1String(Names[std::min(order, 2u)]));
    ChartData chart;
    chart.title = QStringLiteral("Hill numbers of ") + orderName;
    chart.x = axis == DiversityAxis::Isolates ? isolatesAxis() : AxisSpec{QStringLiteral("Sample coverage"), false};
    chart.y = {QStringLiteral("Diversity"), false};
    chart.emptyNote = noIsolatesToDraw();
    const bool withBand = curves.size() == 1;
    for (const DiversityCurve& curve : curves.first(std::min(curves.size(), MaxSamplesPerPicture))) {
        struct Drawn {
            QPointF point;
            const analysis::HillRow* row;
        };
        std::vector<Drawn> drawn;
        for (const analysis::HillRow& row : curve.rows)
            if (row.Order == order && row.Reachable && row.Diversity)
                drawn.push_back({{axis == DiversityAxis::Isolates ? row.M : row.Coverage, *row.Diversity}, &row});
        std::stable_sort(drawn.begin(), drawn.end(),
                         [](const Drawn& a, const Drawn& b) { return a.point.x() < b.point.x(); });
        PlotSeries series;
        series.name = curve.name.isEmpty() ? orderName : curve.name + QStringLiteral(", order %1").arg(order);
        for (const Drawn& point : drawn) {
            const analysis::HillRow& row = *point.row;
            series.points.push_back(point.point);
            if (withBand && row.Lower && row.Upper) {
                series.bandLower.emplace_back(point.point.x(), *row.Lower);
                series.bandUpper.emplace_back(point.point.x(), *row.Upper);
            }
            // Dashed from the last point that is not extrapolated (or from the first).
            if (row.Method == analysis::CurveMethod::Extrapolated && !series.dashedFrom)
                series.dashedFrom =
                    series.points.size() > 1 ? series.points[series.points.size() - 2].x() : point.point.x();
            if (row.Method == analysis::CurveMethod::Observed) {
                series.markers = {point.point};
                if (withBand)
                    series.markersName = QStringLiteral("observed: %1 isolates, diversity %2")
                                             .arg(std::llround(row.M))
                                             .arg(*row.Diversity, 0, 'f', 2);
            }
        }
        // Against coverage each point is a level asked for, and marked; a
        // curve of one point is drawn as a marked point.
        if (axis == DiversityAxis::Coverage || (series.points.size() == 1 && series.markers.empty()))
            series.markers = series.points;
        // Order 0 keeps the exact curve's band, analytic up to the sample.
        if (withBand && !series.bandLower.empty())
            series.bandName = order == 0 ? QStringLiteral("95% band") : QStringLiteral("95% band (bootstrap)");
        chart.series.push_back(std::move(series));
    }
    return chart;
}

std::vector<analysis::CurveRow> classicalCurveToDraw(std::span<const std::uint64_t> counts)
{
    const std::uint64_t isolates = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    if (isolates == 0)
        return {};
    analysis::PointSpec points;
    points.Type = analysis::PointSpec::Kind::Every;
    points.Number = (isolates + MaxDrawnPoints - 1) / MaxDrawnPoints;
    // No point lies past the list: no extrapolation band, and no bootstrap
    // samples for one.
    const analysis::ExactOptions noBootstrap{analysis::Variance::Unconditional, 0, 0};
    return analysis::ExactCurve(counts, analysis::ExpandPoints(points, isolates, isolates), noBootstrap);
}

std::vector<analysis::CurveRow> classicalCurveToDraw(const engine::TypeTable& listAsRead)
{
    std::vector<std::uint64_t> counts;
    counts.reserve(listAsRead.size());
    for (const engine::TypeEntry& type : listAsRead)
        counts.push_back(type.Remaining);
    return classicalCurveToDraw(counts);
}

} // namespace moskelt::plot
