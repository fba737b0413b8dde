// Tests of the chart built from series data, and of its pictures: what each
// part of a series becomes, how long lines are thinned, and that SVG, PNG and
// PDF pictures are valid files that show the chart.
#include "tests/plot/picture_checks.h"

#include "plot/curve_chart.h"
#include "plot/okabe_ito.h"
#include "plot/picture.h"

#include <QApplication>
#include <QAreaSeries>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>

#include <cmath>
#include <limits>

using namespace moskelt::plot;

Q_DECLARE_METATYPE(PictureFormat)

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

QStringList legendEntries(const QChart& chart)
{
    QStringList names;
    for (const QLegendMarker* marker : chart.legend()->markers())
        if (marker->isVisible())
            names << marker->label();
    return names;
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
    void emptyChartGivesAPictureWithItsNote();
    void legendNamesArePlainText();
};

void CurveChartTest::eachPartOfASeriesIsDrawn()
{
    CurveChart chart(twoCurves());
    layOut(chart, QSizeF(800, 600));
    const QList<QAbstractSeries*> series = chart.series();
    QCOMPARE(series.size(), 5);
    const QList<QAbstractSeries::SeriesType> types{QAbstractSeries::SeriesTypeLine, QAbstractSeries::SeriesTypeScatter,
                                                   QAbstractSeries::SeriesTypeArea, QAbstractSeries::SeriesTypeLine,
                                                   QAbstractSeries::SeriesTypeLine};
    for (qsizetype i = 0; i < series.size(); ++i)
        QCOMPARE(series[i]->type(), types[i]);

    const auto* drawn = qobject_cast<QLineSeries*>(series[0]);
    QCOMPARE(drawn->pen().color(), seriesColor(0));
    QCOMPARE(drawn->pen().style(), Qt::SolidLine);
    QCOMPARE(drawn->count(), 55);
    const auto* marked = qobject_cast<QScatterSeries*>(series[1]);
    QCOMPARE(marked->points(), QList<QPointF>{QPointF(55, 4)});
    QCOMPARE(marked->color(), seriesColor(0));

    // The band is the second curve's colour, see-through, under its line.
    const auto* band = qobject_cast<QAreaSeries*>(series[2]);
    QCOMPARE(band->brush().color().rgb(), seriesColor(1).rgb());
    QVERIFY(band->brush().color().alpha() < 128);
    QCOMPARE(band->upperSeries()->count(), 80);
    QCOMPARE(band->lowerSeries()->at(9), QPointF(10, 0.8 * 4 * (1 - std::exp(-1.0))));

    // Solid up to x = 30, dashed from there; the two parts share that point.
    const auto* solid = qobject_cast<QLineSeries*>(series[3]);
    const auto* dashed = qobject_cast<QLineSeries*>(series[4]);
    QCOMPARE(solid->pen().color(), seriesColor(1));
    QCOMPARE(solid->pen().style(), Qt::SolidLine);
    QCOMPARE(dashed->pen().color(), seriesColor(1));
    QCOMPARE(dashed->pen().style(), Qt::DashLine);
    QCOMPARE(solid->points().last().x(), 30.0);
    QCOMPARE(dashed->points().first().x(), 30.0);
    QCOMPARE(solid->count() + dashed->count(), 81);

    // One legend entry per named part; the dashed part is the same curve.
    QCOMPARE(legendEntries(chart), (QStringList{"drawn", "observed total", "95% band", "expected"}));
    QVERIFY(chart.legend()->isVisible());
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
    const auto* line = qobject_cast<QLineSeries*>(series[2]);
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
    QVERIFY(!chart.legend()->isVisible());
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
        const auto* band = qobject_cast<QAreaSeries*>(chart->series().value(2));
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
    case PictureFormat::Pdf:
        problem = pdfProblem(bytes, size);
        break;
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
}

void CurveChartTest::panelsStandSideBySide()
{
    ChartData second = twoCurves();
    second.series.pop_back();
    const std::vector<ChartData> panels{twoCurves(), second};
    const QSize panel(400, 300);
    const QImage png = QImage::fromData(renderPanels(panels, PictureFormat::Png, panel), "PNG");
    QCOMPARE(png.size(), QSize(800, 300));
    // The second colour is drawn in the left panel only.
    QVERIFY(pixelsOfColor(png.copy(0, 0, 400, 300), seriesColor(1)) > 0);
    QCOMPARE(pixelsOfColor(png.copy(400, 0, 400, 300), seriesColor(1)), 0);
    QVERIFY(pixelsOfColor(png.copy(400, 0, 400, 300), seriesColor(0)) > 0);
    const QString problem = svgProblem(renderPanels(panels, PictureFormat::Svg, panel), QSize(800, 300), {"95% band"});
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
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
