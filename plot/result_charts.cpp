// The result lines' curve as chart data.
#include "plot/result_charts.h"

namespace moskelt::plot {

namespace {

ChartData emptyCurveChart(const QString& note)
{
    ChartData chart;
    chart.x = {QStringLiteral("Isolates drawn"), true};
    chart.y = {QStringLiteral("Types found"), true};
    chart.emptyNote = note;
    return chart;
}

} // namespace

ChartData resultCurveChart(std::span<const ResultLine> lines)
{
    ChartData chart =
        emptyCurveChart(QStringLiteral("Nothing to draw yet: type a list and press Calculate."));
    if (lines.empty())
        return chart;
    PlotSeries drawn;
    drawn.name = QStringLiteral("type chosen first (this program's draw)");
    drawn.points.reserve(lines.size());
    for (const ResultLine& line : lines)
        drawn.points.emplace_back(static_cast<double>(line.Draw), static_cast<double>(line.Value));
    const ResultLine& total = lines.back();
    drawn.markers = {drawn.points.back()};
    drawn.markersName = QStringLiteral("observed total: %1 isolates, %2 types").arg(total.Draw).arg(total.Value);
    chart.series.push_back(std::move(drawn));
    return chart;
}

ChartData calculatingChart()
{
    return emptyCurveChart(QStringLiteral("Calculating..."));
}

} // namespace moskelt::plot
