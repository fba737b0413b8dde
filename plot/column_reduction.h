// Thins a long line to what a screen or picture can show: a few points per
// pixel column, so that 65535 draws cost no more to draw than a thousand.
#pragma once

#include <QPointF>

#include <span>
#include <vector>

namespace moskelt::plot {

// Keeps, of the points (ordered by x) that fall into each of `columns` equal
// columns between xFrom and xTo, the first, the lowest, the highest and the
// last, in their order along the line. A line through the kept points covers
// the same pixels as one through all of them: inside a column the lowest and
// highest span what the others would, and the first and last join the
// neighbouring columns where the full line does. Points outside the range
// count to the nearest column. A line of no more than four points per column
// is returned whole.
std::vector<QPointF> reduceToColumns(std::span<const QPointF> points, double xFrom, double xTo, int columns);

} // namespace moskelt::plot
