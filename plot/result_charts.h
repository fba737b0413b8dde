// The charts Moskelt draws, as chart data: the result lines' curve, and the
// charts shown while there is nothing to draw. The Curve window and
// moskelt-curve's pictures both take them from here.
#pragma once

#include "plot/chart_data.h"

#include "engine/result_line.h"

#include <span>

namespace moskelt::plot {

// The chart of the result lines: types found against isolates drawn, the last
// line marked as the observed total. No lines give an empty chart that says
// there is nothing to draw yet.
ChartData resultCurveChart(std::span<const ResultLine> lines);

// The empty chart shown while a calculation runs, so that no earlier curve is
// taken for the coming one.
ChartData calculatingChart();

} // namespace moskelt::plot
