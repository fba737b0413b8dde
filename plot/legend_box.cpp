// Building the legend's entries from the charts and drawing them.
#include "plot/legend_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace moskelt::plot {

namespace {

// How a faint curve's line compares with a curve's.
constexpr qreal FaintShare = 0.5;
constexpr int BandAlpha = 64;

QString hexOf(char16_t code, int digits)
{
    return QString::number(code, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

QString visibleName(const QString& name)
{
    QString visible;
    visible.reserve(name.size());
    for (const QChar c : name) {
        const char16_t code = c.unicode();
        if (code == u'\t')
            visible += QLatin1String("\\t");
        else if (code == u'\n')
            visible += QLatin1String("\\n");
        else if (code == u'\r')
            visible += QLatin1String("\\r");
        else if (code == 0)
            visible += QLatin1String("\\0");
        else if (code < 0x20 || code == 0x7F)
            visible += QLatin1String("\\x") + hexOf(code, 2);
        else if (code >= 0x80 && code <= 0x9F)
            visible += QLatin1String("\\u") + hexOf(code, 4);
        else
            visible += c;
    }
    return visible;
}

std::vector<LegendEntry> legendEntriesOf(const ChartData& data)
{
    std::vector<LegendEntry> entries;
    for (std::size_t i = 0; i < data.series.size(); ++i) {
        const PlotSeries& series = data.series[i];
        const SeriesLook look = seriesLook(series.look.value_or(i));
        const bool hasBand = !series.bandLower.empty() && !series.bandUpper.empty();
        LegendEntry base;
        base.color = look.color;
        if (hasBand && !series.bandName.isEmpty()) {
            LegendEntry band = base;
            band.name = series.bandName;
            band.band = true;
            entries.push_back(band);
        }
        if (!series.name.isEmpty() && !series.points.empty()) {
            LegendEntry line = base;
            line.name = series.name;
            line.line = true;
            line.dashed = series.dashedFrom && *series.dashedFrom <= series.points.front().x();
            line.lineWidth = series.faint ? FaintShare : 1;
            line.band = hasBand && series.bandName.isEmpty();
            if (!series.markers.empty() && series.markersName.isEmpty()) {
                line.shape = look.shape;
                line.hollow = look.hollow;
            }
            entries.push_back(line);
        }
        if (!series.markers.empty() && !series.markersName.isEmpty()) {
            LegendEntry points = base;
            points.name = series.markersName;
            points.shape = look.shape;
            points.hollow = look.hollow;
            entries.push_back(points);
        }
    }
    return entries;
}

std::vector<LegendEntry> legendEntriesOf(std::span<const ChartData> charts)
{
    std::vector<LegendEntry> entries;
    bool extrapolated = false; // some curve turns from solid to dashed (a faint one stays solid)
    for (const ChartData& chart : charts) {
        for (LegendEntry& entry : legendEntriesOf(chart))
            if (std::none_of(entries.begin(), entries.end(),
                             [&entry](const LegendEntry& seen) { return seen.name == entry.name; }))
                entries.push_back(std::move(entry));
        for (const PlotSeries& series : chart.series)
            extrapolated =
                extrapolated
                || (!series.faint && series.dashedFrom && !series.points.empty()
                    && *series.dashedFrom > series.points.front().x() && *series.dashedFrom < series.points.back().x());
    }
    // What solid and dashed mean, once for every curve.
    if (extrapolated) {
        LegendEntry solid;
        solid.name = QStringLiteral("interpolated");
        solid.color = QColor(0x40, 0x40, 0x40);
        solid.line = true;
        LegendEntry dashed = solid;
        dashed.name = QStringLiteral("extrapolated");
        dashed.dashed = true;
        entries.push_back(solid);
        entries.push_back(dashed);
    }
    return entries;
}

LegendBox::LegendBox(std::vector<LegendEntry> entries, Style style, QGraphicsItem* parent)
    : QGraphicsItem(parent), entries_(std::move(entries)), style_(std::move(style))
{
    arrange(0, true);
}

qreal LegendBox::keyWidth() const
{
    return 2.4 * QFontMetricsF(style_.font).height();
}

qreal LegendBox::entryWidth(const LegendEntry& entry) const
{
    const QFontMetricsF metrics(style_.font);
    return keyWidth() + metrics.height() * 0.4 + metrics.horizontalAdvance(visibleName(entry.name));
}

void LegendBox::arrange(qreal width, bool oneToARow)
{
    prepareGeometryChange();
    const QFontMetricsF metrics(style_.font);
    const qreal padding = style_.framed ? metrics.height() * 0.4 : 0;
    const qreal rowHeight = metrics.height() * 1.15;
    const qreal gap = metrics.height(); // between entries of a row
    places_.clear();
    qreal x = padding;
    qreal y = padding;
    qreal widest = 0;
    for (const LegendEntry& entry : entries_) {
        const qreal entryEnd = x + entryWidth(entry);
        if (x > padding && (oneToARow || entryEnd + padding > width)) {
            x = padding;
            y += rowHeight;
        }
        places_.emplace_back(x, y);
        x += entryWidth(entry);
        widest = std::max(widest, x);
        x += gap;
    }
    size_ = entries_.empty() ? QSizeF() : QSizeF(widest + padding, y + rowHeight + padding);
}

QStringList LegendBox::names() const
{
    QStringList names;
    for (const LegendEntry& entry : entries_)
        names << entry.name;
    return names;
}

QRectF LegendBox::boundingRect() const
{
    return QRectF(QPointF(0, 0), size_);
}

void LegendBox::paintKey(QPainter& painter, const LegendEntry& entry, const QRectF& key) const
{
    const QPointF middle = key.center();
    if (entry.band) {
        QColor tint = entry.color;
        tint.setAlpha(BandAlpha);
        painter.fillRect(key.adjusted(0, key.height() * 0.1, 0, -key.height() * 0.1), tint);
    }
    if (entry.line) {
        QPen pen(entry.color, style_.lineWidth * entry.lineWidth);
        pen.setCapStyle(Qt::FlatCap);
        if (entry.dashed)
            pen.setStyle(Qt::DashLine);
        painter.setPen(pen);
        painter.drawLine(QPointF(key.left(), middle.y()), QPointF(key.right(), middle.y()));
    }
    if (entry.shape) {
        const QPainterPath shape = shapePath(*entry.shape, style_.shapeSize).translated(middle);
        painter.setPen(QPen(entry.hollow ? entry.color : QColor(Qt::white), style_.lineWidth * 0.6));
        painter.setBrush(entry.hollow ? QColor(Qt::white) : entry.color);
        painter.drawPath(shape);
        painter.setBrush(Qt::NoBrush);
    }
}

void LegendBox::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (entries_.empty())
        return;
    painter->save();
    if (style_.framed) {
        painter->setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
        painter->setBrush(QColor(255, 255, 255, 224));
        painter->drawRect(boundingRect());
    }
    const QFontMetricsF metrics(style_.font);
    const qreal height = metrics.height();
    painter->setFont(style_.font);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QRectF key(places_[i], QSizeF(keyWidth(), height));
        paintKey(*painter, entries_[i], key);
        painter->setPen(Qt::black);
        const QRectF text(key.right() + height * 0.4, key.top(), entryWidth(entries_[i]) - keyWidth(), height);
        painter->drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, visibleName(entries_[i].name));
    }
    painter->restore();
}

} // namespace moskelt::plot
