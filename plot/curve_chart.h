// One chart built from plain series data: lines (solid, dashed or both),
// shaded bands, marked points, a legend and titled axes. The same chart is
// shown in a window and rendered to pictures.
#pragma once

#include "plot/chart_data.h"

#include <QChart>

#include <vector>

class QAbstractAxis;
class QGraphicsSimpleTextItem;
class QXYSeries;

namespace moskelt::plot {

class FaintLinesItem;
class LegendBox;

// Sizes of the chart's parts, in the units of the scene it is laid out in.
struct ChartStyle {
    // Text sizes in scene units; 0: the application's fonts (on a screen).
    int titleSize = 0;
    int textSize = 0; // axis titles, the legend, the note
    int tickSize = 0; // tick labels, the smallest text
    qreal lineWidth = 2;
    qreal markerSize = 10;
    // Steps of a value axis at most: fewer on a narrow panel, so that each
    // tick label has room.
    int maxSteps = 10;
    // The room around the plot; negative: Qt's own.
    qreal margin = -1;
    // A legend inside the plot area; without, a picture of panels draws one
    // for them all.
    bool legendInside = true;
};

class CurveChart : public QChart {
    Q_OBJECT

public:
    explicit CurveChart(ChartData data, ChartStyle style = {}, QGraphicsItem* parent = nullptr);

    const ChartData& data() const { return data_; }
    const ChartStyle& style() const { return style_; }

    // Thins every line to a few points per pixel column of the plot area as
    // it is now. Runs by itself whenever the plot area changes size.
    void fitToPlotArea();

    // The note shown while there is nothing to draw.
    QGraphicsSimpleTextItem* emptyNote() const { return emptyNote_; }

    // The legend inside the plot area (nothing when it has no entry or the
    // style puts none there) and the names it shows.
    LegendBox* legendBox() const { return legendBox_; }
    QStringList legendNames() const;

    // The axes as drawn; the x axis is a QLogValueAxis for a logarithmic one.
    QAbstractAxis* xAxis() const { return xAxis_; }
    QAbstractAxis* yAxis() const { return yAxis_; }

private:
    // A line as drawn, with every point it stands for.
    struct DrawnLine {
        QXYSeries* series;
        std::vector<QPointF> points;
    };

    void setUpFonts();
    void setUpAxes();
    std::size_t lookOf(std::size_t place) const;
    void addBand(const PlotSeries& series, const QColor& color);
    void addLine(const PlotSeries& series, const QColor& color);
    void addMarkers(const PlotSeries& series, std::size_t look);
    QXYSeries* addLinePart(const QString& name, std::vector<QPointF> points, const QPen& pen);
    void placeFaintLines();
    QPointF positionOf(const QPointF& value) const;
    void attach(QAbstractSeries* series);
    std::vector<QPointF> drawable(const std::vector<QPointF>& points) const;
    void placeEmptyNote();
    void placeLegend();

    ChartData data_;
    ChartStyle style_;
    QAbstractAxis* xAxis_ = nullptr;
    QAbstractAxis* yAxis_ = nullptr;
    double xFrom_ = 0;
    double xTo_ = 1;
    std::vector<DrawnLine> lines_;
    // Faint lines, which may be thousands, are drawn by one item of the
    // chart's own rather than a series each: Qt Charts' cost grows with the
    // number of series faster than with their points.
    struct FaintLine {
        std::vector<QPointF> points;
        QPen pen;
    };
    std::vector<FaintLine> faintLines_;
    FaintLinesItem* faintItem_ = nullptr;
    QGraphicsSimpleTextItem* emptyNote_ = nullptr;
    LegendBox* legendBox_ = nullptr;
};

} // namespace moskelt::plot
