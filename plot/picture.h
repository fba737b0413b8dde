// Pictures of charts as files: SVG, PNG and PDF, drawn by the same chart
// that a window shows, sized in millimetres for a printed page.
#pragma once

#include "plot/chart_data.h"
#include "plot/picture_format.h"

#include <QByteArray>
#include <QSize>
#include <QSizeF>

#include <span>

namespace moskelt::plot {

// The size of a figure and its text. Text sizes are in points at the
// figure's printed size; the smallest (tick labels) is 7.5 points at a text
// scale of 1, as a journal asks for at least 7.
struct FigureSpec {
    double widthMillimetres = 180; // a two-column page
    // 0: as tall as the panels need to be near square (at most two thirds of
    // the width each), and the legend under them.
    double heightMillimetres = 0;
    int dotsPerInch = 300; // of a PNG; SVG and PDF are drawn as lines and text
    double textScale = 1;
    // Panels to a row; 0: up to three side by side, more in a near square grid.
    int columns = 0;
    // Size axes (isolates, reads, units drawn) in powers of ten, for
    // sequencing depths; a coverage axis stays as it is.
    bool logarithmicSize = false;
};

// Scene units to a point: text sizes in whole units come in half points.
inline constexpr int UnitsPerPoint = 2;

// The figure's layout: where each panel and the shared legend go, in scene
// units, and the whole size.
struct FigureLayout {
    int columns = 1;
    int rows = 1;
    QSizeF panel;
    QSizeF whole;
    qreal legendTop = 0; // the legend's top; its height is whole.height() - legendTop
};

// The panels of a figure, side by side (or in a grid), with one legend
// under them all that names each sample, order or part once. The bytes of
// the picture in the format asked for. Needs a QApplication, since a chart
// is a graphics widget.
QByteArray renderFigure(std::span<const ChartData> panels, PictureFormat format, const FigureSpec& spec = {});
QByteArray renderFigure(const ChartData& chart, PictureFormat format, const FigureSpec& spec = {});

// The size of the figure's picture: millimetres for SVG and PDF, pixels at
// its resolution for PNG.
QSizeF figureMillimetres(std::span<const ChartData> panels, const FigureSpec& spec = {});
// The size of each of its panels in millimetres: what a height given leaves
// them beside the legend.
QSizeF panelMillimetres(std::span<const ChartData> panels, const FigureSpec& spec = {});
QSize figurePixels(std::span<const ChartData> panels, const FigureSpec& spec = {});

// The bytes of a picture of the chart as a screen shows it, size in pixels
// (at 96 dots per inch for the PDF's page), its legend inside the plot area.
QByteArray renderPicture(const ChartData& data, PictureFormat format, QSize size);

} // namespace moskelt::plot
