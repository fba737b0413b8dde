// The twelve colours and shapes, in the order curves take them.
#include "plot/series_looks.h"

#include <QtMath>

#include <array>

namespace moskelt::plot {

namespace {

// The Okabe-Ito colours without yellow, which barely shows on white, then
// five of Paul Tol's muted scheme. Neighbours differ in lightness, so that in
// grey print the first few stay apart; the shapes carry the rest.
constexpr std::array<QRgb, DistinctLooks> Colors{
    0x0072B2, // blue
    0xD55E00, // vermillion
    0x009E73, // bluish green
    0xCC79A7, // reddish purple
    0x000000, // black
    0xE69F00, // orange
    0x56B4E9, // sky blue
    0x882255, // wine
    0x999933, // olive
    0x332288, // indigo
    0xCC6677, // rose
    0x44AA99, // teal
};

constexpr std::array<PointShape, 6> Shapes{PointShape::Circle,  PointShape::Square,   PointShape::Triangle,
                                           PointShape::Diamond, PointShape::Pentagon, PointShape::Star};

// The corners of a regular polygon (or a star, every second corner inner),
// the first at the top.
QPainterPath polygonPath(int corners, qreal outer, qreal inner)
{
    QPolygonF polygon;
    for (int i = 0; i < corners; ++i) {
        const qreal angle = -M_PI / 2 + 2 * M_PI * i / corners;
        const qreal radius = i % 2 == 1 ? inner : outer;
        polygon << QPointF(radius * std::cos(angle), radius * std::sin(angle));
    }
    QPainterPath path;
    path.addPolygon(polygon);
    path.closeSubpath();
    return path;
}

} // namespace

SeriesLook seriesLook(std::size_t index)
{
    const std::size_t place = index % DistinctLooks;
    // Six shapes filled, then the same six as outlines.
    return {QColor::fromRgb(Colors[place]), Shapes[place % Shapes.size()], place >= Shapes.size()};
}

QColor seriesColor(std::size_t index)
{
    return seriesLook(index).color;
}

QPainterPath shapePath(PointShape shape, qreal size)
{
    const qreal half = size / 2;
    QPainterPath path;
    switch (shape) {
    case PointShape::Circle: path.addEllipse(QPointF(0, 0), half, half); return path;
    case PointShape::Square: path.addRect(QRectF(-half * 0.85, -half * 0.85, size * 0.85, size * 0.85)); return path;
    case PointShape::Triangle: return polygonPath(3, half * 1.15, half * 1.15).translated(0, half * 0.2);
    case PointShape::Diamond: return polygonPath(4, half * 1.1, half * 1.1);
    case PointShape::Pentagon: return polygonPath(5, half * 1.05, half * 1.05);
    case PointShape::Star: return polygonPath(10, half * 1.2, half * 0.5);
    }
    return path;
}

} // namespace moskelt::plot
