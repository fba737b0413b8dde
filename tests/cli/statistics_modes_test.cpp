// moskelt-curve's statistics modes run as a process: each writes the table
// the analysis library makes for the list, and each refusal names the line or
// the option and writes nothing.
#include "analysis/csv.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/list_reading.h"
#include "analysis/points.h"
#include "analysis/simulation.h"
#include "tests/cli/curve_process.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moskelt {
namespace {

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
        {"exact curve, every draw by default", {"--exact"}, Soil,
         analysis::FormatCurveCsv(analysis::ExactCurve(soil, Points("all", soil)))},
        // Listed points end with the list's own observed row, as every sample of a table does.
        {"exact curve with Heck's variance at listed points", {"--exact", "--variance", "conditional", "-p", "3,1,50"},
         Soil,
         analysis::FormatCurveCsv(analysis::ExactCurve(soil, Points("3,1,50,55", soil), {analysis::Variance::Conditional}))},
        {"extrapolated, with the seed of the bootstrap", {"--extrapolate", "200", "-p", "log:12", "-b", "50", "-s", "9"},
         Pond,
         analysis::FormatCurveCsv(analysis::ExactCurve(pond, Points("log:12", pond, 200),
                                                       {analysis::Variance::Unconditional, 50, 9}))},
        {"estimators", {"--estimate"}, Pond, analysis::FormatEstimatorCsv(analysis::EstimateRichness(pond).Rows)},
        {"the window's draws, repeated", {"-m", "types", "-r", "25", "-s", "4711", "-p", "step:5"}, Soil,
         analysis::FormatCurveCsv(analysis::SimulateCurve(soil, Points("step:5", soil), {DrawModel::Types, 25, 4711}))},
        {"--points alone simulates the window's draws", {"-p", "1,2"}, Soil,
         analysis::FormatCurveCsv(analysis::SimulateCurve(soil, Points("1,2,55", soil), {DrawModel::Types, 1, 0}))},
        {"the classical random order", {"--model", "isolates", "-r", "40"}, Pond,
         analysis::FormatCurveCsv(analysis::SimulateCurve(pond, Points("log:200", pond), {DrawModel::Isolates, 40, 0}))},
        {"an empty list: the header only", {"--exact"}, "", "m,method,types,se,lower,upper,sd,min,max,coverage\n"},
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
    const QStringList optionLists[] = {{"--exact", "-p", "40,3"}, {"--extrapolate", "30", "-b", "0", "-p", "60,7"},
                                       {"--exact", "-p", "step:20"}, {"--estimate"}};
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
        {"a bad line", {"--estimate"}, "1,3\n2,x\n",
         "Line 2: the isolates 'x' are not a whole number from 0 to 9007199254740991."},
        {"a line without a comma", {"--exact"}, "1,3\n2\n", "Line 2: no comma between the type and its isolates."},
        {"a point past the list", {"--exact", "-p", "5,70"}, Soil, "--points: the draw 70 is past the 55 isolates of the list."},
        {"all of a reads-scale list", {"-m", "isolates", "-p", "all"}, "1,20000000\n",
         "--points: that makes 20000000 points; at most 10000000 are reported (step:K or log:N give fewer)"},
        {"extrapolating past ten times", {"--extrapolate", "551"}, Soil,
         "--extrapolate: 551 is more than 10 times the list's 55 isolates."},
        {"the classical model past 32 bits", {"-m", "isolates", "-p", "1"}, "1,4294967296\n",
         "--model isolates: the list has 4294967296 isolates; the classical simulation draws with 32-bit numbers "
         "and takes at most 4294967295."},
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
        {{"--points", "step:0"}, "--points: expected all, step:K, log:N or a comma-separated list of draws from 1 up, not 'step:0'"},
        {{"--extrapolate", "-5"}, "--extrapolate takes a number of isolates, not '-5'"},
        {{"--extrapolate", "5", "-b", "100001"}, "--bootstrap takes 0 to 100000 samples, not '100001'"},
        {{"--estimate", "--exact"},
         "--estimate writes the estimator table and takes none of --model, --exact, --variance, --extrapolate, "
         "--points, --bootstrap"},
        {{"--estimate", "-p", "all"},
         "--estimate writes the estimator table and takes none of --model, --exact, --variance, --extrapolate, "
         "--points, --bootstrap"},
        {{"--model", "isolates", "--extrapolate", "5"}, "--model simulates a curve; --exact and --extrapolate compute one"},
        {{"--exact", "-b", "50"}, "--bootstrap goes with --extrapolate"},
        {{"-p", "all", "--variance", "conditional"}, "--variance goes with --exact"},
        {{"--exact", "-r", "5"}, "-r repeats a simulation; --exact, --extrapolate and --estimate take none"},
        {{"--estimate", "-r", "5"}, "-r repeats a simulation; --exact, --extrapolate and --estimate take none"},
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
