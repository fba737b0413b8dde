// One chart built from plain series data: lines (solid, dashed or both),
// shaded bands, marked points, a legend and titled axes. The same chart is
// shown in a window and rendered to pictures.
#pragma once

#include "plot/chart_data.h"

#include <QChart>

#include <vector>

class QGraphicsSimpleTextItem;
class QValueAxis;
class QXYSeries;

namespace moskelt::plot {

class CurveChart : public QChart {
    Q_OBJECT

public:
    explicit CurveChart(ChartData data, QGraphicsItem* parent = nullptr);

    const ChartData& data() const { return data_; }

    // Thins every line to a few points per pixel column of the plot area as
    // it is now. Runs by itself whenever the plot area changes size.
    void fitToPlotArea();

    // The note shown while there is nothing to draw.
    QGraphicsSimpleTextItem* emptyNote() const { return emptyNote_; }

private:
    // A line as drawn, with every point it stands for.
    struct DrawnLine {
        QXYSeries* series;
        std::vector<QPointF> points;
    };

    void setUpLegend();
    void setUpAxes();
    void addSeries(const PlotSeries& series, const QColor& color);
    void addBand(const PlotSeries& series, const QColor& color);
    void addLine(const PlotSeries& series, const QColor& color);
    void addMarkers(const PlotSeries& series, const QColor& color);
    QXYSeries* addLinePart(const QString& name, std::vector<QPointF> points, const QPen& pen);
    void attach(QAbstractSeries* series, bool inLegend);
    void placeEmptyNote();
    void placeLegend();

    ChartData data_;
    QValueAxis* xAxis_ = nullptr;
    QValueAxis* yAxis_ = nullptr;
    std::vector<DrawnLine> lines_;
    bool hasLegendEntries_ = false;
    QGraphicsSimpleTextItem* emptyNote_ = nullptr;
};

} // namespace moskelt::plot
