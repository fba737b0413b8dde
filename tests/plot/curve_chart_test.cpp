// Tests of the chart built from series data, and of its pictures: what each
// part of a series becomes, how long lines are thinned, that SVG, PNG and
// PDF pictures are valid files that show the chart, and that a figure is
// sized for a printed page.
#include "tests/plot/picture_checks.h"

#include "plot/curve_chart.h"
#include "plot/series_looks.h"
#include "plot/legend_box.h"
#include "plot/picture.h"
#include "plot/result_charts.h"

#include <QApplication>
#include <QAreaSeries>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QLogValueAxis>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <limits>

using namespace moskelt::plot;

Q_DECLARE_METATYPE(PictureFormat)
Q_DECLARE_METATYPE(FigureSpec)
Q_DECLARE_METATYPE(AxisSpec)

namespace {

// Two curves with every part a series can have: the first solid with its end
// marked, the second with a band and dashed from x = 30 on.
ChartData twoCurves(int points = 80)
{
    ChartData data;
    data.x = {QStringLiteral("Isolates drawn"), true};
    data.y = {QStringLiteral("Types found"), true};
    data.emptyNote = QStringLiteral("Nothing to draw yet");
    PlotSeries drawn;
    drawn.name = QStringLiteral("drawn");
    for (int i = 1; i <= 55; ++i)
        drawn.points.emplace_back(i, std::min(4, 1 + i / 8));
    drawn.markers = {drawn.points.back()};
    drawn.markersName = QStringLiteral("observed total");
    PlotSeries expected;
    expected.name = QStringLiteral("expected");
    expected.dashedFrom = 30;
    expected.bandName = QStringLiteral("95% band");
    for (int i = 1; i <= points; ++i) {
        const double y = 4 * (1 - std::exp(-i / 10.0));
        expected.points.emplace_back(i, y);
        expected.bandLower.emplace_back(i, 0.8 * y);
        expected.bandUpper.emplace_back(i, 1.2 * y);
    }
    data.series = {drawn, expected};
    return data;
}

QStringList legendEntries(const CurveChart& chart)
{
    return chart.legendNames();
}

// A figure's size in the units of its SVG view box.
QSize figureUnits(std::span<const ChartData> panels, const FigureSpec& spec = {})
{
    return (figureMillimetres(panels, spec) / 25.4 * 72 * UnitsPerPoint).toSize();
}

QList<QPointF> linePoints(QAbstractSeries* series)
{
    return qobject_cast<QLineSeries*>(series)->points();
}

// Lays the chart out at a size, as a window or picture would.
void layOut(QChart& chart, QSizeF size)
{
    chart.resize(size);
    chart.layout()->activate();
}

} // namespace

class CurveChartTest : public QObject {
    Q_OBJECT

private slots:
    void eachPartOfASeriesIsDrawn();
    void aLineDashedFromItsStartIsOneDashedLine();
    void pointsThatAreNoNumbersAreLeftOut();
    void emptyChartShowsItsNote_data();
    void emptyChartShowsItsNote();
    void longLinesAreThinnedToThePlotWidth();
    void picturesAreValidFiles_data();
    void picturesAreValidFiles();
    void panelsStandSideBySide();
    void figureIsSizedForAPage_data();
    void figureIsSizedForAPage();
    void smallestTextIsSevenPointsAtTheDefaultSize();
    void axesFitTheData_data();
    void axesFitTheData();
    void legendKeysShowLineShapeAndBand();
    void everySampleAndOrderHasItsSeeThroughBand();
    void twelveSamplesAreEachNamedInTheirColour();
    void manyFaintLinesAreDrawnWithoutASeriesEach();
    void emptyChartGivesAPictureWithItsNote();
    void legendNamesArePlainText();
};

void CurveChartTest::eachPartOfASeriesIsDrawn()
{
    CurveChart chart(twoCurves());
    layOut(chart, QSizeF(800, 600));
    const QList<QAbstractSeries*> series = chart.series();
    QCOMPARE(series.size(), 5);
    // Bands under every line, lines under every marked point.
    const QList<QAbstractSeries::SeriesType> types{QAbstractSeries::SeriesTypeArea, QAbstractSeries::SeriesTypeLine,
                                                   QAbstractSeries::SeriesTypeLine, QAbstractSeries::SeriesTypeLine,
                                                   QAbstractSeries::SeriesTypeScatter};
    for (qsizetype i = 0; i < series.size(); ++i)
        QCOMPARE(series[i]->type(), types[i]);

    const auto* drawn = qobject_cast<QLineSeries*>(series[1]);
    QCOMPARE(drawn->pen().color(), seriesColor(0));
    QCOMPARE(drawn->pen().style(), Qt::SolidLine);
    QCOMPARE(drawn->count(), 55);
    const auto* marked = qobject_cast<QScatterSeries*>(series[4]);
    QCOMPARE(marked->points(), QList<QPointF>{QPointF(55, 4)});
    QCOMPARE(marked->brush().color(), seriesColor(0));
    QCOMPARE(marked->markerShape(), QScatterSeries::MarkerShapeCircle);

    // The band is the second curve's colour, see-through, under its line.
    const auto* band = qobject_cast<QAreaSeries*>(series[0]);
    QCOMPARE(band->brush().color().rgb(), seriesColor(1).rgb());
    QVERIFY(band->brush().color().alpha() < 128);
    QCOMPARE(band->upperSeries()->count(), 80);
    QCOMPARE(band->lowerSeries()->at(9), QPointF(10, 0.8 * 4 * (1 - std::exp(-1.0))));

    // Solid up to x = 30, dashed from there; the two parts share that point.
    const auto* solid = qobject_cast<QLineSeries*>(series[2]);
    const auto* dashed = qobject_cast<QLineSeries*>(series[3]);
    QCOMPARE(solid->pen().color(), seriesColor(1));
    QCOMPARE(solid->pen().style(), Qt::SolidLine);
    QCOMPARE(dashed->pen().color(), seriesColor(1));
    QCOMPARE(dashed->pen().style(), Qt::DashLine);
    QCOMPARE(solid->points().last().x(), 30.0);
    QCOMPARE(dashed->points().first().x(), 30.0);
    QCOMPARE(solid->count() + dashed->count(), 81);

    // One legend entry per named part; the dashed part is the same curve.
    QCOMPARE(legendEntries(chart), (QStringList{"drawn", "observed total", "95% band", "expected"}));
    QVERIFY(chart.legendBox()->isVisible());
    QVERIFY(!chart.emptyNote()->isVisible());

    const auto* x = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
    const auto* y = qobject_cast<QValueAxis*>(chart.axes(Qt::Vertical).value(0));
    QCOMPARE(x->titleText(), QStringLiteral("Isolates drawn"));
    QCOMPARE(y->titleText(), QStringLiteral("Types found"));
    QCOMPARE(x->min(), 0.0);
    // Past the last value, so that the plot area's edge cuts no point or marker:
    // 80 draws give an axis to 90, and the band's upper edge (4.8) one to 5.
    QCOMPARE(x->max(), 90.0);
    QCOMPARE(y->max(), 5.0);
    for (QAbstractSeries* each : series)
        QCOMPARE(each->attachedAxes().size(), 2);
}

void CurveChartTest::aLineDashedFromItsStartIsOneDashedLine()
{
    ChartData data = twoCurves();
    data.series[1].dashedFrom = 1;
    data.series[1].bandLower.clear();
    CurveChart chart(data);
    layOut(chart, QSizeF(800, 600));
    const QList<QAbstractSeries*> series = chart.series();
    QCOMPARE(series.size(), 3);
    const auto* line = qobject_cast<QLineSeries*>(series[1]);
    QCOMPARE(line->pen().style(), Qt::DashLine);
    QCOMPARE(line->count(), 80);
    QCOMPARE(legendEntries(chart), (QStringList{"drawn", "observed total", "expected"}));
}

void CurveChartTest::pointsThatAreNoNumbersAreLeftOut()
{
    ChartData data;
    PlotSeries series;
    series.name = QStringLiteral("gaps");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    series.points = {{1, 1}, {2, nan}, {3, 2}, {inf, 3}, {5, 3}};
    data.series = {series};
    CurveChart chart(data);
    QCOMPARE(linePoints(chart.series().value(0)), (QList<QPointF>{{1, 1}, {3, 2}, {5, 3}}));
    const auto* x = qobject_cast<QValueAxis*>(chart.axes(Qt::Horizontal).value(0));
    QCOMPARE(x->max(), 6.0);
}

void CurveChartTest::emptyChartShowsItsNote_data()
{
    QTest::addColumn<ChartData>("data");
    ChartData none = twoCurves();
    none.series.clear();
    QTest::newRow("no series") << none;
    ChartData pointless = twoCurves();
    for (PlotSeries& series : pointless.series) {
        series.points.clear();
        series.markers.clear();
        series.bandLower.clear();
    }
    QTest::newRow("series without points") << pointless;
}

void CurveChartTest::emptyChartShowsItsNote()
{
    QFETCH(ChartData, data);
    CurveChart chart(data);
    layOut(chart, QSizeF(600, 400));
    QVERIFY(chart.series().isEmpty());
    QVERIFY(chart.emptyNote()->isVisible());
    QCOMPARE(chart.emptyNote()->text(), QStringLiteral("Nothing to draw yet"));
    // In the middle of the plot area.
    const QPointF middle = chart.emptyNote()->mapRectToParent(chart.emptyNote()->boundingRect()).center();
    QVERIFY(std::abs(middle.x() - chart.plotArea().center().x()) < 1);
    QVERIFY(std::abs(middle.y() - chart.plotArea().center().y()) < 1);
    QVERIFY(chart.legendBox() == nullptr);
    QCOMPARE(chart.axes().size(), 2);
    QCOMPARE(chart.axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Isolates drawn"));
}

void CurveChartTest::longLinesAreThinnedToThePlotWidth()
{
    // The worst result box: 65535 draws.
    ChartData data = twoCurves(65535);
    QGraphicsScene scene;
    auto* chart = new CurveChart(data);
    scene.addItem(chart);
    const auto drawnPoints = [chart] {
        double count = 0;
        for (QAbstractSeries* series : chart->series())
            if (auto* line = qobject_cast<QLineSeries*>(series))
                count += line->count();
        return count;
    };

    for (const QSizeF size : {QSizeF(800, 600), QSizeF(400, 300), QSizeF(1600, 1000)}) {
        layOut(*chart, size);
        const qreal columns = std::ceil(chart->plotArea().width());
        QVERIFY2(columns > 100 && columns < size.width(), qPrintable(QString::number(columns)));
        // The drawn line (55 points) and the solid part up to x = 30 stay
        // whole; the dashed part keeps one to four points in each column it
        // crosses, from x = 30 to 65535 on an axis to 70000.
        const double dashed = drawnPoints() - 55 - 30;
        const double crossed = std::floor(columns * (65535 - 30) / 70000.0);
        QVERIFY2(dashed <= 4 * columns && dashed >= crossed, qPrintable(QString::number(dashed)));
        // The band's edges are thinned as well.
        const auto* band = qobject_cast<QAreaSeries*>(chart->series().value(0));
        QVERIFY(band->upperSeries()->count() <= 4 * columns);
        QCOMPARE(band->upperSeries()->points().last(), data.series[1].bandUpper.back());
    }
}

void CurveChartTest::picturesAreValidFiles_data()
{
    QTest::addColumn<PictureFormat>("format");
    QTest::addColumn<QSize>("size");
    QTest::newRow("SVG") << PictureFormat::Svg << QSize(800, 600);
    QTest::newRow("PNG") << PictureFormat::Png << QSize(800, 600);
    QTest::newRow("PNG, another size") << PictureFormat::Png << QSize(640, 400);
    QTest::newRow("PDF") << PictureFormat::Pdf << QSize(800, 600);
    QTest::newRow("PDF, another size") << PictureFormat::Pdf << QSize(1000, 500);
}

void CurveChartTest::picturesAreValidFiles()
{
    QFETCH(PictureFormat, format);
    QFETCH(QSize, size);
    const QByteArray bytes = renderPicture(twoCurves(), format, size);
    QString problem;
    switch (format) {
    case PictureFormat::Svg:
        problem = svgProblem(bytes, size, {"Isolates drawn", "Types found", "observed total", "95% band", "expected"});
        break;
    case PictureFormat::Png:
        // Both curves show in their colours.
        problem = pngProblem(bytes, size, seriesColor(0), 100);
        if (problem.isEmpty())
            problem = pngProblem(bytes, size, seriesColor(1), 100);
        break;
    case PictureFormat::Pdf: problem = pdfProblem(bytes, size); break;
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void CurveChartTest::panelsStandSideBySide()
{
    ChartData second = twoCurves();
    second.series.pop_back();
    const std::vector<ChartData> panels{twoCurves(), second};
    const QImage png = QImage::fromData(renderFigure(panels, PictureFormat::Png), "PNG");
    QCOMPARE(png.size(), figurePixels(panels));
    // Two panels of 90 mm, square, over the legend: the second colour is
    // drawn in the left panel only.
    const int half = png.width() / 2;
    QVERIFY(pixelsOfColor(png.copy(0, 0, half, half), seriesColor(1)) > 0);
    QCOMPARE(pixelsOfColor(png.copy(half, 0, half, half), seriesColor(1)), 0);
    QVERIFY(pixelsOfColor(png.copy(half, 0, half, half), seriesColor(0)) > 0);
    const QString problem = svgProblem(renderFigure(panels, PictureFormat::Svg), figureUnits(panels), {"95% band"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void CurveChartTest::figureIsSizedForAPage_data()
{
    QTest::addColumn<int>("panels");
    QTest::addColumn<FigureSpec>("spec");
    QTest::addColumn<QSizeF>("millimetres"); // without the legend's height: 0
    const FigureSpec page;
    QTest::newRow("one panel: the page's width, two thirds as tall") << 1 << page << QSizeF(180, 120);
    QTest::newRow("three panels: each square") << 3 << page << QSizeF(180, 60);
    QTest::newRow("four panels: two rows of two") << 4 << page << QSizeF(180, 180);
    FigureSpec narrow;
    narrow.widthMillimetres = 85;
    narrow.heightMillimetres = 70;
    QTest::newRow("a size asked for is kept") << 3 << narrow << QSizeF(85, 70);
}

// Only the height of the legend under the panels is left to the text's
// metrics; each panel is as wide as its share of the page.
void CurveChartTest::figureIsSizedForAPage()
{
    QFETCH(int, panels);
    QFETCH(FigureSpec, spec);
    QFETCH(QSizeF, millimetres);
    const std::vector<ChartData> charts(static_cast<std::size_t>(panels), twoCurves());
    const QSizeF size = figureMillimetres(charts, spec);
    QVERIFY2(std::abs(size.width() - millimetres.width()) < 0.5, qPrintable(QString::number(size.width())));
    const double legend = size.height() - millimetres.height();
    const bool heightAsked = spec.heightMillimetres > 0;
    QVERIFY2(heightAsked ? std::abs(legend) < 0.5 : legend > 3 && legend < 15, qPrintable(QString::number(legend)));
    // A PNG at 300 dots per inch, and so marked.
    const QImage png = QImage::fromData(renderFigure(charts, PictureFormat::Png, spec), "PNG");
    QCOMPARE(png.size(), figurePixels(charts, spec));
    QVERIFY(std::abs(png.width() - size.width() / 25.4 * 300) <= 1);
    QCOMPARE(png.dotsPerMeterX(), 11811);
    // SVG and PDF carry the size in millimetres and points.
    const QByteArray svg = renderFigure(charts, PictureFormat::Svg, spec);
    QVERIFY(svg.contains(QStringLiteral("width=\"%1mm\"").arg(size.width()).toLatin1()));
    const QString problem = pdfProblem(renderFigure(charts, PictureFormat::Pdf, spec), (size / 25.4 * 96).toSize());
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void CurveChartTest::smallestTextIsSevenPointsAtTheDefaultSize()
{
    // Three panels a third of a page wide each, the narrowest the Hill
    // numbers' figure has, with a long name in the legend.
    ChartData panel = twoCurves();
    panel.title = QStringLiteral("q = 1: Shannon diversity");
    panel.series[1].name = QStringLiteral("a sample with a rather long name");
    const std::vector<ChartData> panels(3, panel);
    const std::vector<double> sizes = svgTextPoints(renderFigure(panels, PictureFormat::Svg));
    QVERIFY(sizes.size() > 20); // ticks, titles and the legend of every panel
    const double smallest = *std::min_element(sizes.begin(), sizes.end());
    QVERIFY2(smallest >= 7 && smallest < 8, qPrintable(QString::number(smallest)));
    // A text scale shrinks and grows them all.
    FigureSpec larger;
    larger.textScale = 1.5;
    const std::vector<double> scaled = svgTextPoints(renderFigure(panels, PictureFormat::Svg, larger));
    QVERIFY(*std::min_element(scaled.begin(), scaled.end()) >= 1.5 * 7);
}

void CurveChartTest::axesFitTheData_data()
{
    QTest::addColumn<AxisSpec>("spec");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    // The curve runs from (500, 20) to (1000, 30).
    QTest::newRow("a count from 0, a step past its end") << AxisSpec{QStringLiteral("count"), true} << 0.0 << 1200.0;
    QTest::newRow("a fraction that fits the data")
        << AxisSpec{QStringLiteral("coverage"), false, false} << 400.0 << 1100.0;
    QTest::newRow("a fraction that fits the data, held to where it must end")
        << AxisSpec{QStringLiteral("coverage"), false, false, false, {}, 1000.0} << 400.0 << 1000.0;
    QTest::newRow("a logarithmic size: whole powers of ten")
        << AxisSpec{QStringLiteral("reads"), true, true, true} << 100.0 << 1000.0;
}

void CurveChartTest::axesFitTheData()
{
    QFETCH(AxisSpec, spec);
    QFETCH(double, min);
    QFETCH(double, max);
    ChartData data;
    data.x = spec;
    data.y = {QStringLiteral("diversity"), false, false};
    PlotSeries curve;
    curve.name = QStringLiteral("curve");
    for (int x = 500; x <= 1000; x += 5)
        curve.points.emplace_back(x, 20 + (x - 500) / 50.0);
    data.series = {curve};
    CurveChart chart(data);
    layOut(chart, QSizeF(800, 600));
    if (spec.logarithmic) {
        const auto* x = qobject_cast<QLogValueAxis*>(chart.xAxis());
        QVERIFY(x != nullptr);
        QCOMPARE(x->min(), min);
        QCOMPARE(x->max(), max);
        QCOMPARE(linePoints(chart.series().value(0)).size(), 101);
        return;
    }
    const auto* x = qobject_cast<QValueAxis*>(chart.xAxis());
    QCOMPARE(x->min(), min);
    QCOMPARE(x->max(), max);
    // The diversity runs from 20 to 30: its axis does not start at 0.
    const auto* y = qobject_cast<QValueAxis*>(chart.yAxis());
    QVERIFY2(y->min() >= 18 && y->min() <= 19, qPrintable(QString::number(y->min())));
    QVERIFY2(y->max() >= 30 && y->max() <= 32, qPrintable(QString::number(y->max())));
}

void CurveChartTest::legendKeysShowLineShapeAndBand()
{
    // Samples in their bands, their ends marked: one entry each, whose key
    // holds the band's tint, the line and the sample's shape.
    std::vector<SampleCurve> samples;
    for (int i = 0; i < 3; ++i) {
        moskelt::analysis::CurveRow row;
        row.M = 10;
        row.Method = moskelt::analysis::CurveMethod::Observed;
        row.Types = 5 + i;
        row.Lower = 4 + i;
        row.Upper = 6 + i;
        moskelt::analysis::CurveRow first = row;
        first.M = 1;
        first.Method = moskelt::analysis::CurveMethod::Interpolated;
        first.Types = first.Lower = first.Upper = 1;
        samples.push_back({QStringLiteral("site %1").arg(i), {first, row}});
    }
    const std::vector<LegendEntry> entries = legendEntriesOf(samplesCurveChart(samples));
    QCOMPARE(entries.size(), 3u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        QCOMPARE(entries[i].name, QStringLiteral("site %1").arg(i));
        QCOMPARE(entries[i].color, seriesColor(i));
        QVERIFY(entries[i].band && entries[i].line && !entries[i].dashed);
        QCOMPARE(entries[i].shape, std::optional(seriesLook(i).shape));
    }
    // The same sample in every panel of a figure is named once.
    const std::vector<ChartData> panels(3, samplesCurveChart(samples));
    QCOMPARE(legendEntriesOf(panels).size(), 3u);
}

void CurveChartTest::emptyChartGivesAPictureWithItsNote()
{
    ChartData data = twoCurves();
    data.series.clear();
    const QByteArray svg = renderPicture(data, PictureFormat::Svg, QSize(800, 600));
    const QString problem = svgProblem(svg, QSize(800, 600), {"Nothing to draw yet", "Isolates drawn"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    const QImage png = QImage::fromData(renderPicture(data, PictureFormat::Png, QSize(800, 600)), "PNG");
    QCOMPARE(pixelsOfColor(png, seriesColor(0)), 0);
}

namespace {

// A sample's Hill numbers of orders 0, 1 and 2 at sizes 1 ... 2n, n = 10,
// each in a band; `lift` sets the samples apart.
std::vector<moskelt::analysis::HillRow> hillRows(double lift)
{
    std::vector<moskelt::analysis::HillRow> rows;
    for (const unsigned order : {0u, 1u, 2u})
        for (int m = 1; m <= 20; ++m) {
            moskelt::analysis::HillRow row;
            row.Order = order;
            row.M = m;
            row.Method = m < 10    ? moskelt::analysis::CurveMethod::Interpolated
                         : m == 10 ? moskelt::analysis::CurveMethod::Observed
                                   : moskelt::analysis::CurveMethod::Extrapolated;
            row.Diversity = lift + std::sqrt(m) / (1 + order);
            row.Lower = *row.Diversity - 0.5;
            row.Upper = *row.Diversity + 0.5;
            row.Coverage = 1 - 1.0 / (m + 1);
            rows.push_back(row);
        }
    return rows;
}

// The figure of the Hill numbers: a panel per order.
std::vector<ChartData> orderPanels(std::span<const DiversityCurve> curves, DiversityAxis axis)
{
    std::vector<ChartData> panels;
    for (const unsigned order : {0u, 1u, 2u})
        panels.push_back(diversityChart(curves, order, axis));
    return panels;
}

} // namespace

void CurveChartTest::everySampleAndOrderHasItsSeeThroughBand()
{
    const std::vector<DiversityCurve> samples{{QStringLiteral("gut"), hillRows(0)},
                                              {QStringLiteral("soil"), hillRows(2)}};
    for (const DiversityAxis axis : {DiversityAxis::Size, DiversityAxis::CoverageCurve}) {
        const QByteArray svg = renderFigure(orderPanels(samples, axis), PictureFormat::Svg);
        // One band per order in each sample's colour: three panels, two samples.
        const std::map<QString, int> bands = svgSeeThroughFills(svg);
        const std::map<QString, int> expected{{seriesColor(0).name(), 3}, {seriesColor(1).name(), 3}};
        QCOMPARE(bands, expected);
        const QString problem =
            svgProblem(svg, figureUnits(orderPanels(samples, axis)), {"gut", "soil", "q = 2: Simpson diversity"});
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

void CurveChartTest::twelveSamplesAreEachNamedInTheirColour()
{
    std::vector<DiversityCurve> samples;
    QStringList names;
    for (int i = 0; i < 12; ++i) {
        samples.push_back({QStringLiteral("sample %1").arg(i + 1), hillRows(i)});
        names << samples.back().name;
    }
    const std::vector<ChartData> panels = orderPanels(samples, DiversityAxis::Size);
    const QByteArray svg = renderFigure(panels, PictureFormat::Svg);
    const QString problem = svgProblem(svg, figureUnits(panels), names);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Twelve colours, each sample's band in its own in every panel.
    const std::map<QString, int> bands = svgSeeThroughFills(svg);
    QCOMPARE(bands.size(), 12u);
    for (const auto& [color, count] : bands)
        QCOMPARE(count, 3);
    // The legend under the panels names each sample once, then what the
    // solid and dashed parts of their lines mean.
    QStringList legend;
    for (const LegendEntry& entry : legendEntriesOf(panels))
        legend << entry.name;
    QCOMPARE(legend, names + QStringList({"interpolated", "extrapolated"}));
}

void CurveChartTest::manyFaintLinesAreDrawnWithoutASeriesEach()
{
    ChartData data;
    data.x = {QStringLiteral("Isolates drawn"), true};
    data.y = {QStringLiteral("Types found"), true};
    for (int i = 0; i < 50; ++i) {
        PlotSeries line;
        line.name = i == 0 ? QStringLiteral("50 samples") : QString();
        line.faint = true;
        line.look = 1;
        line.dashedFrom = 50;
        for (int x = 1; x <= 100; ++x)
            line.points.emplace_back(x, (10 + i) * (1 - std::exp(-x / 20.0)));
        data.series.push_back(line);
    }
    CurveChart chart(data);
    layOut(chart, QSizeF(800, 600));
    QVERIFY(chart.series().isEmpty());
    QCOMPARE(chart.legendNames(), QStringList{"50 samples"});
    // Drawn all the same, thin and see-through in their colour.
    const QImage png = QImage::fromData(renderPicture(data, PictureFormat::Png, QSize(800, 600)), "PNG");
    // Vermillion over white, however many lines overlap: far more red than blue.
    int tinted = 0;
    const QImage rgb = png.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            tinted += qRed(rgb.pixel(x, y)) - qBlue(rgb.pixel(x, y)) > 60 ? 1 : 0;
    QVERIFY2(tinted > 1000, qPrintable(QString::number(tinted)));
    // Their y axis holds them all: the highest runs to 59 (1 - e^-5).
    QCOMPARE(qobject_cast<QValueAxis*>(chart.yAxis())->max(), 60.0);
}

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CurveChartTest test;
    return QTest::qExec(&test, argc, argv);
}

// Sample names are names, not markup: tags show as typed, and control
// characters, which XML cannot hold, show as escapes in a picture that stays
// well-formed.
void CurveChartTest::legendNamesArePlainText()
{
    ChartData data = twoCurves();
    data.series[0].name = QStringLiteral("A<b>x</b> & co");
    data.series[1].name = QStringLiteral("<NA>");
    data.series[1].bandName = QString::fromUtf8("tab\there, bell\x07, C1 \u0085");
    const QStringList shown{"A<b>x</b> & co", "observed total", "tab\\there, bell\\x07, C1 \\u0085", "<NA>"};
    const QByteArray svg = renderPicture(data, PictureFormat::Svg, QSize(800, 600));
    const QString problem = svgProblem(svg, QSize(800, 600), shown);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

#include "curve_chart_test.moc"
