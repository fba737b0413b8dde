// The result box's curve as chart data.
#include "ui/curve_chart_data.h"

namespace {

moskelt::plot::ChartData emptyCurveChart(const QString& note)
{
    moskelt::plot::ChartData chart;
    chart.x = {QStringLiteral("Isolates drawn"), true};
    chart.y = {QStringLiteral("Types found"), true};
    chart.emptyNote = note;
    return chart;
}

} // namespace

moskelt::plot::ChartData resultCurveChart(std::span<const moskelt::ResultLine> lines)
{
    moskelt::plot::ChartData chart =
        emptyCurveChart(QStringLiteral("Nothing to draw yet: type a list and press Calculate."));
    if (lines.empty())
        return chart;
    moskelt::plot::PlotSeries drawn;
    drawn.name = QStringLiteral("type chosen first (this program's draw)");
    drawn.points.reserve(lines.size());
    for (const moskelt::ResultLine& line : lines)
        drawn.points.emplace_back(static_cast<double>(line.Draw), static_cast<double>(line.Value));
    const moskelt::ResultLine& total = lines.back();
    drawn.markers = {drawn.points.back()};
    drawn.markersName = QStringLiteral("observed total: %1 isolates, %2 types").arg(total.Draw).arg(total.Value);
    chart.series.push_back(std::move(drawn));
    return chart;
}

moskelt::plot::ChartData calculatingChart()
{
    return emptyCurveChart(QStringLiteral("Calculating..."));
}
