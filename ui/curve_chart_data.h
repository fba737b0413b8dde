// What the Curve window draws: the result box's curve as chart data, and the
// charts shown while there is nothing to draw.
#pragma once

#include "plot/chart_data.h"

#include "engine/result_line.h"

#include <span>

// The chart of the result lines: types found against isolates drawn, the last
// line marked as the observed total. No lines give an empty chart that says
// there is nothing to draw yet.
moskelt::plot::ChartData resultCurveChart(std::span<const moskelt::ResultLine> lines);

// The empty chart shown while a calculation runs, so that no earlier curve is
// taken for the coming one.
moskelt::plot::ChartData calculatingChart();
