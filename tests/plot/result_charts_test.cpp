// Tests of the charts Moskelt draws from its results: the window's curve
// beside the classical expectation, the statistics curves with their bands
// and extrapolated parts, the sample coverage, the curves of sampling units,
// and the classical and sample-based curves' points for drawing.
#include "plot/result_charts.h"

#include <QTest>

#include <cmath>

using moskelt::analysis::CurveMethod;
using moskelt::analysis::CurveRow;
using namespace moskelt::plot;

Q_DECLARE_METATYPE(CurveSource)

namespace {

CurveRow row(std::uint64_t m, CurveMethod method, double types, double lower, double upper,
             std::optional<double> coverage = std::nullopt)
{
    CurveRow made;
    made.M = m;
    made.Method = method;
    made.Types = types;
    made.Lower = lower;
    made.Upper = upper;
    made.Coverage = coverage;
    return made;
}

// An exact curve of 4 isolates, extrapolated to 6.
const std::vector<CurveRow> extrapolated{
    row(1, CurveMethod::Interpolated, 1, 0.5, 1.5, 0.4),    row(2, CurveMethod::Interpolated, 1.8, 1.2, 2.4, 0.7),
    row(4, CurveMethod::Observed, 3, 2.5, 3.5, 0.9),        row(5, CurveMethod::Extrapolated, 3.2, 2.4, 4.0, 0.93),
    row(6, CurveMethod::Extrapolated, 3.3, 2.3, 4.3, 0.95),
};

// A Hill number's row in its band of -+ 1.
moskelt::analysis::HillRow hill(unsigned order, double m, CurveMethod method, double diversity, double coverage)
{
    moskelt::analysis::HillRow made;
    made.Order = order;
    made.M = m;
    made.Method = method;
    made.Diversity = diversity;
    made.Lower = diversity - 1;
    made.Upper = diversity + 1;
    made.Coverage = coverage;
    return made;
}

std::vector<QPointF> typesOf(const std::vector<CurveRow>& rows)
{
    std::vector<QPointF> points;
    for (const CurveRow& each : rows)
        points.emplace_back(static_cast<double>(each.M), *each.Types);
    return points;
}

} // namespace

class ResultChartsTest : public QObject {
    Q_OBJECT

private slots:
    void resultCurveStandsBesideTheClassicalExpectation();
    void noResultLinesGiveTheNote();
    void statisticsCurvesShowTheirSource_data();
    void statisticsCurvesShowTheirSource();
    void coverageIsDrawnFromItsColumn();
    void classicalCurveIsTheExpectationAtEvenDraws();
    void groupsOfUnitsAreDrawnOneCurveEach();
    void sampleBasedCurveRunsToTheUnits();
    void oneIsolateAndOneTypeAreSingular();
    void diversityIsDrawnOrderByOrder();
    void samplesAreToldApart_data();
    void samplesAreToldApart();
    void readsAreCounted();
    void smallMultiplesHaveAPanelPerGroup();
    void coverageOfTheHillRowsIsDrawnInItsBand();
    void profilesAreDrawnObservedBesideAsymptotic();
};

void ResultChartsTest::resultCurveStandsBesideTheClassicalExpectation()
{
    const std::vector<moskelt::engine::ResultLine> lines{{1, 1}, {2, 2}, {3, 2}, {4, 3}};
    const ChartData chart = resultCurveChart(lines, extrapolated);
    QCOMPARE(chart.x.title, QStringLiteral("Isolates drawn"));
    QCOMPARE(chart.y.title, QStringLiteral("Types found"));
    QCOMPARE(chart.series.size(), 2u);

    const PlotSeries& drawn = chart.series[0];
    QCOMPARE(drawn.name, typesModelName());
    QCOMPARE(drawn.points, (std::vector<QPointF>{{1, 1}, {2, 2}, {3, 2}, {4, 3}}));
    QCOMPARE(drawn.markers, std::vector<QPointF>{QPointF(4, 3)});
    QCOMPARE(drawn.markersName, QStringLiteral("observed total: 4 isolates, 3 types"));
    QVERIFY(!drawn.dashedFrom);
    QVERIFY(drawn.bandLower.empty());

    const PlotSeries& classical = chart.series[1];
    QCOMPARE(classical.name, classicalModelName());
    QCOMPARE(classical.points, typesOf(extrapolated));
    QCOMPARE(classical.dashedFrom, std::optional(1.0)); // dashed throughout
    QCOMPARE(classical.bandLower.front(), QPointF(1, 0.5));
    QCOMPARE(classical.bandUpper.back(), QPointF(6, 4.3));
    QCOMPARE(classical.bandName, QStringLiteral("95% band (classical rarefaction)"));
    QVERIFY(classical.markers.empty());

    QCOMPARE(resultCurveChart(lines).series.size(), 1u);
}

void ResultChartsTest::noResultLinesGiveTheNote()
{
    const ChartData window = resultCurveChart({}, extrapolated);
    QVERIFY(window.series.empty());
    QCOMPARE(window.emptyNote, nothingToDrawYet());
    QCOMPARE(resultCurveChart({}, {}, noIsolatesToDraw()).emptyNote, noIsolatesToDraw());
    QVERIFY(!hasPoints(calculatingChart()));
    QCOMPARE(calculatingChart().emptyNote, QStringLiteral("Calculating..."));
}

void ResultChartsTest::statisticsCurvesShowTheirSource_data()
{
    QTest::addColumn<CurveSource>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("bandName");
    QTest::addColumn<QString>("beside"); // the exact curve drawn beside it; empty: none
    QTest::addColumn<QString>("xTitle");
    QTest::addColumn<QString>("observedName");

    const QString isolates = QStringLiteral("observed total: 4 isolates, 3 types");
    const QString units = QStringLiteral("observed total: 4 units, 3 types");
    QTest::newRow("exact: alone, the classical model") << CurveSource::ExactClassical << classicalModelName()
                                                       << "95% band" << QString() << "Isolates drawn" << isolates;
    QTest::newRow("simulated types: this program's model, beside the classical")
        << CurveSource::SimulatedTypes << typesModelName() << "2.5% to 97.5% of the repetitions" << classicalModelName()
        << "Isolates drawn" << isolates;
    QTest::newRow("simulated isolates: the classical model simulated, beside the exact one")
        << CurveSource::SimulatedIsolates << classicalModelName() + ", simulated"
        << "2.5% to 97.5% of the repetitions" << classicalModelName() << "Isolates drawn" << isolates;
    QTest::newRow("sample-based: alone, against units") << CurveSource::ExactUnits << "sample-based rarefaction"
                                                        << "95% band" << QString() << "Units surveyed" << units;
    QTest::newRow("units in random order: beside the sample-based curve")
        << CurveSource::SimulatedUnits << "units in random order, simulated"
        << "2.5% to 97.5% of the repetitions"
        << "sample-based rarefaction"
        << "Units surveyed" << units;
}

void ResultChartsTest::statisticsCurvesShowTheirSource()
{
    QFETCH(CurveSource, source);
    QFETCH(QString, name);
    QFETCH(QString, bandName);
    QFETCH(QString, beside);
    QFETCH(QString, xTitle);
    QFETCH(QString, observedName);

    const std::vector<CurveRow> classical{row(2, CurveMethod::Interpolated, 1.5, 1, 2),
                                          row(4, CurveMethod::Observed, 3, 3, 3)};
    const ChartData chart = statisticsCurveChart(extrapolated, source, classical);
    QCOMPARE(chart.x.title, xTitle);
    QCOMPARE(chart.series.size(), beside.isEmpty() ? 1u : 2u);
    const PlotSeries& curve = chart.series[0];
    QCOMPARE(curve.name, name);
    QCOMPARE(curve.bandName, bandName);
    QCOMPARE(curve.points, typesOf(extrapolated));
    // Solid to the observed row, dashed past it, where the rows are extrapolated.
    QCOMPARE(curve.dashedFrom, std::optional(4.0));
    QCOMPARE(curve.markers, std::vector<QPointF>{QPointF(4, 3)});
    QCOMPARE(curve.markersName, observedName);
    QCOMPARE(curve.bandUpper.size(), extrapolated.size());
    if (!beside.isEmpty()) {
        QCOMPARE(chart.series[1].name, beside);
        QCOMPARE(chart.series[1].points, typesOf(classical));
        QCOMPARE(chart.series[1].dashedFrom, std::optional(2.0));
    }

    // Without extrapolated rows, the curve is solid to its end.
    const std::vector<CurveRow> observedLast(extrapolated.begin(), extrapolated.begin() + 3);
    QVERIFY(!statisticsCurveChart(observedLast, source).series[0].dashedFrom);
}

void ResultChartsTest::coverageIsDrawnFromItsColumn()
{
    std::vector<CurveRow> rows = extrapolated;
    rows[1].Coverage.reset();
    const ChartData chart = coverageChart(rows);
    QCOMPARE(chart.y.title, QStringLiteral("Sample coverage"));
    QVERIFY(!chart.y.integral);
    QCOMPARE(chart.series.size(), 1u);
    const PlotSeries& coverage = chart.series[0];
    QCOMPARE(coverage.points, (std::vector<QPointF>{{1, 0.4}, {4, 0.9}, {5, 0.93}, {6, 0.95}}));
    QCOMPARE(coverage.dashedFrom, std::optional(4.0));
    QCOMPARE(coverage.markers, std::vector<QPointF>{QPointF(4, 0.9)});
    QCOMPARE(coverage.markersName, QStringLiteral("observed: 4 isolates, coverage 0.900"));
    QVERIFY(!hasPoints(coverageChart({})));
}

void ResultChartsTest::classicalCurveIsTheExpectationAtEvenDraws()
{
    // Counts 3, 2, 1 (n = 6), worked by hand: E[S_m] = S - sum_i C(n - X_i, m) / C(n, m).
    const std::vector<std::uint64_t> small{3, 0, 2, 1};
    const std::vector<CurveRow> rows = classicalCurveToDraw(small);
    const double expected[] = {1, 26.0 / 15, 2.25, 2.6, 17.0 / 6, 3};
    QCOMPARE(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].M, i + 1);
        QVERIFY2(std::abs(*rows[i].Types - expected[i]) < 1e-12, qPrintable(QString::number(*rows[i].Types)));
        QVERIFY(*rows[i].Lower <= *rows[i].Types && *rows[i].Types <= *rows[i].Upper);
    }
    QCOMPARE(rows.back().Method, CurveMethod::Observed);

    // The worst list of the window: 65535 isolates, every 66th draw and the last.
    const std::vector<std::uint64_t> large(65535, 1);
    const std::vector<CurveRow> many = classicalCurveToDraw(large);
    QVERIFY(many.size() <= MaxDrawnPoints + 1);
    QCOMPARE(many[1].M - many[0].M, 66u);
    QCOMPARE(many.back().M, 65535u);
    QCOMPARE(*many.back().Types, 65535.0);

    // The list a calculation read: the empty entry after the last type counts nothing.
    moskelt::engine::TypeTable asRead(5);
    asRead[0].Remaining = 3;
    asRead[2].Remaining = 2;
    asRead[3].Remaining = 1;
    QCOMPARE(classicalCurveToDraw(asRead).size(), rows.size());
    QCOMPARE(*classicalCurveToDraw(asRead)[1].Types, *rows[1].Types);

    QVERIFY(classicalCurveToDraw(std::vector<std::uint64_t>{0, 0}).empty());
}

void ResultChartsTest::groupsOfUnitsAreDrawnOneCurveEach()
{
    const SampleCurve groups[] = {{QStringLiteral("north"), extrapolated},
                                  {QStringLiteral("south"), {row(1, CurveMethod::Observed, 0, 0, 0, 1)}}};
    const ChartData curves = samplesCurveChart(groups, Sampled::Units);
    QCOMPARE(curves.x.title, QStringLiteral("Units surveyed"));
    QCOMPARE(curves.series.size(), 2u);
    QCOMPARE(curves.series[0].name, QStringLiteral("north"));
    QCOMPARE(curves.series[0].dashedFrom, std::optional(4.0));
    QCOMPARE(curves.series[1].name, QStringLiteral("south"));
    QCOMPARE(curves.series[1].markers, std::vector<QPointF>{QPointF(1, 0)});

    const ChartData coverage = samplesCoverageChart(groups, Sampled::Units);
    QCOMPARE(coverage.x.title, QStringLiteral("Units surveyed"));
    QCOMPARE(coverage.series.size(), 2u);
    QCOMPARE(coverage.series[1].points, std::vector<QPointF>{QPointF(1, 1)});
    QCOMPARE(coverageChart(extrapolated, Sampled::Units).series[0].markersName,
             QStringLiteral("observed: 4 units, coverage 0.900"));
    // A table's samples keep their axis.
    QCOMPARE(samplesCurveChart(groups).x.title, QStringLiteral("Isolates drawn"));
}

void ResultChartsTest::sampleBasedCurveRunsToTheUnits()
{
    // Six types found in 3, 2, 2, 2, 1 and 1 of four units (U = 11), worked by
    // hand: E[S_t] = sum_i [1 - C(4 - Y_i, t) / C(4, t)]; the coverage at T is
    // 1 - (Q1 / U) (T - 1) Q1 / ((T - 1) Q1 + 2 Q2) = 1 - (2 / 11) (6 / 12).
    const moskelt::analysis::IncidenceData study{4, {3, 2, 2, 2, 1, 1}};
    const std::vector<CurveRow> rows = incidenceCurveToDraw(study);
    const double expected[] = {2.75, 4.5, 5.5, 6};
    QCOMPARE(rows.size(), std::size(expected));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        QCOMPARE(rows[i].M, i + 1);
        QVERIFY2(std::abs(*rows[i].Types - expected[i]) < 1e-12, qPrintable(QString::number(*rows[i].Types)));
    }
    QCOMPARE(rows.back().Method, CurveMethod::Observed);
    QVERIFY(std::abs(*rows.back().Coverage - 10.0 / 11) < 1e-12);

    // Many units: every sixth and the last, nothing past them.
    const moskelt::analysis::IncidenceData many{5001, {5001, 1}};
    const std::vector<CurveRow> drawn = incidenceCurveToDraw(many);
    QVERIFY(drawn.size() <= MaxDrawnPoints + 1);
    QCOMPARE(drawn[1].M - drawn[0].M, 6u);
    QCOMPARE(drawn.back().M, 5001u);
}

void ResultChartsTest::diversityIsDrawnOrderByOrder()
{
    using moskelt::analysis::HillRow;
    HillRow unreached;
    unreached.Order = 1;
    unreached.Reachable = false;
    // Order 1 of a list of 4 isolates, its coverage levels out of order, one not reached.
    const std::vector<HillRow> rows{
        hill(0, 2, CurveMethod::Interpolated, 1.8, 0.7), hill(1, 6, CurveMethod::Extrapolated, 2.9, 0.95),
        hill(1, 2, CurveMethod::Interpolated, 1.7, 0.7), unreached, hill(1, 4, CurveMethod::Observed, 2.5, 0.9)};
    const DiversityCurve list[] = {{QString(), rows}};

    const ChartData sizes = diversityChart(list, 1, DiversityAxis::Size);
    QCOMPARE(sizes.title, QStringLiteral("q = 1: Shannon diversity"));
    QCOMPARE(sizes.x.title, QStringLiteral("Isolates drawn"));
    QVERIFY(!sizes.y.fromZero);
    QCOMPARE(sizes.series.size(), 1u);
    const PlotSeries& curve = sizes.series[0];
    QVERIFY(curve.name.isEmpty()); // a plain list: the title names the order
    QCOMPARE(curve.points, (std::vector<QPointF>{{2, 1.7}, {4, 2.5}, {6, 2.9}}));
    QCOMPARE(curve.bandLower, (std::vector<QPointF>{{2, 0.7}, {4, 1.5}, {6, 1.9}}));
    QCOMPARE(curve.bandName, QStringLiteral("95% band (bootstrap)"));
    QCOMPARE(curve.dashedFrom, std::optional(4.0));
    QCOMPARE(curve.markers, std::vector<QPointF>{QPointF(4, 2.5)});
    QCOMPARE(curve.markersName, QStringLiteral("observed: 4 isolates, diversity 2.50"));
    QCOMPARE(diversityChart(list, 0, DiversityAxis::Size).series[0].bandName, QStringLiteral("95% band"));

    // Of sampling units, the same curve against units surveyed.
    const ChartData units = diversityChart(list, 1, DiversityAxis::Size, Sampled::Units);
    QCOMPARE(units.x.title, QStringLiteral("Units surveyed"));
    QCOMPARE(units.series[0].points, curve.points);
    QCOMPARE(units.series[0].bandUpper, curve.bandUpper);
    QCOMPARE(units.series[0].markersName, QStringLiteral("observed: 4 units, diversity 2.50"));
    QCOMPARE(diversityChart({}, 1, DiversityAxis::Size, Sampled::Units).emptyNote,
             QStringLiteral("No sampling unit: nothing to draw."));

    // Against levels of coverage every level is marked; samples are named,
    // each in its band, their keys showing band and shape.
    const DiversityCurve samples[] = {{QStringLiteral("A"), rows}, {QStringLiteral("B"), rows}};
    const ChartData coverages = diversityChart(samples, 1, DiversityAxis::Coverage);
    QCOMPARE(coverages.x.title, QStringLiteral("Sample coverage"));
    QVERIFY(!coverages.x.fromZero);
    QCOMPARE(coverages.series.size(), 2u);
    QCOMPARE(coverages.series[1].name, QStringLiteral("B"));
    QCOMPARE(coverages.series[1].points, (std::vector<QPointF>{{0.7, 1.7}, {0.9, 2.5}, {0.95, 2.9}}));
    QCOMPARE(coverages.series[1].markers, coverages.series[1].points);
    QCOMPARE(coverages.series[1].bandUpper, (std::vector<QPointF>{{0.7, 2.7}, {0.9, 3.5}, {0.95, 3.9}}));
    QVERIFY(coverages.series[1].markersName.isEmpty() && coverages.series[1].bandName.isEmpty());
    QVERIFY(!hasPoints(diversityChart({}, 2, DiversityAxis::Coverage)));

    // A size-based curve against the coverage of each row: a continuous
    // curve in its band, dashed past the observed point, only that marked.
    const ChartData continuous = diversityChart(samples, 1, DiversityAxis::CoverageCurve);
    QCOMPARE(continuous.x.title, QStringLiteral("Sample coverage"));
    QCOMPARE(continuous.series[0].points, coverages.series[0].points);
    QCOMPARE(continuous.series[0].markers, std::vector<QPointF>{QPointF(0.9, 2.5)});
    QCOMPARE(continuous.series[0].dashedFrom, std::optional(0.9));
    QCOMPARE(continuous.series[0].bandLower.size(), 3u);
}

void ResultChartsTest::samplesAreToldApart_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<bool>("grouped");      // in groups "g0", "g1", "g2" by turn
    QTest::addColumn<QStringList>("named"); // the names the legend shows
    QTest::addColumn<bool>("faint");        // thin lines without bands or shapes

    QStringList twelve;
    for (int i = 0; i < 12; ++i)
        twelve << QStringLiteral("s%1").arg(i);
    QTest::newRow("up to twelve: each named, in its band") << 12 << false << twelve << false;
    QTest::newRow("thirteen: drawn alike, counted") << 13 << false << QStringList{"13 samples"} << true;
    QTest::newRow("by group: a colour and name per group")
        << 5 << true << QStringList{"g0 (2 samples)", "g1 (2 samples)", "g2 (1 sample)"} << false;
    QTest::newRow("many by group: alike within a group")
        << 2000 << true << QStringList{"g0 (667 samples)", "g1 (667 samples)", "g2 (666 samples)"} << true;
}

void ResultChartsTest::samplesAreToldApart()
{
    QFETCH(int, samples);
    QFETCH(bool, grouped);
    QFETCH(QStringList, named);
    QFETCH(bool, faint);
    std::vector<SampleCurve> curves;
    for (int i = 0; i < samples; ++i)
        curves.push_back(
            {QStringLiteral("s%1").arg(i), extrapolated, grouped ? QStringLiteral("g%1").arg(i % 3) : QString()});
    for (const ChartData& chart : {samplesCurveChart(curves), samplesCoverageChart(curves)}) {
        QCOMPARE(chart.series.size(), static_cast<std::size_t>(samples)); // every sample is drawn
        QStringList names;
        for (std::size_t i = 0; i < chart.series.size(); ++i) {
            const PlotSeries& series = chart.series[i];
            if (!series.name.isEmpty())
                names << series.name;
            QCOMPARE(series.faint, faint);
            QCOMPARE(series.markers.empty(), faint);
            // Grouped, a sample takes its group's look; alone, its place's.
            if (grouped)
                QCOMPARE(series.look, std::optional<std::size_t>(i % 3));
            else if (!faint)
                QCOMPARE(series.look.value_or(i), i);
        }
        QCOMPARE(names, named);
    }
    // The curves of types found carry their bands unless drawn faint.
    QCOMPARE(samplesCurveChart(curves).series.back().bandLower.empty(), faint);
}

void ResultChartsTest::readsAreCounted()
{
    const ChartData chart = statisticsCurveChart(extrapolated, CurveSource::ExactClassical);
    QCOMPARE(chart.x.title, QStringLiteral("Isolates drawn"));
    const SampleCurve reads[] = {{QStringLiteral("deep"), extrapolated}};
    QCOMPARE(samplesCurveChart(reads, Sampled::Reads).x.title, QStringLiteral("Reads drawn"));
    QCOMPARE(coverageChart(extrapolated, Sampled::Reads).series[0].markersName,
             QStringLiteral("observed: 4 reads, coverage 0.900"));
}

void ResultChartsTest::smallMultiplesHaveAPanelPerGroup()
{
    std::vector<SampleCurve> samples;
    for (int i = 0; i < 5; ++i)
        samples.push_back(
            {QStringLiteral("s%1").arg(i), extrapolated, i % 2 == 0 ? QStringLiteral("even") : QStringLiteral("odd")});
    const std::vector<ChartData> panels = samplesCurvePanels(samples);
    QCOMPARE(panels.size(), 2u);
    QCOMPARE(panels[0].title, QStringLiteral("even"));
    QCOMPARE(panels[1].title, QStringLiteral("odd"));
    // In its panel each sample is named and has its own look and band.
    QStringList names;
    for (const PlotSeries& series : panels[1].series) {
        names << series.name;
        QVERIFY(!series.bandLower.empty() && !series.faint);
    }
    QCOMPARE(names, (QStringList{"s1", "s3"}));
    QCOMPARE(panels[0].series.size(), 3u);
    QCOMPARE(panels[0].series[2].look.value_or(2), 2u);
    QCOMPARE(samplesCurvePanels({}).size(), 1u);
    // On one scale: the largest draw and upper band edge of them all.
    for (const ChartData& panel : panels) {
        QCOMPARE(panel.x.reaches, std::optional(6.0));
        QCOMPARE(panel.y.reaches, std::optional(4.3));
    }
}

void ResultChartsTest::coverageOfTheHillRowsIsDrawnInItsBand()
{
    using moskelt::analysis::HillRow;
    // Order 2 first, its sizes out of order; order 0 repeats them with other coverages, to be left out.
    std::vector<HillRow> rows{hill(2, 6, CurveMethod::Extrapolated, 6, 0.95),
                              hill(2, 2, CurveMethod::Interpolated, 2, 0.7), hill(2, 4, CurveMethod::Observed, 4, 0.9),
                              hill(0, 2, CurveMethod::Interpolated, 2, 0.1), hill(0, 4, CurveMethod::Observed, 4, 0.2)};
    for (HillRow& row : rows) {
        row.CoverageLower = row.Coverage - 0.1;
        row.CoverageUpper = std::min(1.0, row.Coverage + 0.1);
    }
    const DiversityCurve list[] = {{QString(), rows}};
    const ChartData alone = hillCoverageChart(list);
    QCOMPARE(alone.x.title, QStringLiteral("Isolates drawn"));
    QCOMPARE(alone.y.title, QStringLiteral("Sample coverage"));
    QVERIFY(!alone.y.fromZero && alone.y.atMost == std::optional(1.0));
    QCOMPARE(alone.series.size(), 1u);
    const PlotSeries& curve = alone.series[0];
    QCOMPARE(curve.name, QStringLiteral("sample coverage"));
    QCOMPARE(curve.points, (std::vector<QPointF>{{2, 0.7}, {4, 0.9}, {6, 0.95}}));
    QCOMPARE(curve.bandLower, (std::vector<QPointF>{{2, 0.6}, {4, 0.8}, {6, 0.85}}));
    QCOMPARE(curve.bandUpper, (std::vector<QPointF>{{2, 0.8}, {4, 1.0}, {6, 1.0}}));
    QCOMPARE(curve.bandName, QStringLiteral("95% band (bootstrap)"));
    QCOMPARE(curve.dashedFrom, std::optional(4.0));
    QCOMPARE(curve.markers, std::vector<QPointF>{QPointF(4, 0.9)});
    QCOMPARE(curve.markersName, QStringLiteral("observed: 4 isolates, coverage 0.900"));

    // Rows without the coverage's band draw the line alone; samples are named,
    // told apart by their keys; units are counted as units.
    std::vector<HillRow> bare = rows;
    for (HillRow& row : bare)
        row.CoverageLower = row.CoverageUpper = std::nullopt;
    const DiversityCurve samples[] = {{QStringLiteral("A"), rows}, {QStringLiteral("B"), bare}};
    const ChartData both = hillCoverageChart(samples, Sampled::Units);
    QCOMPARE(both.x.title, QStringLiteral("Units surveyed"));
    QCOMPARE(both.series[0].name, QStringLiteral("A"));
    QCOMPARE(both.series[0].bandLower.size(), 3u);
    QVERIFY(both.series[1].bandLower.empty());
    QVERIFY(both.series[0].markersName.isEmpty() && both.series[0].bandName.isEmpty());
    QCOMPARE(both.series[1].markers, curve.markers);
    QVERIFY(!hasPoints(hillCoverageChart({})));
}

void ResultChartsTest::profilesAreDrawnObservedBesideAsymptotic()
{
    using moskelt::analysis::ProfileMethod;
    using moskelt::analysis::ProfileRow;
    const auto profile = [](double q, ProfileMethod method, std::optional<double> diversity, bool band) {
        ProfileRow made;
        made.Order = q;
        made.Method = method;
        made.Diversity = diversity;
        if (band && diversity) {
            made.Lower = *diversity - 1;
            made.Upper = *diversity + 1;
        }
        return made;
    };
    // Orders out of order; the asymptotic value at q = 2 has no estimate.
    const std::vector<ProfileRow> rows{
        profile(0.5, ProfileMethod::Observed, 8, true),    profile(0, ProfileMethod::Observed, 10, true),
        profile(2, ProfileMethod::Observed, 4, true),      profile(1, ProfileMethod::Observed, 6, true),
        profile(0.5, ProfileMethod::Asymptotic, 11, true), profile(0, ProfileMethod::Asymptotic, 15, true),
        profile(2, ProfileMethod::Asymptotic, {}, true),   profile(1, ProfileMethod::Asymptotic, 7, true)};
    const ProfileCurve list[] = {{QString(), rows}};
    const std::vector<ChartData> panels = profileCharts(list);
    QCOMPARE(panels.size(), 2u);
    QCOMPARE(panels[0].title, QStringLiteral("Observed profile"));
    QCOMPARE(panels[1].title, QStringLiteral("Asymptotic profile"));
    QCOMPARE(panels[0].x.title, QStringLiteral("Order q"));
    QVERIFY(!panels[0].x.integral && !panels[0].y.fromZero);
    const PlotSeries& observed = panels[0].series[0];
    QCOMPARE(observed.points, (std::vector<QPointF>{{0, 10}, {0.5, 8}, {1, 6}, {2, 4}}));
    QCOMPARE(observed.bandUpper, (std::vector<QPointF>{{0, 11}, {0.5, 9}, {1, 7}, {2, 5}}));
    // Marked at richness, Shannon and Simpson diversity only.
    QCOMPARE(observed.markers, (std::vector<QPointF>{{0, 10}, {1, 6}, {2, 4}}));
    QCOMPARE(observed.name, QStringLiteral("diversity profile"));
    QCOMPARE(observed.bandName, QStringLiteral("95% band (bootstrap)"));
    const PlotSeries& asymptotic = panels[1].series[0];
    QCOMPARE(asymptotic.points, (std::vector<QPointF>{{0, 15}, {0.5, 11}, {1, 7}}));
    QVERIFY(!asymptotic.dashedFrom);

    // Several samples: each named once per panel, in its look, its keys
    // showing band and shape; grouped, in its group's.
    const ProfileCurve samples[] = {{QStringLiteral("A"), rows, QStringLiteral("gut")},
                                    {QStringLiteral("B"), rows, QStringLiteral("soil")},
                                    {QStringLiteral("C"), rows, QStringLiteral("gut")}};
    for (const ChartData& panel : profileCharts(samples)) {
        QCOMPARE(panel.series.size(), 3u);
        QCOMPARE(panel.series[0].name, QStringLiteral("gut (2 samples)"));
        QCOMPARE(panel.series[2].look, std::optional<std::size_t>(0));
        QVERIFY(panel.series[2].name.isEmpty() && panel.series[1].bandName.isEmpty());
    }
}

QTEST_APPLESS_MAIN(ResultChartsTest)
void ResultChartsTest::oneIsolateAndOneTypeAreSingular()
{
    const std::vector<moskelt::engine::ResultLine> one{{1, 1}};
    QCOMPARE(resultCurveChart(one).series[0].markersName, QStringLiteral("observed total: 1 isolate, 1 type"));
    const std::vector<moskelt::engine::ResultLine> two{{1, 1}, {2, 1}};
    QCOMPARE(resultCurveChart(two).series[0].markersName, QStringLiteral("observed total: 2 isolates, 1 type"));
    const std::vector<CurveRow> rows{row(1, CurveMethod::Observed, 1, 1, 1)};
    std::vector<CurveRow> covered = rows;
    covered[0].Coverage = 0.5;
    QCOMPARE(coverageChart(covered).series[0].markersName, QStringLiteral("observed: 1 isolate, coverage 0.500"));
    moskelt::analysis::HillRow hill;
    hill.Order = 1;
    hill.M = 1;
    hill.Method = CurveMethod::Observed;
    hill.Diversity = 1;
    const DiversityCurve oneIsolate[] = {{QString(), {hill}}};
    QCOMPARE(diversityChart(oneIsolate, 1, DiversityAxis::Size).series[0].markersName,
             QStringLiteral("observed: 1 isolate, diversity 1.00"));
}

#include "result_charts_test.moc"
