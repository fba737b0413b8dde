// The colours curves are drawn in: the Okabe-Ito palette, which readers with
// any common kind of colour blindness can tell apart.
#pragma once

#include <QColor>

#include <cstddef>

namespace moskelt::plot {

// The colour of the series at this place in a chart; after the eighth the
// colours repeat.
QColor seriesColor(std::size_t index);

} // namespace moskelt::plot
