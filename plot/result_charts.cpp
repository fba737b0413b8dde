// The result lines' and the statistics' curves as chart data.
#include "plot/result_charts.h"

#include "analysis/exact_curve.h"
#include "analysis/incidence_curve.h"
#include "analysis/points.h"

#include "plot/series_looks.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace moskelt::plot {

namespace {

AxisSpec isolatesAxis()
{
    return {QStringLiteral("Isolates drawn"), true};
}

AxisSpec axisOf(Sampled sampled)
{
    switch (sampled) {
    case Sampled::Isolates: break;
    case Sampled::Units: return {QStringLiteral("Units surveyed"), true};
    case Sampled::Reads: return {QStringLiteral("Reads drawn"), true};
    }
    return isolatesAxis();
}

// What a chart without a point says. Incidence data always has a unit, so a
// chart of units is empty only when given no rows at all.
QString nothingSampled(Sampled sampled)
{
    switch (sampled) {
    case Sampled::Isolates: break;
    case Sampled::Units: return QStringLiteral("No sampling unit: nothing to draw.");
    case Sampled::Reads: return QStringLiteral("No reads: nothing to draw.");
    }
    return noIsolatesToDraw();
}

ChartData emptyCurveChart(const QString& note, Sampled sampled = Sampled::Isolates)
{
    ChartData chart;
    chart.x = axisOf(sampled);
    chart.y = {QStringLiteral("Types found"), true};
    chart.emptyNote = note;
    return chart;
}

// "1 isolate", "2 isolates".
QString countOf(long long count, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? one : many);
}

// "4 isolates", or "4 units".
QString sizeText(std::uint64_t size, Sampled sampled = Sampled::Isolates)
{
    const long long count = static_cast<long long>(size);
    if (sampled == Sampled::Units)
        return countOf(count, QStringLiteral("unit"), QStringLiteral("units"));
    if (sampled == Sampled::Reads)
        return countOf(count, QStringLiteral("read"), QStringLiteral("reads"));
    return countOf(count, QStringLiteral("isolate"), QStringLiteral("isolates"));
}

// The size of a Hill number's observed point: "55 isolates", "1 isolate", or "4 units".
QString observedSizeText(double size, Sampled sampled)
{
    return sizeText(static_cast<std::uint64_t>(std::llround(size)), sampled);
}

QString observedTotalName(std::uint64_t size, double types, Sampled sampled = Sampled::Isolates)
{
    return QStringLiteral("observed total: %1, %2")
        .arg(sizeText(size, sampled), countOf(std::llround(types), QStringLiteral("type"), QStringLiteral("types")));
}

// How a curve of rows is drawn: its line, its band, and which part is dashed.
struct RowsLook {
    QString name;
    QString bandName;
    bool dashedThroughout = false; // else dashed past the observed row only
    bool markObserved = false;
    Sampled sampled = Sampled::Isolates; // what the observed total counts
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
        series.markersName = observedTotalName(observed->M, *observed->Types, look.sampled);
    }
    return series;
}

QString sampleBasedName()
{
    return QStringLiteral("sample-based rarefaction");
}

// The exact expectation beside another curve: dashed throughout, its band
// named, nothing marked (its observed point is the other curve's).
PlotSeries expectationBeside(std::span<const analysis::CurveRow> exact, const QString& name, const QString& bandName)
{
    return typesSeries(exact, {name, bandName, true, false});
}

PlotSeries classicalBeside(std::span<const analysis::CurveRow> classical)
{
    return expectationBeside(classical, classicalModelName(), QStringLiteral("95% band (classical rarefaction)"));
}

ChartData emptyCoverageChart(Sampled sampled)
{
    ChartData chart;
    chart.x = axisOf(sampled);
    chart.y = {QStringLiteral("Sample coverage"), false};
    chart.emptyNote = nothingSampled(sampled);
    return chart;
}

// The coverage of the rows, dashed where extrapolated, the observed coverage
// marked (named in the legend when nameObserved).
PlotSeries coverageSeries(std::span<const analysis::CurveRow> rows, const QString& name, bool nameObserved,
                          Sampled sampled)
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
                                       .arg(sizeText(observed->M, sampled))
                                       .arg(*observed->Coverage, 0, 'f', 3);
    }
    return coverage;
}

// The look of the grey lines of many samples without groups: black, drawn faint.
constexpr std::size_t ManySamplesLook = 4;

// Gives the curves of samples (each with its group, or none) their looks and
// legend names, as samplesCurveChart describes.
void tellApart(std::vector<PlotSeries>& series, std::span<const QString> groups)
{
    const bool grouped =
        std::any_of(groups.begin(), groups.end(), [](const QString& group) { return !group.isEmpty(); });
    const bool many = series.size() > DistinctLooks;
    std::vector<QString> groupNames; // in the order first met
    std::vector<std::size_t> groupSizes;
    std::vector<std::size_t> groupOf(series.size(), 0);
    for (std::size_t i = 0; grouped && i < series.size(); ++i) {
        const auto found = std::find(groupNames.begin(), groupNames.end(), groups[i]);
        groupOf[i] = static_cast<std::size_t>(found - groupNames.begin());
        if (found == groupNames.end()) {
            groupNames.push_back(groups[i]);
            groupSizes.push_back(0);
        }
        ++groupSizes[groupOf[i]];
    }
    std::vector<bool> named(groupNames.size(), false);
    for (std::size_t i = 0; i < series.size(); ++i) {
        PlotSeries& one = series[i];
        one.markersName.clear();
        one.bandName.clear();
        if (grouped) {
            one.look = groupOf[i];
            one.name.clear();
            if (!named[groupOf[i]]) {
                named[groupOf[i]] = true;
                const std::size_t size = groupSizes[groupOf[i]];
                one.name = QStringLiteral("%1 (%2)").arg(
                    groupNames[groupOf[i]],
                    countOf(static_cast<long long>(size), QStringLiteral("sample"), QStringLiteral("samples")));
            }
        } else if (many) {
            one.look = ManySamplesLook;
            one.name = i == 0 ? countOf(static_cast<long long>(series.size()), QStringLiteral("sample"),
                                        QStringLiteral("samples"))
                              : QString();
        }
        if (many) {
            one.faint = true;
            one.bandLower.clear();
            one.bandUpper.clear();
            one.markers.clear();
        }
    }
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
                               std::span<const analysis::CurveRow> classical, Sampled abundance)
{
    const Sampled sampled =
        source == CurveSource::ExactUnits || source == CurveSource::SimulatedUnits ? Sampled::Units : abundance;
    ChartData chart = emptyCurveChart(nothingSampled(sampled), sampled);
    const QString simulatedBand = QStringLiteral("2.5% to 97.5% of the repetitions");
    switch (source) {
    case CurveSource::ExactClassical:
        chart.series.push_back(
            typesSeries(rows, {classicalModelName(), QStringLiteral("95% band"), false, true, sampled}));
        return chart;
    case CurveSource::SimulatedTypes:
        chart.series.push_back(typesSeries(rows, {typesModelName(), simulatedBand, false, true, sampled}));
        break;
    case CurveSource::SimulatedIsolates:
        chart.series.push_back(typesSeries(
            rows, {classicalModelName() + QStringLiteral(", simulated"), simulatedBand, false, true, sampled}));
        break;
    case CurveSource::ExactUnits:
        chart.series.push_back(
            typesSeries(rows, {sampleBasedName(), QStringLiteral("95% band"), false, true, sampled}));
        return chart;
    case CurveSource::SimulatedUnits:
        chart.series.push_back(typesSeries(
            rows, {QStringLiteral("units in random order, simulated"), simulatedBand, false, true, sampled}));
        if (!classical.empty())
            chart.series.push_back(
                expectationBeside(classical, sampleBasedName(), QStringLiteral("95% band (sample-based rarefaction)")));
        return chart;
    }
    if (!classical.empty())
        chart.series.push_back(classicalBeside(classical));
    return chart;
}

ChartData coverageChart(std::span<const analysis::CurveRow> rows, Sampled sampled)
{
    ChartData chart = emptyCoverageChart(sampled);
    chart.series.push_back(coverageSeries(rows, QStringLiteral("sample coverage"), true, sampled));
    return chart;
}

ChartData samplesCurveChart(std::span<const SampleCurve> samples, Sampled sampled)
{
    ChartData chart = emptyCurveChart(nothingSampled(sampled), sampled);
    std::vector<QString> groups;
    for (const SampleCurve& sample : samples) {
        chart.series.push_back(typesSeries(sample.rows, {sample.name, QString(), false, true, sampled}));
        groups.push_back(sample.group);
    }
    tellApart(chart.series, groups);
    return chart;
}

std::vector<ChartData> samplesCurvePanels(std::span<const SampleCurve> samples, Sampled sampled)
{
    std::vector<QString> groups; // in the order first met
    std::vector<std::vector<SampleCurve>> members;
    for (const SampleCurve& sample : samples) {
        const auto found = std::find(groups.begin(), groups.end(), sample.group);
        if (found == groups.end()) {
            groups.push_back(sample.group);
            members.emplace_back();
        }
        SampleCurve alone = sample;
        alone.group.clear();
        members[static_cast<std::size_t>(std::find(groups.begin(), groups.end(), sample.group) - groups.begin())]
            .push_back(std::move(alone));
    }
    std::vector<ChartData> panels;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        panels.push_back(samplesCurveChart(members[i], sampled));
        panels.back().title = groups[i];
    }
    if (panels.empty())
        panels.push_back(samplesCurveChart({}, sampled));
    // The panels share their scales, so that they can be compared.
    double largestX = 0;
    double largestY = 0;
    for (const ChartData& panel : panels)
        for (const PlotSeries& series : panel.series)
            for (const std::vector<QPointF>* points : {&series.points, &series.bandUpper})
                for (const QPointF& point : *points) {
                    largestX = std::max(largestX, point.x());
                    largestY = std::max(largestY, point.y());
                }
    for (ChartData& panel : panels) {
        panel.x.reaches = largestX;
        panel.y.reaches = largestY;
    }
    return panels;
}

ChartData samplesCoverageChart(std::span<const SampleCurve> samples, Sampled sampled)
{
    ChartData chart = emptyCoverageChart(sampled);
    std::vector<QString> groups;
    for (const SampleCurve& sample : samples) {
        chart.series.push_back(coverageSeries(sample.rows, sample.name, false, sampled));
        groups.push_back(sample.group);
    }
    tellApart(chart.series, groups);
    return chart;
}

namespace {

// One row of a Hill-number curve as drawn: where it goes, its band, and the
// row it comes from.
struct HillPoint {
    QPointF point;
    std::optional<double> lower;
    std::optional<double> upper;
    const analysis::HillRow* row;
};

// The rows of one order drawn: ordered by x, in their band, dashed from the
// last point that is not extrapolated (or from the first), the observed row
// marked and named by observedName.
template <typename ObservedName>
PlotSeries hillSeries(std::vector<HillPoint> drawn, const QString& name, ObservedName observedName)
{
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](const HillPoint& a, const HillPoint& b) { return a.point.x() < b.point.x(); });
    PlotSeries series;
    series.name = name;
    for (const HillPoint& point : drawn) {
        const analysis::HillRow& row = *point.row;
        series.points.push_back(point.point);
        if (point.lower && point.upper) {
            series.bandLower.emplace_back(point.point.x(), *point.lower);
            series.bandUpper.emplace_back(point.point.x(), *point.upper);
        }
        if (row.Method == analysis::CurveMethod::Extrapolated && !series.dashedFrom)
            series.dashedFrom =
                series.points.size() > 1 ? series.points[series.points.size() - 2].x() : point.point.x();
        if (row.Method == analysis::CurveMethod::Observed) {
            series.markers = {point.point};
            series.markersName = observedName(row);
        }
    }
    return series;
}

// Gives several curves their looks by their groups, as samplesCurveChart does;
// one curve alone names its observed point and its band itself.
void tellCurvesApart(ChartData& chart, std::span<const QString> groups)
{
    if (chart.series.size() > 1)
        tellApart(chart.series, groups);
}

QString bootstrapBandName()
{
    return QStringLiteral("95% band (bootstrap)");
}

} // namespace

ChartData diversityChart(std::span<const DiversityCurve> curves, unsigned order, DiversityAxis axis, Sampled sampled)
{
    static const char* const Names[] = {"richness", "Shannon diversity", "Simpson diversity"};
    ChartData chart;
    // Short enough for a panel a third of a page wide.
    chart.title = QStringLiteral("q = %1: %2").arg(order).arg(QLatin1String(Names[std::min(order, 2u)]));
    chart.x = axis == DiversityAxis::Size ? axisOf(sampled)
                                          : AxisSpec{QStringLiteral("Sample coverage"), false, false, false, {}, 1.0};
    chart.y = {QStringLiteral("Diversity (Hill number)"), false, false};
    chart.emptyNote = nothingSampled(sampled);
    std::vector<QString> groups;
    for (const DiversityCurve& curve : curves) {
        std::vector<HillPoint> drawn;
        for (const analysis::HillRow& row : curve.rows)
            if (row.Order == order && row.Reachable && row.Diversity)
                drawn.push_back(
                    {{axis == DiversityAxis::Size ? row.M : row.Coverage, *row.Diversity}, row.Lower, row.Upper, &row});
        PlotSeries series = hillSeries(std::move(drawn), curve.name, [sampled](const analysis::HillRow& row) {
            return QStringLiteral("observed: %1, diversity %2")
                .arg(observedSizeText(row.M, sampled))
                .arg(*row.Diversity, 0, 'f', 2);
        });
        // At levels of coverage each point is a level asked for, and marked; a
        // curve of one point is drawn as a marked point.
        if (axis == DiversityAxis::Coverage || (series.points.size() == 1 && series.markers.empty()))
            series.markers = series.points;
        // Order 0 keeps the exact curve's band, analytic up to the sample.
        if (!series.bandLower.empty())
            series.bandName = order == 0 ? QStringLiteral("95% band") : bootstrapBandName();
        chart.series.push_back(std::move(series));
        groups.push_back(curve.group);
    }
    tellCurvesApart(chart, groups);
    return chart;
}

ChartData hillCoverageChart(std::span<const DiversityCurve> curves, Sampled sampled)
{
    ChartData chart = emptyCoverageChart(sampled);
    // Beside panels of diversity, titled as they are; the axis fits the
    // data, which a band of bootstrap coverages keeps near 1.
    chart.title = QStringLiteral("Sample coverage");
    chart.y.fromZero = false;
    chart.y.atMost = 1.0;
    std::vector<QString> groups;
    for (const DiversityCurve& curve : curves) {
        std::vector<HillPoint> drawn;
        for (const analysis::HillRow& row : curve.rows)
            if (row.Order == curve.rows.front().Order && row.Reachable)
                drawn.push_back({{row.M, row.Coverage}, row.CoverageLower, row.CoverageUpper, &row});
        const QString name =
            curves.size() == 1 && curve.name.isEmpty() ? QStringLiteral("sample coverage") : curve.name;
        PlotSeries series = hillSeries(std::move(drawn), name, [sampled](const analysis::HillRow& row) {
            return QStringLiteral("observed: %1, coverage %2")
                .arg(observedSizeText(row.M, sampled))
                .arg(row.Coverage, 0, 'f', 3);
        });
        if (!series.bandLower.empty())
            series.bandName = bootstrapBandName();
        chart.series.push_back(std::move(series));
        groups.push_back(curve.group);
    }
    tellCurvesApart(chart, groups);
    return chart;
}

std::vector<ChartData> profileCharts(std::span<const ProfileCurve> curves)
{
    const struct {
        analysis::ProfileMethod method;
        const char* title;
    } kinds[] = {{analysis::ProfileMethod::Observed, "Observed profile"},
                 {analysis::ProfileMethod::Asymptotic, "Asymptotic profile"}};
    std::vector<ChartData> panels;
    for (const auto& kind : kinds) {
        ChartData chart;
        chart.title = QLatin1String(kind.title);
        chart.x = {QStringLiteral("Order q"), false};
        chart.y = {QStringLiteral("Diversity (Hill number)"), false, false};
        chart.emptyNote = QStringLiteral("No profile: nothing to draw.");
        std::vector<QString> groups;
        for (const ProfileCurve& curve : curves) {
            PlotSeries series;
            series.name = curves.size() == 1 && curve.name.isEmpty() ? QStringLiteral("diversity profile") : curve.name;
            std::vector<const analysis::ProfileRow*> rows;
            for (const analysis::ProfileRow& row : curve.rows)
                if (row.Method == kind.method && row.Diversity)
                    rows.push_back(&row);
            std::stable_sort(
                rows.begin(), rows.end(),
                [](const analysis::ProfileRow* a, const analysis::ProfileRow* b) { return a->Order < b->Order; });
            for (const analysis::ProfileRow* row : rows) {
                const QPointF point(row->Order, *row->Diversity);
                series.points.push_back(point);
                if (row->Lower && row->Upper) {
                    series.bandLower.emplace_back(row->Order, *row->Lower);
                    series.bandUpper.emplace_back(row->Order, *row->Upper);
                }
                // The orders of richness, Shannon and Simpson diversity.
                if (row->Order == 0.0 || row->Order == 1.0 || row->Order == 2.0)
                    series.markers.push_back(point);
            }
            if (!series.bandLower.empty())
                series.bandName = bootstrapBandName();
            chart.series.push_back(std::move(series));
            groups.push_back(curve.group);
        }
        tellCurvesApart(chart, groups);
        panels.push_back(std::move(chart));
    }
    return panels;
}

namespace {

// About MaxDrawnPoints evenly spaced points up to size, and size itself.
std::vector<std::uint64_t> pointsToDraw(std::uint64_t size)
{
    analysis::PointSpec points;
    points.Type = analysis::PointSpec::Kind::Every;
    points.Number = (size + MaxDrawnPoints - 1) / MaxDrawnPoints;
    return analysis::ExpandPoints(points, size, size);
}

} // namespace

std::vector<analysis::CurveRow> classicalCurveToDraw(std::span<const std::uint64_t> counts)
{
    const std::uint64_t isolates = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    if (isolates == 0)
        return {};
    // No point lies past the list: no extrapolation band, and no bootstrap
    // samples for one.
    const analysis::ExactOptions noBootstrap{analysis::Variance::Unconditional, 0, 0};
    return analysis::ExactCurve(counts, pointsToDraw(isolates), noBootstrap);
}

std::vector<analysis::CurveRow> classicalCurveToDraw(const engine::TypeTable& listAsRead)
{
    std::vector<std::uint64_t> counts;
    counts.reserve(listAsRead.size());
    for (const engine::TypeEntry& type : listAsRead)
        counts.push_back(type.Remaining);
    return classicalCurveToDraw(counts);
}

std::vector<analysis::CurveRow> incidenceCurveToDraw(const analysis::IncidenceData& data)
{
    // As for the classical curve: nothing past T, so no bootstrap.
    const analysis::IncidenceCurveOptions noBootstrap{analysis::Variance::Unconditional, 0, 0};
    return analysis::IncidenceCurve(data, pointsToDraw(data.Units), noBootstrap);
}

} // namespace moskelt::plot
