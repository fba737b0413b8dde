// moskelt-curve's statistics modes run as a process: each writes the table
// the analysis library makes for the list, and each refusal names the line or
// the option and writes nothing.
#include "analysis/estimator_bootstrap.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/hill_curve.h"
#include "analysis/list_reading.h"
#include "analysis/points.h"
#include "analysis/profile_rows.h"
#include "analysis/sample_summary.h"
#include "api/request.h"
#include "analysis/simulation.h"
#include "cli/csv.h"
#include "tests/cli/curve_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

namespace moskelt {
namespace {

std::string curveCsv(const std::vector<analysis::CurveRow>& rows)
{
    return cli::formatCsv(std::span(cli::CurveColumns), std::span<const analysis::CurveRow>(rows));
}

std::string estimatorCsv(const std::vector<analysis::EstimatorRow>& rows)
{
    std::vector<cli::EstimateLine> lines;
    for (const analysis::EstimatorRow& row : rows)
        lines.push_back(cli::estimateLineOf(row));
    return cli::formatCsv(std::span(cli::EstimatorColumns), std::span<const cli::EstimateLine>(lines));
}

using analysis::DrawModel;
using test::CurveOutcome;

CurveOutcome runCurve(const QStringList& arguments, const QByteArray& input = {})
{
    return test::RunCurveProcess(QStringLiteral(MOSKELT_CURVE_BINARY), arguments, input);
}

const QByteArray Soil = "1,12\n2,15\n3,2\n4,26\n";
const QByteArray Pond = "1,1\r\n2,1\r\n3,2\r\n4,3\r\n5,1\r\n6,9\r\n7,0\r\n8,70000\r\n\r\n9,x\r\n";

std::vector<std::uint64_t> CountsOf(const QByteArray& text)
{
    std::vector<std::string> lines;
    for (const QByteArray& line : text.split('\n'))
        lines.push_back(line.endsWith('\r') ? line.chopped(1).toStdString() : line.toStdString());
    return analysis::ReadAbundanceList(std::vector<std::string_view>(lines.begin(), lines.end()));
}

std::vector<std::uint64_t> Points(const char* spec, const std::vector<std::uint64_t>& counts, std::uint64_t extra = 0)
{
    std::uint64_t n = 0;
    for (const std::uint64_t c : counts)
        n += c;
    return analysis::ExpandPoints(analysis::ParsePointSpec(spec), n, n + extra);
}

TEST(StatisticsModes, WriteTheLibrarysTables)
{
    const std::vector<std::uint64_t> soil = CountsOf(Soil);
    const std::vector<std::uint64_t> pond = CountsOf(Pond);
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray input;
        std::string expected;
    };
    const Case cases[] = {
        {"exact curve, every draw by default",
         {"--exact"},
         Soil,
         curveCsv(analysis::ExactCurve(soil, Points("all", soil)))},
        // Listed points end with the list's own observed row, as every sample of a table does.
        {"exact curve with Heck's variance at listed points",
         {"--exact", "--variance", "conditional", "-p", "3,1,50"},
         Soil,
         curveCsv(analysis::ExactCurve(soil, Points("3,1,50,55", soil), {analysis::Variance::Conditional}))},
        {"extrapolated, with the seed of the bootstrap",
         {"--extrapolate", "200", "-p", "log:12", "-b", "50", "-s", "9"},
         Pond,
         curveCsv(analysis::ExactCurve(pond, Points("log:12", pond, 200), {analysis::Variance::Unconditional, 50, 9}))},
        {"the window's draws, repeated",
         {"-m", "types", "-r", "25", "-s", "4711", "-p", "step:5"},
         Soil,
         curveCsv(analysis::SimulateCurve(soil, Points("step:5", soil), {DrawModel::Types, 25, 4711}))},
        {"--points alone simulates the window's draws",
         {"-p", "1,2"},
         Soil,
         curveCsv(analysis::SimulateCurve(soil, Points("1,2,55", soil), {DrawModel::Types, 1, 0}))},
        {"the classical random order",
         {"--model", "isolates", "-r", "40"},
         Pond,
         curveCsv(analysis::SimulateCurve(pond, Points("log:200", pond), {DrawModel::Isolates, 40, 0}))},
        {"an empty list: the header only", {"--exact"}, "", "m,method,types,se,lower,upper,sd,min,max,coverage\n"},
        {"the sample's summary",
         {"--summary"},
         Pond,
         cli::formatCsv(std::span(cli::SummaryColumns), std::span<const analysis::SampleSummary>(std::vector{
                                                            analysis::SummarizeSample(analysis::Summarize(pond))}))},
        {"the diversity profile with its band at the seed",
         {"--profile", "0:2:0.5", "-b", "30", "-s", "5"},
         Soil,
         cli::formatCsv(std::span(cli::ProfileColumns),
                        std::span<const analysis::ProfileRow>(analysis::DiversityProfileRows(
                            soil, {{0.0, 0.5, 1.0, 1.5, 2.0}, 30, 5}, api::BandZ(api::Request{}))))},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve(c.arguments, c.input);
        EXPECT_EQ(outcome.exitCode, 0) << c.behaviour << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out.toStdString(), c.expected) << c.behaviour;
        EXPECT_FALSE(outcome.out.contains('\r')) << c.behaviour;
    }
}

// A list and a table of that one sample give the same rows: the list ends
// with its observed row, the table drops no draw it reaches. (A seeded
// computation differs: each sample of a table draws from a seed of its own.)
TEST(StatisticsModes, AListGivesTheRowsOfATableOfOneSample)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString table = folder.filePath("soil.csv");
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("type,S\n1,12\n2,15\n3,2\n4,26\n");
    }
    const QStringList optionLists[] = {{"--exact", "-p", "40,3"},
                                       {"--extrapolate", "30", "-b", "0", "-p", "60,7"},
                                       {"--exact", "-p", "step:20"},
                                       {"--estimate", "-b", "0"},
                                       {"--orders", "0,1,2", "--extrapolate", "30", "-b", "0", "-p", "60,7"},
                                       {"--at-coverage", "0.9,0.99", "--orders", "2,1", "-b", "0"},
                                       {"--at-size", "auto", "--orders", "0,1", "-b", "0"}};
    for (const QStringList& options : optionLists) {
        const CurveOutcome list = runCurve(options, Soil);
        const CurveOutcome oneSample = runCurve(options + QStringList{table});
        ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
        ASSERT_EQ(oneSample.exitCode, 0) << oneSample.err.toStdString();
        QByteArray rows = oneSample.out;
        rows.replace("sample,", "").replace("\nS,", "\n");
        EXPECT_EQ(list.out.toStdString(), rows.toStdString()) << options.join(' ').toStdString();
    }
}

// The fields of a CSV line without quoted fields.
std::vector<std::string> FieldsOf(const QByteArray& line)
{
    std::vector<std::string> fields;
    for (const QByteArray& field : line.split(','))
        fields.push_back(field.toStdString());
    return fields;
}

// A number as written back: 17 significant digits read back exactly; empty
// for an empty field.
std::optional<double> NumberIn(const std::string& field)
{
    if (field.empty())
        return std::nullopt;
    double value = 0.0;
    const std::from_chars_result read = std::from_chars(field.data(), field.data() + field.size(), value);
    EXPECT_TRUE(read.ec == std::errc() && read.ptr == field.data() + field.size()) << field;
    return value;
}

QList<QByteArray> RowsOf(const QByteArray& output)
{
    QList<QByteArray> rows = output.split('\n');
    if (!rows.isEmpty() && rows.back().isEmpty())
        rows.pop_back();
    return rows;
}

// order,m,method,diversity,se,lower,upper,coverage as the library computes them.
void ExpectSizeRows(const QByteArray& output, const std::vector<analysis::HillRow>& expected)
{
    const QList<QByteArray> rows = RowsOf(output);
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(expected.size() + 1)) << output.toStdString();
    EXPECT_EQ(rows.front(), "order,m,method,diversity,se,lower,upper,coverage");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const analysis::HillRow& row = expected[i];
        const std::vector<std::string> fields = FieldsOf(rows[static_cast<qsizetype>(i) + 1]);
        ASSERT_EQ(fields.size(), 8u) << rows[static_cast<qsizetype>(i) + 1].toStdString();
        EXPECT_EQ(fields[0], std::to_string(row.Order));
        EXPECT_EQ(NumberIn(fields[1]), row.M);
        EXPECT_EQ(fields[2], analysis::CurveMethodName(row.Method));
        EXPECT_EQ(NumberIn(fields[3]), row.Diversity) << i;
        EXPECT_EQ(NumberIn(fields[4]), row.Se) << i;
        EXPECT_EQ(NumberIn(fields[5]), row.Lower) << i;
        EXPECT_EQ(NumberIn(fields[6]), row.Upper) << i;
        EXPECT_EQ(NumberIn(fields[7]), row.Coverage) << i;
    }
}

// --coverage-band adds coverage_lower and coverage_upper after coverage and
// changes nothing else; the band holds the coverage within 0 and 1, is a
// point where the coverage is certain, and is empty without bootstrap samples.
TEST(StatisticsModes, CoverageBandBracketsTheCoverageBesideTheSameTable)
{
    enum class Band { Wide, Point, Empty };
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray input;
        Band band;
    };
    const Case cases[] = {
        {"a list, interpolated and extrapolated",
         {"--orders", "0,1,2", "--extrapolate", "30", "-b", "40", "-s", "3", "-p", "5,30,55,85"},
         Soil,
         Band::Wide},
        {"a frequency list of units, extrapolated",
         {"--incidence-frequencies", "--orders", "0,2", "--extrapolate", "2n", "-b", "40", "-s", "5"},
         "10\n1\n1\n2\n3\n7\n10\n",
         Band::Wide},
        {"every isolate of the one type",
         {"--orders", "0,1", "--extrapolate", "10", "-b", "20"},
         "1,25\n",
         Band::Point},
        {"every type in every unit",
         {"--incidence-frequencies", "--orders", "0", "--extrapolate", "5", "-b", "20"},
         "6\n6\n6\n",
         Band::Point},
        {"no bootstrap samples", {"--orders", "0,1", "-b", "0", "-p", "5,55"}, Soil, Band::Empty},
    };
    for (const Case& row : cases) {
        const CurveOutcome plain = runCurve(row.arguments, row.input);
        const CurveOutcome banded = runCurve(row.arguments + QStringList{"--coverage-band"}, row.input);
        ASSERT_EQ(plain.exitCode, 0) << row.behaviour << ": " << plain.err.toStdString();
        ASSERT_EQ(banded.exitCode, 0) << row.behaviour << ": " << banded.err.toStdString();
        EXPECT_EQ(banded.err, plain.err) << row.behaviour;
        const QList<QByteArray> plainRows = RowsOf(plain.out);
        const QList<QByteArray> bandedRows = RowsOf(banded.out);
        ASSERT_EQ(bandedRows.size(), plainRows.size()) << row.behaviour;
        EXPECT_EQ(bandedRows.front(), plainRows.front() + ",coverage_lower,coverage_upper") << row.behaviour;
        bool wide = false;
        for (qsizetype i = 1; i < bandedRows.size(); ++i) {
            const std::string what = std::string(row.behaviour) + ": " + bandedRows[i].toStdString();
            // The plain row unchanged, then the band.
            ASSERT_TRUE(bandedRows[i].startsWith(plainRows[i] + ',')) << what;
            const std::vector<std::string> fields = FieldsOf(bandedRows[i]);
            ASSERT_EQ(fields.size(), 10u) << what;
            const std::optional<double> coverage = NumberIn(fields[7]);
            const std::optional<double> lower = NumberIn(fields[8]);
            const std::optional<double> upper = NumberIn(fields[9]);
            ASSERT_TRUE(coverage) << what;
            if (row.band == Band::Empty) {
                EXPECT_FALSE(lower || upper) << what;
                continue;
            }
            ASSERT_TRUE(lower && upper) << what;
            EXPECT_GE(*lower, 0.0) << what;
            EXPECT_LE(*lower, *coverage) << what;
            EXPECT_LE(*coverage, *upper) << what;
            EXPECT_LE(*upper, 1.0) << what;
            if (row.band == Band::Point) {
                EXPECT_EQ(*lower, *coverage) << what;
                EXPECT_EQ(*upper, *coverage) << what;
            }
            wide = wide || *upper - *lower > 1e-6;
        }
        EXPECT_EQ(wide, row.band == Band::Wide) << row.behaviour;
    }
}

TEST(StatisticsModes, OrdersWriteTheLibrarysHillNumbersOrderByOrder)
{
    const std::vector<std::uint64_t> soil = CountsOf(Soil);
    const std::vector<std::uint64_t> pond = CountsOf(Pond);
    const analysis::HillOptions orders{{0, 1, 2}, analysis::Variance::Unconditional, 40, 7, false};
    const CurveOutcome curve =
        runCurve({"--orders", "0,1,2", "-p", "10,30,70", "--extrapolate", "25", "-b", "40", "-s", "7"}, Soil);
    ASSERT_EQ(curve.exitCode, 0) << curve.err.toStdString();
    ExpectSizeRows(curve.out, analysis::HillCurve(soil, Points("10,30,55,70", soil, 25), orders));
    // The orders come in the order given, and --exact says the same as --orders alone.
    const CurveOutcome reversed =
        runCurve({"--exact", "--orders", "2,0", "-p", "3", "--variance", "conditional"}, Pond);
    ASSERT_EQ(reversed.exitCode, 0) << reversed.err.toStdString();
    ExpectSizeRows(reversed.out, analysis::HillCurve(pond, Points("3,70017", pond),
                                                     {{2, 0}, analysis::Variance::Conditional, 200, 0, false}));

    // At given sizes, on both sides of the list's end.
    const CurveOutcome sizes = runCurve({"--at-size", "110,30", "--orders", "0,2", "-b", "25", "-s", "2"}, Soil);
    ASSERT_EQ(sizes.exitCode, 0) << sizes.err.toStdString();
    const std::uint64_t bothSides[] = {110, 30};
    ExpectSizeRows(sizes.out,
                   analysis::HillCurve(soil, bothSides, {{0, 2}, analysis::Variance::Unconditional, 25, 2, false}));

    // At the coverage that standardises: the list's own at twice its isolates.
    const CurveOutcome coverage = runCurve({"--at-coverage", "auto", "--orders", "1,0", "-b", "30", "-s", "4"}, Pond);
    ASSERT_EQ(coverage.exitCode, 0) << coverage.err.toStdString();
    const std::vector<std::vector<std::uint64_t>> one{pond};
    const double level[] = {analysis::StandardCoverage(one)};
    const std::vector<analysis::HillRow> expected =
        analysis::HillAtCoverage(pond, level, {{1, 0}, analysis::Variance::Unconditional, 30, 4, false});
    const QList<QByteArray> rows = RowsOf(coverage.out);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0], "order,coverage,m,method,diversity,se,lower,upper");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const std::vector<std::string> fields = FieldsOf(rows[static_cast<qsizetype>(i) + 1]);
        ASSERT_EQ(fields.size(), 8u);
        EXPECT_EQ(fields[0], std::to_string(expected[i].Order));
        EXPECT_EQ(NumberIn(fields[1]), level[0]);
        EXPECT_EQ(NumberIn(fields[2]), expected[i].M);
        EXPECT_EQ(fields[3], "extrapolated");
        EXPECT_EQ(NumberIn(fields[4]), expected[i].Diversity);
        EXPECT_EQ(NumberIn(fields[5]), expected[i].Se);
        EXPECT_EQ(NumberIn(fields[7]), expected[i].Upper);
    }
    EXPECT_NE(expected[1].Se, std::nullopt); // order 0 at a coverage has its band as the others do
    EXPECT_NE(expected[0].Se, std::nullopt);
}

// The richness rows stay as they were; the Hill numbers of order 1 and 2
// follow, the asymptotic ones with the band of -b bootstrap samples from -s,
// then Good's coverage and the sample coverage.
TEST(StatisticsModes, EstimateAddsTheHillRowsAfterTheRichnessRows)
{
    const std::vector<std::uint64_t> pond = CountsOf(Pond);
    const CurveOutcome outcome = runCurve({"--estimate", "-b", "30", "-s", "5"}, Pond);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const std::string richness = estimatorCsv(analysis::EstimateRichness(pond).Rows);
    ASSERT_TRUE(outcome.out.toStdString().starts_with(richness)) << outcome.out.toStdString();
    const QList<QByteArray> hillRows = RowsOf(outcome.out.mid(static_cast<qsizetype>(richness.size())));
    ASSERT_EQ(hillRows.size(), 6) << outcome.out.toStdString();
    const std::vector<analysis::HillEstimate> expected =
        analysis::HillEstimates(pond, {{1, 2}, analysis::Variance::Unconditional, 30, 5, false});
    const char* names[] = {"shannon", "simpson"};
    for (std::size_t order = 0; order < 2; ++order) {
        const std::vector<std::string> observed = FieldsOf(hillRows[static_cast<qsizetype>(2 * order)]);
        const std::vector<std::string> asymptotic = FieldsOf(hillRows[static_cast<qsizetype>(2 * order + 1)]);
        ASSERT_EQ(observed.size(), 5u);
        ASSERT_EQ(asymptotic.size(), 5u);
        EXPECT_EQ(observed[0], std::string(names[order]) + "_observed");
        EXPECT_EQ(NumberIn(observed[1]), expected[order].Observed);
        EXPECT_EQ(observed[2] + observed[3] + observed[4], "");
        EXPECT_EQ(asymptotic[0], names[order]);
        EXPECT_EQ(NumberIn(asymptotic[1]), expected[order].Estimate);
        EXPECT_EQ(NumberIn(asymptotic[2]), expected[order].Se);
        EXPECT_EQ(NumberIn(asymptotic[3]), expected[order].Lower);
        EXPECT_EQ(NumberIn(asymptotic[4]), expected[order].Upper);
        EXPECT_NE(expected[order].Se, std::nullopt);
    }
    const analysis::SampleSummary summary = analysis::SummarizeSample(analysis::Summarize(pond));
    const std::vector<std::string> goods = FieldsOf(hillRows[4]);
    const std::vector<std::string> coverage = FieldsOf(hillRows[5]);
    ASSERT_EQ(goods.size(), 5u);
    ASSERT_EQ(coverage.size(), 5u);
    EXPECT_EQ(goods[0], "goods_coverage");
    EXPECT_EQ(NumberIn(goods[1]), summary.GoodsCoverage);
    EXPECT_EQ(coverage[0], "coverage");
    EXPECT_EQ(NumberIn(coverage[1]), summary.Coverage);
    EXPECT_EQ(goods[2] + goods[3] + goods[4] + coverage[2] + coverage[3] + coverage[4], "");
    // Another seed draws other samples; without bootstrap samples there is no band.
    EXPECT_NE(runCurve({"--estimate", "-b", "30", "-s", "6"}, Pond).out, outcome.out);
    EXPECT_TRUE(runCurve({"--estimate", "-b", "0"}, Pond).out.endsWith(",,,\n"));
}

// --estimator-se bootstrap: the richness rows' SE is the SD over -b samples
// of the estimated assemblage from -s, their band the estimate -+ z SE.
TEST(StatisticsModes, EstimatorSeBootstrapTakesTheSpreadOverTheSamples)
{
    const std::vector<std::uint64_t> pond = CountsOf(Pond);
    const CurveOutcome outcome = runCurve({"-e", "--estimator-se", "bootstrap", "-b", "40", "-s", "3"}, Pond);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const std::string richness =
        estimatorCsv(analysis::EstimateRichnessWithBootstrap(pond, {40, 3}, api::BandZ(api::Request{})).Rows);
    EXPECT_TRUE(outcome.out.toStdString().starts_with(richness)) << outcome.out.toStdString();
    EXPECT_NE(richness, estimatorCsv(analysis::EstimateRichness(pond).Rows));
}

// A sample that cannot reach a level gets empty cells and a note; the table
// goes on. "auto" is the level of the whole table's samples.
TEST(StatisticsModes, ATableSampleThatCannotReachALevelGetsEmptyCellsAndANote)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString table = folder.filePath("pq.csv");
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("type,P,Q\n1,1,10\n2,1,10\n3,1,10\n4,1,0\n5,2,0\n"); // P: 6 isolates, Q: 30
    }
    const CurveOutcome coverage = runCurve({"--at-coverage", "0.2,0.9999999", "--orders", "0,1", "-b", "0", table});
    ASSERT_EQ(coverage.exitCode, 0) << coverage.err.toStdString();
    const QList<QByteArray> rows = RowsOf(coverage.out);
    ASSERT_EQ(rows.size(), 9);
    EXPECT_EQ(rows[0], "sample,order,coverage,m,method,diversity,se,lower,upper");
    EXPECT_EQ(rows[2], "P,0,0.99999990000000005,,,,,,");
    EXPECT_EQ(rows[4], "P,1,0.99999990000000005,,,,,,");
    EXPECT_EQ(rows[5], "Q,0,0.20000000000000001,,,,,,");
    EXPECT_EQ(rows[7], "Q,1,0.20000000000000001,,,,,,");
    for (const int reached : {1, 3, 6, 8})
        EXPECT_EQ(FieldsOf(rows[reached]).size(), 9u) << rows[reached].toStdString();
    EXPECT_TRUE(rows[1].startsWith("P,0,0.20000000000000001,") && !rows[1].endsWith(",,,,,,")) << rows[1].toStdString();
    EXPECT_EQ(coverage.err, "moskelt-curve: note: sample 'P': --at-coverage: 0.9999999 lies above 0.9980095331627438, "
                            "its coverage at 66 isolates, the most it can be extrapolated to; its cells are empty\n"
                            "moskelt-curve: note: sample 'Q': --at-coverage: 0.2 lies below 0.31034482758620674, its "
                            "coverage at one isolate; its cells are empty\n");

    const CurveOutcome sizes = runCurve({"--at-size", "12,67", "-b", "0", table});
    ASSERT_EQ(sizes.exitCode, 0) << sizes.err.toStdString();
    EXPECT_TRUE(sizes.out.contains("\nP,0,67,,,,,,\n")) << sizes.out.toStdString();
    EXPECT_TRUE(sizes.out.contains("\nQ,0,67,extrapolated,")) << sizes.out.toStdString();
    EXPECT_EQ(sizes.err, "moskelt-curve: note: sample 'P': --at-size: 67 lies past 66 isolates, the most it can be "
                         "extrapolated to; its cells are empty\n");

    // auto: the lowest of the samples' coverages at twice their isolates (P's),
    // and the smallest of their doubled sizes.
    const std::vector<std::vector<std::uint64_t>> samples{{1, 1, 1, 1, 2}, {10, 10, 10}};
    QByteArray level;
    std::string text;
    cli::appendCsvNumber(text, analysis::StandardCoverage(samples));
    level = QByteArray::fromStdString(text);
    const CurveOutcome standard = runCurve({"--at-coverage", "auto", "-b", "0", table});
    ASSERT_EQ(standard.exitCode, 0) << standard.err.toStdString();
    EXPECT_TRUE(standard.out.contains("\nP,0," + level + ",12,extrapolated,")) << standard.out.toStdString();
    EXPECT_TRUE(standard.out.contains("\nQ,0," + level + ",")) << standard.out.toStdString();
    const CurveOutcome standardSize = runCurve({"--at-size", "auto", "-b", "0", table});
    EXPECT_TRUE(standardSize.out.contains("\nP,0,12,extrapolated,")) << standardSize.out.toStdString();
    EXPECT_TRUE(standardSize.out.contains("\nQ,0,12,interpolated,")) << standardSize.out.toStdString();
}

TEST(StatisticsModes, TakeALevelARoundingAwayFromALimitAsTheLimit)
{
    // The coverage of one isolate is 0.3346801346801347; a level 1e-13 below it, as
    // another program may round it, is that level, at one isolate.
    const CurveOutcome below = runCurve({"--at-coverage", "0.3346801346801", "-b", "0"}, Soil);
    ASSERT_EQ(below.exitCode, 0) << below.err.toStdString();
    EXPECT_TRUE(below.out.contains("\n0,0.33468013468009999,1,interpolated,1,")) << below.out.toStdString();
    const CurveOutcome further = runCurve({"--at-coverage", "0.33468", "-b", "0"}, Soil);
    EXPECT_EQ(further.exitCode, 1);
}

// A sample past 2^53 - 1 isolates is left out with a note naming it; the
// others still run and set the levels of auto.
TEST(StatisticsModes, ATableSamplePastWhatTheStatisticsTakeIsLeftOut)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString table = folder.filePath("big.csv");
    {
        QFile file(table);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("OTU,A,B\nt1,9007199254740993,3\nt2,5,2\nt3,1,1\n");
    }
    for (const QStringList& mode : {QStringList{"--at-coverage", "0.8"}, QStringList{"--at-size", "auto"},
                                    QStringList{"--at-coverage", "auto"}}) {
        const CurveOutcome outcome = runCurve(mode + QStringList{"--orders", "0,1", "-b", "0", table});
        ASSERT_EQ(outcome.exitCode, 0) << mode.join(' ').toStdString() << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.out.contains("\nB,1,")) << outcome.out.toStdString();
        EXPECT_FALSE(outcome.out.contains("\nA,")) << outcome.out.toStdString();
        EXPECT_EQ(outcome.err, "moskelt-curve: note: sample 'A': its 9007199254740999 isolates add up to more than "
                               "9007199254740991; it is left out\n")
            << mode.join(' ').toStdString();
    }
}

TEST(StatisticsModes, RefuseWithTheLineOrTheOptionAndWriteNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("earlier.csv");
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier\n");
    }
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray input;
        QByteArray message;
    };
    const Case cases[] = {
        {"a bad line",
         {"--estimate"},
         "1,3\n2,x\n",
         "Line 2: the isolates 'x' are not a whole number from 0 to 9007199254740991."},
        {"a line without a comma", {"--exact"}, "1,3\n2\n", "Line 2: no comma between the type and its isolates."},
        {"a point past the list",
         {"--exact", "-p", "5,70"},
         Soil,
         "--points: the draw 70 is past the 55 isolates of the list."},
        {"all of a reads-scale list",
         {"-m", "isolates", "-p", "all"},
         "1,20000000\n",
         "--points: that makes 20000000 points; at most 10000000 are reported (step:K or log:N give fewer)"},
        {"extrapolating past ten times",
         {"--extrapolate", "551"},
         Soil,
         "--extrapolate: 551 is more than 10 times the list's 55 isolates."},
        {"a size past ten times more",
         {"--at-size", "30,606"},
         Soil,
         "--at-size: 606 lies past 605 isolates, the most the list's 55 can be extrapolated to."},
        {"a coverage below one isolate's",
         {"--at-coverage", "0.5,0.01"},
         Soil,
         "--at-coverage: 0.01 lies below 0.3346801346801347, the list's coverage at one isolate."},
        {"auto on a complete list",
         {"--at-coverage", "auto"},
         Soil,
         "--at-coverage auto: the list's estimated coverage is 1 at twice its isolates (no singletons, or one "
         "without doubletons: no unseen type is estimated); give levels below 1."},
        {"auto on one singleton without doubletons",
         {"--at-coverage", "auto"},
         "1,1\n2,5\n3,4\n",
         "--at-coverage auto: the list's estimated coverage is 1 at twice its isolates (no singletons, or one "
         "without doubletons: no unseen type is estimated); give levels below 1."},
        {"auto on a list without isolates",
         {"--at-coverage", "auto"},
         "1,0\n2,0\n",
         "--at-coverage auto: the list has no isolates, so no coverage standardises it."},
        {"a coverage above ten times more",
         {"--at-coverage", "0.99999"},
         "1,1\n2,1\n3,1\n4,2\n",
         "--at-coverage: 0.99999 lies above 0.9997688653911712, the list's coverage at 55 isolates, the most it can "
         "be extrapolated to."},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve(c.arguments + QStringList{"-o", existing}, c.input);
        EXPECT_EQ(outcome.exitCode, 1) << c.behaviour;
        EXPECT_EQ(outcome.err, "moskelt-curve: " + c.message + "\n") << c.behaviour;
        EXPECT_EQ(outcome.out, "") << c.behaviour;
    }
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "earlier\n");
}

TEST(StatisticsModes, RefuseOptionsThatDoNotGoTogetherAsUsageErrors)
{
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {{"--model", "reads"}, "--model takes types or isolates, not 'reads'"},
        {{"--exact", "--variance", "heck"}, "--variance takes unconditional or conditional, not 'heck'"},
        {{"--points", "step:0"},
         "--points: expected all, step:K, log:N or a comma-separated list of draws from 1 up, not 'step:0'"},
        {{"--extrapolate", "-5"}, "--extrapolate takes a number of isolates, not '-5'"},
        {{"--extrapolate", "5", "-b", "100001"}, "--bootstrap takes 0 to 100000 samples, not '100001'"},
        {{"--estimate", "--exact"}, "--estimate takes no --exact"},
        {{"--estimate", "-p", "all"}, "--estimate takes no --points"},
        {{"--orders", "0,3"}, "--orders takes a comma-separated list of the orders 0, 1 and 2, not '3'"},
        {{"--at-coverage", "1.5"}, "--at-coverage takes auto or coverages above 0 and below 1, not '1.5'"},
        {{"--model", "isolates", "--extrapolate", "5"}, "--exact takes no --model"},
        {{"--exact", "-b", "50"}, "--exact takes --bootstrap only with --extrapolate"},
        {{"-p", "all", "--variance", "conditional"}, "--model takes no --variance"},
        {{"--exact", "-r", "5"}, "--exact takes no -r"},
        {{"--estimate", "-r", "5"}, "--estimate takes no -r"},
        {{"-m", "types", "-r", "0"}, "-r: a simulation takes 1 to 1000000 repetitions, not 0"},
        {{"-m", "types", "-r", "x"}, "'x' ist kein g\xc3\xbcltiger Integerwert."},
        {{"--exact", "-s", "x"}, "'x' ist kein g\xc3\xbcltiger Integerwert."},
    };
    for (const Case& c : cases)
        test::ExpectUsageError(QStringLiteral(MOSKELT_CURVE_BINARY), c.arguments, c.message, Soil);
}

TEST(StatisticsModes, TellWhatTheReaderMustKnowOnStandardError)
{
    const CurveOutcome far = runCurve({"--extrapolate", "111", "-p", "166"}, Soil);
    EXPECT_EQ(far.exitCode, 0);
    EXPECT_EQ(far.err, "moskelt-curve: warning: extrapolating more than twice the list's isolates; the prediction's "
                       "bias grows large there\n");
    EXPECT_EQ(runCurve({"--extrapolate", "110", "-p", "165"}, Soil).err, "");

    const CurveOutcome denoised = runCurve({"--estimate"}, Soil); // doubletons, no singletons
    EXPECT_EQ(denoised.exitCode, 0);
    EXPECT_TRUE(denoised.err.startsWith("moskelt-curve: note: the list has doubletons but no singletons"))
        << denoised.err.toStdString();
}

TEST(StatisticsModes, RandomizeTellsTheSeedThatRepeatsTheSimulation)
{
    const CurveOutcome randomized = runCurve({"--randomize", "-m", "isolates", "-r", "5"}, Soil);
    ASSERT_EQ(randomized.exitCode, 0);
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("^seed: (\\d+)\n$")).match(QString::fromUtf8(randomized.err));
    ASSERT_TRUE(seed.hasMatch()) << randomized.err.toStdString();
    EXPECT_EQ(runCurve({"-s", seed.captured(1), "-m", "isolates", "-r", "5"}, Soil).out, randomized.out);
}

} // namespace
} // namespace moskelt

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv); // QProcess wants one
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
