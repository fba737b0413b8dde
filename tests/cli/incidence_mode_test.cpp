// moskelt-curve --incidence run as a process: a table's samples as units
// (empty ones counted), groups, the field formats, a frequency list that gives
// the same rows as the table it summarises, and refusals that name the place
// and write nothing.
#include "tests/cli/curve_process.h"
#include "tests/shared/fixture_files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace moskelt {
namespace {

using test::CurveOutcome;
using test::RowsOf;
using test::WithoutHeader;

CurveOutcome runCurve(const QStringList& arguments)
{
    return test::RunCurveProcess(QStringLiteral(MOSKELT_CURVE_BINARY), arguments);
}

// study.csv: samples A, B, C (no isolates) and D over six types, found in
// 3, 2, 2, 2, 1 and 1 of the four samples; study-incidence.txt is that
// frequency list; study-groups.csv puts A and B in north, C in south, D nowhere.
const QString Study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
const QString Groups = QStringLiteral(MOSKELT_CURVE_TABLES "/study-groups.csv");
const QString Frequencies = QStringLiteral(MOSKELT_CURVE_LISTS "/study-incidence.txt");

TEST(IncidenceMode, CountsEverySampleOfATableAsAUnit)
{
    const CurveOutcome curve = runCurve({"--incidence", Study});
    ASSERT_EQ(curve.exitCode, 0) << curve.err.toStdString();
    const QList<QByteArray> lines = curve.out.split('\n');
    ASSERT_EQ(lines.size(), 6); // header, t = 1 .. 4, the empty piece after the last line end
    EXPECT_EQ(lines[0], "t,method,types,se,lower,upper,sd,min,max,coverage");
    // C, where nothing was found, is the fourth unit: E[S_1] = (3 + 2 + 2 + 2 + 1 + 1) / 4.
    EXPECT_TRUE(lines[1].startsWith("1,interpolated,2.75,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[4].startsWith("4,observed,6,")) << lines[4].toStdString();
    EXPECT_EQ(curve.err, "");

    const CurveOutcome estimate = runCurve({"--incidence", "-e", Study});
    ASSERT_EQ(estimate.exitCode, 0) << estimate.err.toStdString();
    // Q1 = 2, Q2 = 3, T = 4: chao2 = 6 + (3/4) 2^2 / (2 * 3), jack1 = 6 + 2 (3/4).
    EXPECT_TRUE(estimate.out.startsWith("estimator,value,se,lower,upper\nobserved,6,,,\nchao2,6.5,"))
        << estimate.out.toStdString();
    EXPECT_TRUE(estimate.out.contains("\njack1,7.5,")) << estimate.out.toStdString();
}

TEST(IncidenceMode, AFrequencyListGivesTheRowsOfTheTableItSummarises)
{
    for (const QStringList& mode : {QStringList{"--extrapolate", "5", "-b", "30", "-s", "7"}, QStringList{"-e"}}) {
        const CurveOutcome table = runCurve(QStringList{"--incidence"} + mode + QStringList{Study});
        const CurveOutcome list = runCurve(QStringList{"--incidence-frequencies"} + mode + QStringList{Frequencies});
        ASSERT_EQ(table.exitCode, 0) << table.err.toStdString();
        ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
        EXPECT_EQ(list.out, table.out) << mode.join(' ').toStdString();
    }
}

TEST(IncidenceMode, AccumulatesEachGroupOverItsOwnUnits)
{
    const CurveOutcome grouped = runCurve({"--incidence", "--groups", Groups, Study});
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
    EXPECT_TRUE(grouped.out.startsWith("group,t,method,types,")) << grouped.out.toStdString();
    EXPECT_EQ(grouped.err, "moskelt-curve: note: " + Groups.toUtf8() + ": 1 sample is in no group and left out: 'D'\n");
    const CurveOutcome north = runCurve({"--incidence", "--sample", "A", "--sample", "B", Study});
    ASSERT_EQ(north.exitCode, 0) << north.err.toStdString();
    EXPECT_EQ(RowsOf(grouped.out, "north"), WithoutHeader(north.out));
    // A group of one empty unit: nothing found, nothing missed.
    EXPECT_EQ(RowsOf(grouped.out, "south"), "1,observed,0,0,0,0,,,,1\n");

    // The simulation draws each group's units alone too.
    const CurveOutcome simulated = runCurve({"--incidence", "-m", "units", "-r", "20", "--groups", Groups, Study});
    const CurveOutcome alone = runCurve({"--incidence", "-m", "units", "-r", "20", "--samples", "1-2", Study});
    ASSERT_EQ(simulated.exitCode, 0) << simulated.err.toStdString();
    EXPECT_EQ(RowsOf(simulated.out, "north"), WithoutHeader(alone.out));
}

// One community, samples A, B and C (nothing found in C) over five types, in
// each field format: read as units, every format gives the delimited text's
// rows, the empty unit and the names included.
TEST(IncidenceMode, EveryTableFormatGivesTheSameUnits)
{
    const QString fixtures = QStringLiteral(MOSKELT_FIELD_TABLES);
    // The groups name the samples: A and B in north, C in south.
    const QStringList modes[] = {
        {"--extrapolate", "3", "-b", "20", "-s", "5"},
        {"-m", "units", "-r", "7", "-s", "3"},
        {"-e", "--groups", Groups},
    };
    const struct {
        const char* format;
        QString path;
    } tables[] = {
        {"BIOM 1.0, dense", fixtures + "/dense.biom"},
        {"BIOM 1.0, sparse", fixtures + "/sparse-data-first.biom"},
        {"BIOM 2.1 (HDF5)", fixtures + "/damaged-hdf5/original.biom"},
        {"mothur .shared", fixtures + "/study.shared"},
    };
    for (const QStringList& mode : modes) {
        const CurveOutcome text =
            runCurve(QStringList{"--incidence"} + mode + QStringList{fixtures + "/qiime-export.tsv"});
        ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
        for (const auto& table : tables) {
            const CurveOutcome outcome = runCurve(QStringList{"--incidence"} + mode + QStringList{table.path});
            EXPECT_EQ(outcome.exitCode, 0) << table.format << ": " << outcome.err.toStdString();
            EXPECT_EQ(outcome.out, text.out) << table.format << ", " << mode.join(' ').toStdString();
        }
    }
}

TEST(IncidenceMode, OrdersWriteTheCurveOfEachOrderOverTheUnits)
{
    const QStringList band{"--extrapolate", "2", "-b", "30", "-s", "7", "-p", "1,4,6"};
    const CurveOutcome orders = runCurve(QStringList{"--incidence", "--orders", "2,0"} + band + QStringList{Study});
    ASSERT_EQ(orders.exitCode, 0) << orders.err.toStdString();
    const QList<QByteArray> lines = orders.out.split('\n');
    ASSERT_EQ(lines.size(), 8) << orders.out.toStdString();
    EXPECT_EQ(lines[0], "order,t,method,diversity,se,lower,upper,coverage");
    // Y = 3, 2, 2, 2, 1, 1 over T = 4: order 2 at t = 1 is U_1 = 11/4, at T it is U^2 / sum Y^2 = 121/23.
    EXPECT_TRUE(lines[1].startsWith("2,1,interpolated,2.75,")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("2,4,observed,5.260869565217391")) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].startsWith("2,6,extrapolated,")) << lines[3].toStdString();
    // Order 0 is the exact curve's row, its sd, min and max left out.
    const CurveOutcome exact = runCurve(QStringList{"--incidence"} + band + QStringList{Study});
    const QList<QByteArray> curve = WithoutHeader(exact.out).split('\n');
    ASSERT_GE(curve.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QList<QByteArray> cells = curve[i].split(','); // t,method,types,se,lower,upper,sd,min,max,coverage
        ASSERT_EQ(cells.size(), 10);
        EXPECT_EQ(lines[4 + i], "0," + cells.mid(0, 6).join(',') + ',' + cells[9]);
    }

    // A frequency list gives the table's rows; a group's rows are those of its units alone.
    const CurveOutcome list =
        runCurve(QStringList{"--incidence-frequencies", "--orders", "2,0"} + band + QStringList{Frequencies});
    EXPECT_EQ(list.out, orders.out);
    const CurveOutcome grouped = runCurve({"--incidence", "--orders", "1", "-b", "5", "--groups", Groups, Study});
    const CurveOutcome north =
        runCurve({"--incidence", "--orders", "1", "-b", "5", "--sample", "A", "--sample", "B", Study});
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
    EXPECT_TRUE(grouped.out.startsWith("group,order,t,method,diversity,")) << grouped.out.toStdString();
    EXPECT_EQ(RowsOf(grouped.out, "north"), WithoutHeader(north.out));
}

TEST(IncidenceMode, AtSizesAndCoveragesTakeTheUnitsOfTheLevel)
{
    // At sizes: the rows of --orders at the same t.
    const CurveOutcome sizes =
        runCurve({"--incidence", "--at-size", "2,8", "--orders", "0,2", "-b", "30", "-s", "7", Study});
    const CurveOutcome orders =
        runCurve({"--incidence", "--orders", "0,2", "-p", "2,8", "--extrapolate", "4", "-b", "30", "-s", "7", Study});
    ASSERT_EQ(sizes.exitCode, 0) << sizes.err.toStdString();
    EXPECT_EQ(sizes.out, orders.out);

    // The coverage of 2 units is 7/11, of 3 units 9/11: 0.8 lies 0.9 of the
    // way, at t = 2.9, where E[S_t] is 4.5 + 0.9 (5.5 - 4.5). auto is the
    // coverage at twice the units, so its t is 8. Without samples order 0 has no band.
    const CurveOutcome coverage = runCurve({"--incidence", "--at-coverage", "0.8", "--orders", "0", "-b", "0", Study});
    ASSERT_EQ(coverage.exitCode, 0) << coverage.err.toStdString();
    EXPECT_EQ(coverage.out, "order,coverage,t,method,diversity,se,lower,upper\n"
                            "0,0.80000000000000004,2.9000000000000004,interpolated,5.4000000000000004,,,\n");
    const CurveOutcome standard = runCurve({"--incidence", "--at-coverage", "auto", "--orders", "1", "-b", "0", Study});
    const QList<QByteArray> cells = WithoutHeader(standard.out).trimmed().split(',');
    ASSERT_EQ(cells.size(), 8) << standard.out.toStdString();
    EXPECT_NEAR(cells[2].toDouble(), 8.0, 1e-9);
    EXPECT_EQ(cells[3], "extrapolated");

    // A group where nothing was found reaches no coverage: empty cells and a note.
    const CurveOutcome grouped = runCurve({"--incidence", "--at-coverage", "0.8", "--groups", Groups, Study});
    ASSERT_EQ(grouped.exitCode, 0) << grouped.err.toStdString();
    EXPECT_EQ(RowsOf(grouped.out, "south"), "0,0.80000000000000004,,,,,,\n");
    EXPECT_TRUE(grouped.err.contains("group 'south': --at-coverage: nothing was found in its units"))
        << grouped.err.toStdString();
    // A level that nothing reaches is refused, with the limit.
    const CurveOutcome high = runCurve({"--incidence", "--at-size", "45", Study});
    EXPECT_EQ(high.exitCode, 1);
    EXPECT_EQ(high.err, "moskelt-curve: --at-size: 45 lies past 44 units, the most the survey's 4 can be extrapolated "
                        "to.\n");
    EXPECT_EQ(high.out, "");
}

// Units run as a table's samples do: extrapolated up to ten times T past it,
// warned of past twice T, a group that cannot go as far as asked cut at the
// limit with a note, and every note in --notes.
TEST(IncidenceMode, SharesTheLimitsWarningsAndNotesOfTheTableRuns)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notes = folder.filePath("notes.txt");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        int exitCode;
        QByteArray lastRowStart; // of standard output; empty: nothing written
        QByteArray onStandardError;
        QByteArray inNotes; // empty: no --notes
    };
    const Case cases[] = {
        {"ten times T past the survey",
         {"--incidence", "--extrapolate", "40", Study},
         0,
         "44,extrapolated,",
         "warning: extrapolating more than twice the survey's units",
         ""},
        {"past ten times T",
         {"--incidence", "--extrapolate", "41", Study},
         1,
         "",
         "--extrapolate 41: " + Study.toUtf8() + " has 4 units; the curve is extrapolated at most 40 past them",
         ""},
        {"a group cut at its limit",
         {"--incidence", "--groups", Groups, "--extrapolate", "15", Study},
         0,
         "south,11,extrapolated,",
         "group 'south': --extrapolate 15 is more than 10 times its units: its curve ends there",
         ""},
        {"the notes of the groups in --notes",
         {"--incidence", "--groups", Groups, "--notes", notes, Study},
         0,
         "south,1,observed,",
         "'D'",
         "'D'"},
    };
    for (const Case& c : cases) {
        QFile::remove(notes);
        const CurveOutcome outcome = runCurve(c.arguments);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.behaviour << ": " << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains(c.onStandardError)) << c.behaviour << ": " << outcome.err.toStdString();
        if (c.lastRowStart.isEmpty())
            EXPECT_EQ(outcome.out, "") << c.behaviour;
        else
            EXPECT_TRUE(outcome.out.trimmed().split('\n').last().startsWith(c.lastRowStart))
                << c.behaviour << ": " << outcome.out.toStdString();
        if (c.inNotes.isEmpty())
            continue;
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.behaviour;
        EXPECT_TRUE(file.readAll().contains(c.inNotes)) << c.behaviour;
    }
}

// The estimators as units accumulate, as vegan's poolaccum gives them on its
// dune data (peers/poolaccum_dune.R writes the table and the reference, 1000
// orders). Against 4000 orders here a mean differs by more than 4.5 of its
// SEs, SD sqrt(1/1000 + 1/4000), with a chance below 1e-5 per value. An SD
// from that many orders stays within 1 -+ 0.2 of the other's; chao2's spread
// is skewed (orders whose Q2 is small give large values), so the reference's
// own SD of it is rougher: within 1 -+ 0.35 (six seeds here came within 0.21).
TEST(IncidenceMode, AccumulatesTheEstimatorsAsVegansPoolaccum)
{
    const QString dune = QStringLiteral(MOSKELT_CURVE_PEERS "/dune.csv");
    const CurveOutcome outcome =
        runCurve({"--incidence", "--estimate", "--points", "all", "-r", "4000", "-s", "5", dune});
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    ASSERT_TRUE(outcome.out.startsWith("t,estimator,mean,sd\n")) << outcome.out.left(200).toStdString();
    std::map<std::pair<std::string, std::string>, std::pair<double, double>> rows; // (t, estimator): mean, sd
    for (const QByteArray& line : WithoutHeader(outcome.out).split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() == 4)
            rows[{fields[0].toStdString(), fields[1].toStdString()}] = {fields[2].toDouble(), fields[3].toDouble()};
    }
    const std::map<std::string, std::string> names = {
        {"S", "observed"}, {"chao", "chao2"}, {"jack1", "jack1"}, {"jack2", "jack2"}};
    const double meanSds = 4.5 * std::sqrt(1.0 / 1000 + 1.0 / 4000);
    const auto reference = test::CsvRows(std::string(MOSKELT_CURVE_PEERS) + "/poolaccum_dune.csv");
    ASSERT_FALSE(reference.empty());
    for (const auto& expected : reference) {
        const std::string what = expected.at("estimator") + " at t = " + expected.at("t");
        const auto found = rows.find({expected.at("t"), names.at(expected.at("estimator"))});
        ASSERT_NE(found, rows.end()) << what;
        const auto [mean, sd] = found->second;
        const double peerMean = test::FixtureNumber(expected.at("mean"));
        const double peerSd = test::FixtureNumber(expected.at("sd"));
        if (std::isnan(peerMean)) // vegan has no jack2 of one unit; it is S_obs here
            continue;
        EXPECT_NEAR(mean, peerMean, meanSds * std::max(sd, peerSd) + 1e-9 * peerMean) << what;
        if (peerSd > 0) {
            EXPECT_NEAR(sd / peerSd, 1.0, expected.at("estimator") == "chao" ? 0.35 : 0.2) << what;
        } else {
            EXPECT_EQ(sd, 0.0) << what;
        }
    }
}

// At the last unit every order holds the whole survey: the estimates of
// --incidence --estimate, with no spread. -r counts the orders (100 unless
// given), -s seeds them.
TEST(IncidenceMode, AccumulationEndsAtTheWholeSurveyAndFollowsItsOrders)
{
    const QString dune = QStringLiteral(MOSKELT_CURVE_PEERS "/dune.csv");
    const CurveOutcome whole = runCurve({"--incidence", "--estimate", dune});
    const CurveOutcome last = runCurve({"--incidence", "--estimate", "--points", "20", "-r", "3", dune});
    ASSERT_EQ(last.exitCode, 0) << last.err.toStdString();
    for (const QByteArray& line : WithoutHeader(last.out).split('\n')) {
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() != 4)
            continue;
        EXPECT_TRUE(whole.out.contains("\n" + fields[1] + "," + fields[2] + ",")) << line.toStdString();
        EXPECT_EQ(fields[3], "0") << line.toStdString();
    }

    const QStringList accumulate{"--incidence", "--estimate", "--points", "2,5"};
    const QByteArray byDefault = runCurve(accumulate + QStringList{"-s", "9", dune}).out;
    EXPECT_EQ(runCurve(accumulate + QStringList{"-s", "9", "-r", "100", dune}).out, byDefault);
    EXPECT_NE(runCurve(accumulate + QStringList{"-s", "9", "-r", "99", dune}).out, byDefault);
    EXPECT_NE(runCurve(accumulate + QStringList{"-s", "10", dune}).out, byDefault);
}

TEST(IncidenceMode, RefusesBadInputNamingThePlaceAndWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString badGroups = folder.filePath("groups.csv");
    const QString badList = folder.filePath("list.txt");
    const QString emptyList = folder.filePath("empty.txt");
    const QString loneUnique = folder.filePath("lone.txt");
    const QString output = folder.filePath("out.csv");
    const QString oneUnit = folder.filePath("one.txt");
    const auto write = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
    };
    ASSERT_TRUE(write(badGroups, "A,north\nB,north\nA,south\n"));
    ASSERT_TRUE(write(badList, "3\n2 4 1\n"));
    ASSERT_TRUE(write(emptyList, "5\n"));
    ASSERT_TRUE(write(loneUnique, "4 1 3 4\n"));
    ASSERT_TRUE(write(oneUnit, "1\n1\n"));
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {{"--incidence", "--samples", "9-", Study}, Study.toUtf8() + ": no sampling unit is chosen"},
        {{"--incidence", "--groups", badGroups, Study},
         badGroups.toUtf8() + ": line 3, column 1: sample 'A' is given twice"},
        {{"--incidence-frequencies", badList}, badList.toUtf8() + ": line 2: the frequency 4 is above the 3 units"},
        {{"--incidence-frequencies", "--at-coverage", "auto", emptyList},
         "--at-coverage auto: nothing was found in any unit, so no coverage standardises it."},
        {{"--incidence-frequencies", "--at-coverage", "auto", loneUnique},
         "--at-coverage auto: the survey's estimated coverage is 1 at twice its units (no type found in one unit "
         "only, or one without a type found in two: no unseen type is estimated); give levels below 1."},
        {{"--incidence-frequencies", "-p", "9", Frequencies},
         "--points: 9 is past the 4 units of " + Frequencies.toUtf8()},
        {{"--incidence-frequencies", "-p", "5", oneUnit}, "--points: 5 is past the 1 unit of " + oneUnit.toUtf8()},
        {{"--incidence", "-p", "5", Study}, "--points: 5 is past the 4 units of " + Study.toUtf8()},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve(c.arguments + QStringList{"-o", output});
        EXPECT_EQ(outcome.exitCode, 1) << c.message.toStdString();
        EXPECT_TRUE(outcome.err.startsWith("moskelt-curve: " + c.message)) << outcome.err.toStdString();
        EXPECT_FALSE(QFile::exists(output)) << c.message.toStdString();
    }
}

} // namespace
} // namespace moskelt

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv); // QProcess wants one
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
