// How curves are told apart: a colour and a point shape for each place in a
// chart, chosen to read on white, in grey print and with any common kind of
// colour blindness.
#pragma once

#include <QColor>
#include <QPainterPath>

#include <cstddef>

namespace moskelt::plot {

// The curves one chart tells apart by colour and shape; past these, a chart
// of many samples draws them alike (see result_charts.h).
inline constexpr std::size_t DistinctLooks = 12;

enum class PointShape { Circle, Square, Triangle, Diamond, Pentagon, Star };

struct SeriesLook {
    QColor color;
    PointShape shape = PointShape::Circle;
    bool hollow = false; // the shape drawn as an outline
};

// The look at this place in a chart; after DistinctLooks they repeat.
SeriesLook seriesLook(std::size_t index);
QColor seriesColor(std::size_t index);

// The outline of a shape of this width, centred on the origin: the legend
// draws the same shapes as the chart's marked points.
QPainterPath shapePath(PointShape shape, qreal size);

} // namespace moskelt::plot
