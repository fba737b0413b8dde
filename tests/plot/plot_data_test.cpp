// Tests of the drawing layer's arithmetic: thinning a line to pixel columns,
// the axes' round steps, and the picture format a file name asks for.
#include "plot/axis_scale.h"
#include "plot/column_reduction.h"
#include "plot/picture.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using moskelt::plot::PictureFormat;
using Points = std::vector<QPointF>;

// Each `_data` slot fills a table of inputs and expected results, and its paired slot fetches one
// row at a time and checks a `moskelt::plot` function against it. The two metatype declarations
// let `Points` and an optional `PictureFormat` serve as table columns. The thinning test does not
// trust the reduction's own grouping: it regroups both the full and the thinned line with
// `columnOf` and `isSubsequence`, then compares the lines column by column.
Q_DECLARE_METATYPE(Points)
Q_DECLARE_METATYPE(std::optional<PictureFormat>)

namespace {

// The column a point falls into, counted as the reduction promises to.
int columnOf(double x, double from, double to, int columns)
{
    // Worked example: x = 50 over 0..100 in 10 columns gives floor(5) = column 5. When the range
    // is empty (to <= from), every point lands in column 0.
    const double column = to > from ? std::floor((x - from) / (to - from) * columns) : 0.0;
    // The clamp sends outside points to the edge columns: x = -50 gives -5, so column 0, and x =
    // 150 gives 15, so column 9. x equal to `to` also lands in the last column, not one past it.
    return static_cast<int>(std::clamp(column, 0.0, columns - 1.0));
}

// Whether `part` is `whole` with points left out, and none moved or added.
bool isSubsequence(const Points& part, const Points& whole)
{
    // The search resumes just after the previous match, so order is enforced and each point of
    // `whole` can match only once. An empty `part` is always a subsequence.
    auto next = whole.begin();
    for (const QPointF& point : part) {
        next = std::find(next, whole.end(), point);
        if (next == whole.end())
            return false;
        ++next;
    }
    return true;
}

// Its x values run 1..count, so they are distinct and rising. The function pointer accepts the
// captureless lambdas used in the rows.
Points pointsOf(int count, double (*y)(int))
{
    Points points;
    for (int i = 1; i <= count; ++i)
        points.emplace_back(i, y(i));
    return points;
}

} // namespace

class PlotDataTest : public QObject {
    Q_OBJECT

private slots:
    void reductionKeepsEachColumnsEndsAndExtremes_data();
    void reductionKeepsEachColumnsEndsAndExtremes();
    void shortLinesAreKeptWhole_data();
    void shortLinesAreKeptWhole();
    void axisStepsAreRound_data();
    void axisStepsAreRound();
    void formatComesFromTheExtension_data();
    void formatComesFromTheExtension();
};

void PlotDataTest::reductionKeepsEachColumnsEndsAndExtremes_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<int>("columns");

    // floor(sqrt(i)) makes long flat plateaus, and 65535 points over 700 columns puts about 94
    // points in each column.
    QTest::newRow("65535 draws rising in steps, 700 columns")
        << pointsOf(65535, [](int i) { return std::floor(std::sqrt(double(i))); }) << 0.0 << 65535.0 << 700;
    QTest::newRow("zigzag, many points per column")
        << pointsOf(10000, [](int i) { return double(i * 7919 % 101); }) << 0.0 << 10000.0 << 300;
    QTest::newRow("the lowest before the highest and the other way round")
        << pointsOf(4000, [](int i) { return std::sin(i / 7.0) * 100; }) << 0.0 << 4000.0 << 50;
    // `from` equals `to` here, so every point falls into column 0 and at most four points may
    // survive.
    Points sameX;
    for (int i = 0; i < 100; ++i)
        sameX.emplace_back(5, (i * 37) % 23);
    QTest::newRow("every point at one x") << sameX << 5.0 << 5.0 << 10;
    Points wider;
    // x runs from -50 to 150 against a 0..100 range, so about half the points fall outside it and
    // must fold into columns 0 and 9.
    for (int i = -500; i <= 1500; ++i)
        wider.emplace_back(i / 10.0, (i * 13) % 17);
    QTest::newRow("points outside the range go to the edge columns") << wider << 0.0 << 100.0 << 10;
}

void PlotDataTest::reductionKeepsEachColumnsEndsAndExtremes()
{
    QFETCH(Points, points);
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(int, columns);

    const Points kept = moskelt::plot::reduceToColumns(points, from, to, columns);
    // Every row has more than four points in some column, so something must be dropped.
    QVERIFY(kept.size() < points.size());
    // The bound is four per column: its first, last, lowest and highest point.
    QVERIFY(kept.size() <= 4 * static_cast<std::size_t>(columns));
    QVERIFY(isSubsequence(kept, points));
    QCOMPARE(kept.front(), points.front());
    QCOMPARE(kept.back(), points.back());

    // Column by column: the same first, last, lowest and highest point.
    const auto byColumn = [&](const Points& line) {
        std::vector<Points> grouped(static_cast<std::size_t>(columns));
        for (const QPointF& point : line)
            grouped[static_cast<std::size_t>(columnOf(point.x(), from, to, columns))].push_back(point);
        return grouped;
    };
    const std::vector<Points> all = byColumn(points);
    const std::vector<Points> thinned = byColumn(kept);
    // Only the y values are compared, since several points may share the extreme y and the
    // reduction may keep any one of them.
    const auto lowerY = [](const QPointF& a, const QPointF& b) { return a.y() < b.y(); };
    for (std::size_t c = 0; c < all.size(); ++c) {
        // No column may gain points or lose all of them.
        QCOMPARE(thinned[c].empty(), all[c].empty());
        if (all[c].empty())
            continue;
        QVERIFY(thinned[c].size() <= 4);
        QCOMPARE(thinned[c].front(), all[c].front());
        QCOMPARE(thinned[c].back(), all[c].back());
        QCOMPARE(std::min_element(thinned[c].begin(), thinned[c].end(), lowerY)->y(),
                 std::min_element(all[c].begin(), all[c].end(), lowerY)->y());
        QCOMPARE(std::max_element(thinned[c].begin(), thinned[c].end(), lowerY)->y(),
                 std::max_element(all[c].begin(), all[c].end(), lowerY)->y());
    }
}

void PlotDataTest::shortLinesAreKeptWhole_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<int>("columns");

    // 40 points over 10 columns is exactly four times the column count, and the line must come
    // back unchanged.
    QTest::newRow("four points per column or fewer") << pointsOf(40, [](int i) { return double(i % 3); }) << 10;
    QTest::newRow("one point") << Points{{1, 1}} << 100;
    QTest::newRow("no points") << Points{} << 100;
    // With zero columns, all 1000 points are expected back untouched.
    QTest::newRow("no columns to fit") << pointsOf(1000, [](int i) { return double(i % 7); }) << 0;
}

void PlotDataTest::shortLinesAreKeptWhole()
{
    QFETCH(Points, points);
    QFETCH(int, columns);
    QCOMPARE(moskelt::plot::reduceToColumns(points, 0, 1000, columns), points);
}

void PlotDataTest::axisStepsAreRound_data()
{
    QTest::addColumn<double>("largest");
    QTest::addColumn<bool>("integral");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<int>("maxSteps");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<int>("tickCount");
    QTest::addColumn<int>("decimals");

    // The tick count is steps + 1. For example, 55 with integral steps rounds up to 60 in steps of
    // ten, giving ticks at 0, 10, ..., 60: seven in all.
    QTest::newRow("four types: steps of one") << 4.0 << true << 0.0 << 10 << 0.0 << 4.0 << 5 << 0;
    QTest::newRow("55 draws: steps of ten") << 55.0 << true << 0.0 << 10 << 0.0 << 60.0 << 7 << 0;
    QTest::newRow("a whole step is not rounded up") << 80.0 << true << 0.0 << 10 << 0.0 << 80.0 << 9 << 0;
    QTest::newRow("65535 draws: steps of 10000") << 65535.0 << true << 0.0 << 10 << 0.0 << 70000.0 << 8 << 0;
    QTest::newRow("a fraction of a count still steps by one") << 0.3 << true << 0.0 << 10 << 0.0 << 1.0 << 2 << 0;
    QTest::newRow("coverage up to 1: steps of 0.1") << 1.0 << false << 0.0 << 10 << 0.0 << 1.0 << 11 << 1;
    QTest::newRow("small fractions: steps of 0.05") << 0.37 << false << 0.0 << 10 << 0.0 << 0.4 << 9 << 2;
    QTest::newRow("nothing to show: 0 to 1") << 0.0 << true << 0.0 << 10 << 0.0 << 1.0 << 2 << 0;
    QTest::newRow("not a number: 0 to 1") << std::nan("") << false << 0.0 << 10 << 0.0 << 1.0 << 11 << 1;
    QTest::newRow("just past a whole step: one step more") << 81.6 << true << 0.0 << 10 << 0.0 << 90.0 << 10 << 0;
    // With steps of 0.5, the smallest value 2.3 floors to 2.0 and 4.8 rounds up to 5.0, giving 7
    // ticks with one decimal.
    QTest::newRow("a diversity from 2.3: from the step below") << 4.8 << false << 2.3 << 10 << 2.0 << 5.0 << 7 << 1;
    QTest::newRow("a smallest at or past the largest: from 0") << 4.0 << true << 4.0 << 10 << 0.0 << 4.0 << 5 << 0;
    // Capped at four steps, 65535 takes steps of 20000 up to 80000: five ticks.
    QTest::newRow("a narrow panel: at most four steps") << 65535.0 << true << 0.0 << 4 << 0.0 << 80000.0 << 5 << 0;
}

void PlotDataTest::axisStepsAreRound()
{
    QFETCH(double, largest);
    QFETCH(bool, integral);
    QFETCH(double, smallest);
    QFETCH(int, maxSteps);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(int, tickCount);
    QFETCH(int, decimals);

    const moskelt::plot::AxisScale scale = moskelt::plot::niceScale(largest, integral, smallest, maxSteps);
    QCOMPARE(scale.min, min);
    QCOMPARE(scale.max, max);
    QCOMPARE(scale.tickCount, tickCount);
    QCOMPARE(scale.decimals, decimals);
}

void PlotDataTest::formatComesFromTheExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<std::optional<PictureFormat>>("format");

    // Only the text after the last dot of the final path component counts, with case ignored, as
    // the rows below show.
    QTest::newRow("svg") << "curve.svg" << std::optional(PictureFormat::Svg);
    QTest::newRow("png in capitals") << "/tmp/CURVE.PNG" << std::optional(PictureFormat::Png);
    QTest::newRow("pdf after other dots") << "soil.2024.pdf" << std::optional(PictureFormat::Pdf);
    QTest::newRow("another extension") << "curve.txt" << std::optional<PictureFormat>();
    QTest::newRow("a known one followed by another") << "curve.svg.txt" << std::optional<PictureFormat>();
    QTest::newRow("the name alone, no dot") << "svg" << std::optional<PictureFormat>();
    QTest::newRow("a folder named like a picture") << "pictures.png/curve" << std::optional<PictureFormat>();
}

void PlotDataTest::formatComesFromTheExtension()
{
    QFETCH(QString, path);
    QFETCH(std::optional<PictureFormat>, format);
    // Comparing the optionals also checks that an empty result is expected exactly when no format
    // is recognised.
    QCOMPARE(moskelt::plot::pictureFormatOf(path), format);
}

// No application object is created, which is enough for these tests since they only do arithmetic
// and string handling.
QTEST_APPLESS_MAIN(PlotDataTest)
#include "plot_data_test.moc"
