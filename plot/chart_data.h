// The plain data one chart is built from: curves with their bands, dashed
// parts and marked points, and the titles of the axes.
#pragma once

#include <QPointF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

namespace moskelt::plot {

// One curve. Its points are ordered by x.
struct PlotSeries {
    QString name; // its legend entry
    std::vector<QPointF> points;
    // The line is dashed from this x on (an extrapolated part); from the
    // first point on, it is dashed throughout. Nothing: solid throughout.
    std::optional<double> dashedFrom;
    // A shaded band around the line, both edges ordered by x; empty: none.
    std::vector<QPointF> bandLower;
    std::vector<QPointF> bandUpper;
    QString bandName; // empty: the band has no legend entry of its own
    // Points marked on the curve, such as the observed total.
    std::vector<QPointF> markers;
    QString markersName;
    // The colour and shape taken from the palette (series_looks.h); nothing:
    // the one of the series' place in the chart. Curves of one group share one.
    std::optional<std::size_t> look;
    // One of many curves drawn alike: a thin line that lets the others show.
    bool faint = false;
};

struct AxisSpec {
    QString title;
    // Whole numbers only (draws, types); otherwise fractions such as coverage.
    bool integral = true;
    // The axis starts at 0; otherwise it fits the data, as a diversity or a
    // coverage axis may.
    bool fromZero = true;
    // Powers of ten, for sizes that span several (sequencing depths). Points
    // at 0 or below are left out.
    bool logarithmic = false;
    // The axis reaches at least this value, so that panels compared side by
    // side share their scale; nothing: as far as the data.
    std::optional<double> reaches = {};
    // The axis ends here at the latest, as a coverage ends at 1 however
    // close to it the data come; nothing: where its steps end.
    std::optional<double> atMost = {};
};

struct ChartData {
    QString title; // empty: none
    AxisSpec x;
    AxisSpec y;
    // Drawn in this order, each in the next colour of the palette.
    std::vector<PlotSeries> series;
    // Shown in the middle of the chart when no series has a point.
    QString emptyNote;
};

// Whether some series has something to draw.
inline bool hasPoints(const ChartData& data)
{
    for (const PlotSeries& series : data.series)
        if (!series.points.empty() || !series.markers.empty())
            return true;
    return false;
}

} // namespace moskelt::plot
