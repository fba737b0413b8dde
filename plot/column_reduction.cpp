// First, lowest, highest and last point per pixel column.
#include "plot/column_reduction.h"

#include <algorithm>
#include <cmath>

namespace moskelt::plot {

namespace {

// The points of one column, by their place in the line.
struct ColumnRun {
    std::size_t first;
    std::size_t lowest;
    std::size_t highest;
    std::size_t last;
};

void appendRun(std::vector<QPointF>& kept, std::span<const QPointF> points, const ColumnRun& run)
{
    std::size_t indices[] = {run.first, run.lowest, run.highest, run.last};
    std::sort(std::begin(indices), std::end(indices));
    const std::size_t* const end = std::unique(std::begin(indices), std::end(indices));
    for (const std::size_t* index = std::begin(indices); index != end; ++index)
        kept.push_back(points[*index]);
}

} // namespace

std::vector<QPointF> reduceToColumns(std::span<const QPointF> points, double xFrom, double xTo, int columns)
{
    if (columns <= 0 || points.size() <= 4 * static_cast<std::size_t>(columns))
        return {points.begin(), points.end()};

    const double width = xTo - xFrom;
    const double lastColumn = columns - 1;
    const auto columnOf = [&](double x) {
        // A range of one x (or none) puts every point in the first column.
        const double column = width > 0 ? std::floor((x - xFrom) / width * columns) : 0.0;
        return static_cast<int>(std::clamp(column, 0.0, lastColumn));
    };

    std::vector<QPointF> kept;
    kept.reserve(4 * static_cast<std::size_t>(columns));
    ColumnRun run{0, 0, 0, 0};
    int column = columnOf(points[0].x());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const int next = columnOf(points[i].x());
        if (next != column) {
            appendRun(kept, points, run);
            run = {i, i, i, i};
            column = next;
            continue;
        }
        run.last = i;
        if (points[i].y() < points[run.lowest].y())
            run.lowest = i;
        if (points[i].y() > points[run.highest].y())
            run.highest = i;
    }
    appendRun(kept, points, run);
    return kept;
}

} // namespace moskelt::plot
