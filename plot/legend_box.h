// The legend: one entry per named part of a chart, each with a key that
// shows the part as drawn (the band's tint, the line, solid or dashed, and
// the point's shape), laid out in rows. A chart shows it inside its plot
// area; a picture of several panels shows one under them all.
#pragma once

#include "plot/chart_data.h"
#include "plot/series_looks.h"

#include <QFont>
#include <QGraphicsItem>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace moskelt::plot {

struct LegendEntry {
    QString name;
    QColor color;
    bool band = false;
    bool line = false;
    bool dashed = false;
    qreal lineWidth = 1; // as a share of the chart's line width
    std::optional<PointShape> shape;
    bool hollow = false;
};

// The entries of the chart's series, in their order: for each, its band's
// own entry, its line's and its marked points'. A band or points without a
// name of their own show in the line's key.
std::vector<LegendEntry> legendEntriesOf(const ChartData& data);

// The entries of several charts, each name once, in the order first met;
// then, when some curve is extrapolated, what its solid and dashed parts
// mean.
std::vector<LegendEntry> legendEntriesOf(std::span<const ChartData> charts);

// A name as a legend shows it: control characters, which a picture could
// not show and XML cannot hold, are written as the messages write them.
QString visibleName(const QString& name);

class LegendBox : public QGraphicsItem {
public:
    struct Style {
        QFont font;
        qreal lineWidth = 2;
        qreal shapeSize = 10;
        bool framed = true; // a white box with a grey border, over the data
    };

    LegendBox(std::vector<LegendEntry> entries, Style style, QGraphicsItem* parent = nullptr);

    // Places the entries in rows no wider than width, as many to a row as
    // fit; with oneToARow, each on its own row.
    void arrange(qreal width, bool oneToARow);

    QSizeF size() const { return size_; }
    QStringList names() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    qreal keyWidth() const;
    qreal entryWidth(const LegendEntry& entry) const;
    void paintKey(QPainter& painter, const LegendEntry& entry, const QRectF& key) const;

    std::vector<LegendEntry> entries_;
    Style style_;
    std::vector<QPointF> places_; // of each entry's key, top left
    QSizeF size_;
};

} // namespace moskelt::plot
