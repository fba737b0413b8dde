// Pictures of a chart as files: SVG, PNG and PDF, drawn by the same chart
// that a window shows.
#pragma once

#include "plot/chart_data.h"
#include "plot/picture_format.h"

#include <QByteArray>
#include <QSize>

#include <span>

namespace moskelt::plot {

// The size a picture has when nobody asks for another, in pixels.
inline constexpr QSize DefaultPictureSize{800, 600};

// The bytes of a picture of the chart, size in pixels (at 96 dots per inch for
// the PDF's page). Needs a QApplication, since the chart is a graphics widget.
QByteArray renderPicture(const ChartData& data, PictureFormat format, QSize size = DefaultPictureSize);

// The charts side by side in one picture, each a panel of panelSize: the
// picture grows in width with every panel.
QByteArray renderPanels(std::span<const ChartData> panels, PictureFormat format,
                        QSize panelSize = DefaultPictureSize);

} // namespace moskelt::plot
