// moskelt-curve on community tables, run as a process: which files are
// tables, a sample's numbers the same alone, in a subset, in the whole table
// and as a typed list, the points per sample, shards that add up to the one
// run, and refusals that name the place and write nothing.
#include "api/sample_seed.h"
#include "tests/cli/curve_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/resource.h>

namespace moskelt {
namespace {

using test::CurveOutcome;
using test::RowsOf;
using test::WithoutHeader;

CurveOutcome runCurve(const QStringList& arguments, const QByteArray& input = {})
{
    return test::RunCurveProcess(QStringLiteral(MOSKELT_CURVE_BINARY), arguments, input);
}

// study.csv: samples A (20 isolates), B (7), C (none) and D (35) over six
// types in columns; study-rows.txt the same with the samples in rows and ';'.
QString tablePath(const char* name)
{
    return QStringLiteral(MOSKELT_CURVE_TABLES "/") + QString::fromLatin1(name);
}
const QString Study = tablePath("study.csv");
// near-2-64.csv: sample A of 2^64 - 16 isolates, B of 3.
const QString NearTheEnd = tablePath("near-2-64.csv");

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The "m,method" of every row of one sample, to compare points at a glance.
QByteArray pointsOf(const QByteArray& output, const QByteArray& sample)
{
    QByteArray points;
    for (const QByteArray& row : RowsOf(output, sample).split('\n'))
        if (!row.isEmpty())
            points += row.split(',').mid(0, 2).join(',') + ' ';
    return points.trimmed();
}

const QByteArray CurveHeader = "sample,m,method,types,se,lower,upper,sd,min,max,coverage\n";

TEST(TableMode, ReadsATableByItsEndingOrByTheOption)
{
    const CurveOutcome byEnding = runCurve({"--exact", Study});
    ASSERT_EQ(byEnding.exitCode, 0) << byEnding.err.toStdString();
    EXPECT_TRUE(byEnding.out.startsWith(CurveHeader));
    EXPECT_EQ(runCurve({"--exact", "--table", tablePath("study.txt")}).out, byEnding.out);
    EXPECT_EQ(runCurve({"--exact", "--table"}, contentsOf(Study)).out, byEnding.out);
    EXPECT_EQ(runCurve({"--exact", "--table", "--samples-in", "rows", "--delimiter", "semicolon",
                        tablePath("study-rows.txt")})
                  .out,
              byEnding.out);
    // Without a mode a table gets the exact curve.
    EXPECT_EQ(runCurve({Study}).out, byEnding.out);

    // Without either, a .txt file is today's typed list, and "OTU" no type number.
    const CurveOutcome asList = runCurve({tablePath("study.txt")});
    EXPECT_EQ(asList.exitCode, 1);
    EXPECT_EQ(asList.err, "moskelt-curve: 'OTU' ist kein g\xC3\xBCltiger Integerwert.\n");
}

// Content that shows a table is read as one whatever the file is called: gzip
// (unpacked as it is read) and mothur's files; a zip archive is named as such.
TEST(TableMode, ContentShowsATableWhateverItsName)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString packed = folder.filePath(QStringLiteral("study-packed"));
    QProcess gzip;
    gzip.setStandardInputFile(Study);
    gzip.setStandardOutputFile(packed);
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    ASSERT_TRUE(gzip.waitForFinished());
    const CurveOutcome plain = runCurve({"--exact", Study});
    const CurveOutcome unpacked = runCurve({"--exact", packed});
    EXPECT_EQ(unpacked.exitCode, 0) << unpacked.err.toStdString();
    EXPECT_EQ(unpacked.out, plain.out);

    // A typed list in gzip is unpacked as a list.
    const QString list = folder.filePath(QStringLiteral("list.txt"));
    QFile listFile(list);
    ASSERT_TRUE(listFile.open(QIODevice::WriteOnly));
    listFile.write("1,12\n2,15\n3,2\n4,1\n");
    listFile.close();
    QProcess gzipList;
    gzipList.setStandardInputFile(list);
    gzipList.setStandardOutputFile(list + ".gz");
    gzipList.start(QStringLiteral("gzip"), {QStringLiteral("-c")});
    ASSERT_TRUE(gzipList.waitForFinished());
    const CurveOutcome packedList = runCurve({"--estimate", list + ".gz"});
    EXPECT_EQ(packedList.exitCode, 0) << packedList.err.toStdString();
    EXPECT_EQ(packedList.out, runCurve({"--estimate", list}).out);
    EXPECT_TRUE(packedList.out.contains("observed,4,")) << packedList.out.toStdString();

    const QString rabund = folder.filePath(QStringLiteral("otus.rabund"));
    QFile rabundFile(rabund);
    ASSERT_TRUE(rabundFile.open(QIODevice::WriteOnly));
    rabundFile.write("0.03\t3\t6\t1\t1\n");
    rabundFile.close();
    const CurveOutcome mothur = runCurve({"--exact", rabund});
    EXPECT_TRUE(mothur.out.startsWith(CurveHeader)) << mothur.err.toStdString();
    EXPECT_EQ(mothur.out, runCurve({"--exact", "--table", rabund}).out);

    const QString qza = folder.filePath(QStringLiteral("table.qza"));
    QFile qzaFile(qza);
    ASSERT_TRUE(qzaFile.open(QIODevice::WriteOnly));
    qzaFile.write(QByteArray("PK\x03\x04\x14\0\0\0", 8));
    qzaFile.close();
    const CurveOutcome archive = runCurve({"--exact", qza});
    EXPECT_EQ(archive.exitCode, 1);
    EXPECT_TRUE(archive.err.contains("the file is a zip archive, such as a QIIME 2 artifact (.qza)"))
        << archive.err.toStdString();
    EXPECT_TRUE(archive.err.contains("qiime tools export")) << archive.err.toStdString();
}

// A typed list is comma-separated itself: saved as .csv it is still read as a
// list, its first line a type like the others; asked for as a table, it is
// refused saying how to ask for a list.
TEST(TableMode, ATypedListSavedAsCsvIsReadAsAList)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray list = "1,12\n2,15\n3,2\n4,26\n";
    for (const char* name : {"soil.csv", "soil.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(list);
    }
    const QString csv = folder.filePath(QStringLiteral("soil.csv"));
    for (const QStringList& mode : {QStringList{}, QStringList{"--exact"}, QStringList{"--estimate"}}) {
        const CurveOutcome asCsv = runCurve(mode + QStringList{csv});
        const CurveOutcome asTxt = runCurve(mode + QStringList{folder.filePath(QStringLiteral("soil.txt"))});
        EXPECT_EQ(asCsv.exitCode, 0) << asCsv.err.toStdString();
        EXPECT_EQ(asCsv.out, asTxt.out) << mode.join(' ').toStdString();
    }
    const CurveOutcome asTable = runCurve({"--exact", "--table", csv});
    EXPECT_EQ(asTable.exitCode, 1);
    EXPECT_EQ(asTable.err, "moskelt-curve: " + csv.toUtf8()
                               + ": line 1: the header row is all numbers, as the first line of a list of types "
                                 "(type,isolates) is: leave out --table to read the file as such a list, or give it a "
                                 "header row that names the samples to read it as a table.\n");
}

TEST(TableMode, ASampleGivesTheSameNumbersAloneInASubsetInTheTableAndAsAList)
{
    const QByteArray listB = "1,1\n2,2\n4,4\n"; // sample B as a typed list
    struct Case {
        const char* behaviour;
        QStringList mode;
        std::uint32_t seed;
    };
    const Case cases[] = {
        {"exact curve", {"--exact", "--points", "all"}, 0},
        {"extrapolated with its bootstrap", {"--extrapolate", "10", "--points", "all"}, 77},
        {"the classical random order", {"--model", "isolates", "-r", "30", "--points", "all"}, 5},
        {"the window's draws", {"--model", "types", "-r", "30", "--points", "all"}, 0},
        {"estimators", {"--estimate"}, 0},
    };
    for (const Case& c : cases) {
        const QStringList mode = c.mode + QStringList{"-s", QString::number(c.seed)};
        const CurveOutcome whole = runCurve(mode + QStringList{Study});
        ASSERT_EQ(whole.exitCode, 0) << c.behaviour << ": " << whole.err.toStdString();
        const QByteArray rows = RowsOf(whole.out, "B");
        ASSERT_FALSE(rows.isEmpty()) << c.behaviour;

        const CurveOutcome alone = runCurve(mode + QStringList{"--sample", "B", Study});
        EXPECT_EQ(RowsOf(alone.out, "B"), rows) << c.behaviour;
        EXPECT_EQ(WithoutHeader(alone.out).count('\n'), rows.count('\n')) << c.behaviour; // B's rows only
        const CurveOutcome subset = runCurve(mode + QStringList{"--samples", "2-4", "--threads", "1", Study});
        EXPECT_EQ(RowsOf(subset.out, "B"), rows) << c.behaviour;
        // A typed list runs with the seed the rule gives the sample (hexadecimal: -s reads all 32 bits so).
        const QString sampleSeed = "$" + QString::number(api::SampleSeed(c.seed, "B"), 16);
        const CurveOutcome asList = runCurve(c.mode + QStringList{"-s", sampleSeed}, listB);
        EXPECT_EQ(WithoutHeader(asList.out), rows) << c.behaviour;
    }
}

TEST(TableMode, EachSampleStopsAtItsOwnEndAndSaysWhere)
{
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray a, b, d; // "m,method" of samples A (20 isolates), B (7) and D (35)
    };
    const Case cases[] = {
        {"listed points",
         {"--exact", "--points", "5,10,30"},
         "5,interpolated 10,interpolated 20,observed",
         "5,interpolated 7,observed",
         "5,interpolated 10,interpolated 30,interpolated 35,observed"},
        {"every 10th, taken from the largest sample",
         {"--exact", "--points", "step:10"},
         "10,interpolated 20,observed",
         "7,observed",
         "10,interpolated 20,interpolated 30,interpolated 35,observed"},
        {"extrapolated, each as far as its own end",
         {"--extrapolate", "5", "--points", "10,24,30,40"},
         "10,interpolated 20,observed 24,extrapolated",
         "7,observed 10,extrapolated",
         "10,interpolated 24,interpolated 30,interpolated 35,observed 40,extrapolated"},
        {"simulated",
         {"--model", "isolates", "--points", "8,21"},
         "8,interpolated 20,observed",
         "7,observed",
         "8,interpolated 21,interpolated 35,observed"},
        {"each to twice its own isolates",
         {"--extrapolate", "2n", "--points", "step:20"},
         "20,observed 35,extrapolated 40,extrapolated",
         "7,observed 14,extrapolated",
         "20,interpolated 35,observed 40,extrapolated 60,extrapolated 70,extrapolated"},
        {"B cannot go 75 past its 7 isolates: it ends at ten times them",
         {"--extrapolate", "75", "--points", "step:40"},
         "20,observed 35,extrapolated 40,extrapolated 80,extrapolated 95,extrapolated",
         "7,observed 35,extrapolated 40,extrapolated 77,extrapolated",
         "35,observed 40,extrapolated 80,extrapolated 110,extrapolated"},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve(c.arguments + QStringList{Study});
        ASSERT_EQ(outcome.exitCode, 0) << c.behaviour << ": " << outcome.err.toStdString();
        EXPECT_EQ(pointsOf(outcome.out, "A").toStdString(), c.a.toStdString()) << c.behaviour;
        EXPECT_EQ(pointsOf(outcome.out, "B").toStdString(), c.b.toStdString()) << c.behaviour;
        EXPECT_EQ(pointsOf(outcome.out, "D").toStdString(), c.d.toStdString()) << c.behaviour;
    }

    // The sample that cannot meet the limit says so; the others run as asked.
    const CurveOutcome limited = runCurve({"--extrapolate", "75", Study});
    EXPECT_EQ(limited.exitCode, 0);
    EXPECT_TRUE(limited.err.contains("note: sample 'B': --extrapolate 75 is more than 10 times its isolates: its "
                                     "curve ends there\n"))
        << limited.err.toStdString();
}

TEST(TableMode, ShardsConcatenateToTheOneRun)
{
    for (const QStringList& mode :
         {QStringList{"--exact", "--points", "log:12"}, QStringList{"--model", "isolates", "-r", "20", "-s", "3"},
          QStringList{"--estimate"}}) {
        const CurveOutcome whole = runCurve(mode + QStringList{Study});
        ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
        const CurveOutcome first = runCurve(mode + QStringList{"--samples", "1-2", Study});
        const CurveOutcome second = runCurve(mode + QStringList{"--samples", "3-100", Study});
        EXPECT_EQ(first.out + WithoutHeader(second.out), whole.out) << mode.join(' ').toStdString();
        // Threads change nothing either.
        EXPECT_EQ(runCurve(mode + QStringList{"--threads", "1", Study}).out, whole.out);
        EXPECT_EQ(runCurve(mode + QStringList{"--threads", "3", Study}).out, whole.out);
    }
}

TEST(TableMode, ASampleWithoutIsolatesIsLeftOutWithANote)
{
    const CurveOutcome outcome = runCurve({"--estimate", "--samples", "2-3", Study});
    EXPECT_EQ(outcome.exitCode, 0);
    EXPECT_TRUE(RowsOf(outcome.out, "C").isEmpty());
    EXPECT_FALSE(RowsOf(outcome.out, "B").isEmpty());
    EXPECT_TRUE(outcome.err.contains("moskelt-curve: note: " + QFile::encodeName(Study)
                                     + ": sample 'C' (position 3) has no isolates and is left out\n"))
        << outcome.err.toStdString();

    const CurveOutcome pastTheEnd = runCurve({"--exact", "--samples", "5-", Study});
    EXPECT_EQ(pastTheEnd.exitCode, 0);
    EXPECT_EQ(pastTheEnd.out, CurveHeader);
}

// mothur's .shared as mothur writes it, one block of rows per cut-off: the
// first label by default, another by --label, the note naming those left out.
TEST(TableMode, ReadsTheMothurLabelAsked)
{
    const QString shared = QStringLiteral(MOSKELT_FIELD_TABLES "/mothur/cutoffs.shared");
    const CurveOutcome first = runCurve({"--estimate", shared});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_TRUE(first.out.contains("\nA,observed,3,")) << first.out.toStdString();
    EXPECT_TRUE(first.err.contains("only label 'unique' is read; 6 rows of label '0.01', '0.03' are left out"))
        << first.err.toStdString();

    const CurveOutcome chosen = runCurve({"--estimate", "--label", "0.03", shared});
    EXPECT_EQ(chosen.exitCode, 0) << chosen.err.toStdString();
    EXPECT_TRUE(chosen.out.contains("\nA,observed,1,")) << chosen.out.toStdString();
    EXPECT_TRUE(chosen.err.contains("only label '0.03' is read; 6 rows of label 'unique', '0.01' are left out"))
        << chosen.err.toStdString();

    const CurveOutcome missing = runCurve({"--estimate", "--label", "0.05", shared});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.isEmpty());
    EXPECT_TRUE(missing.err.contains("0.05")) << missing.err.toStdString();
}

// The rarefied table's column of one sample, as "t1=4 t3=2 ..." (non-zero cells).
QByteArray columnOf(const QByteArray& csv, const QByteArray& sample)
{
    const QList<QByteArray> lines = csv.trimmed().split('\n');
    const int column = static_cast<int>(lines.front().split(',').indexOf(sample));
    QByteArray cells;
    for (qsizetype i = 1; column > 0 && i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split(',');
        if (fields.value(column) != "0")
            cells += fields.front() + '=' + fields.value(column) + ' ';
    }
    return cells;
}

int sumOf(const QByteArray& cells)
{
    int sum = 0;
    for (const QByteArray& cell : cells.trimmed().split(' '))
        sum += cell.mid(cell.indexOf('=') + 1).toInt();
    return sum;
}

// --subsample: each sample drawn down to the depth, the same draw alone or in
// the whole table, the samples below it left out with one note.
TEST(TableMode, SubsampleDrawsEachSampleDownToTheDepth)
{
    const CurveOutcome whole = runCurve({"--subsample", "10", "-s", "3", Study});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.out.startsWith("#OTU ID,A,D\nt1,")) << whole.out.toStdString();
    EXPECT_EQ(sumOf(columnOf(whole.out, "A")), 10);
    EXPECT_EQ(sumOf(columnOf(whole.out, "D")), 10);
    EXPECT_TRUE(whole.err.contains(": 1 sample has fewer than 10 isolates and is left out: 'B'\n"))
        << whole.err.toStdString();

    const CurveOutcome alone = runCurve({"--subsample", "10", "-s", "3", "--sample", "D", Study});
    EXPECT_EQ(columnOf(alone.out, "D"), columnOf(whole.out, "D"));
    const CurveOutcome otherSeed = runCurve({"--subsample", "10", "-s", "4", Study});
    EXPECT_NE(columnOf(otherSeed.out, "A") + columnOf(otherSeed.out, "D"),
              columnOf(whole.out, "A") + columnOf(whole.out, "D"));

    const CurveOutcome none = runCurve({"--subsample", "100", Study});
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.out.isEmpty());
    EXPECT_TRUE(none.err.contains("--subsample: no chosen sample has 100 isolates")) << none.err.toStdString();
}

// The format follows the output's name; BIOM 2.1 goes through the helper and
// reads back as the CSV draw; a failed write leaves nothing behind.
TEST(TableMode, SubsampleWritesTheFormatTheNameAsksFor)
{
    QTemporaryDir folder;
    const QString csv = folder.filePath("r.csv");
    ASSERT_EQ(runCurve({"--subsample", "10", "-o", csv, Study}).exitCode, 0);
    for (const char* name : {"r.tsv", "r.json", "r.biom"}) {
        const QString path = folder.filePath(QString::fromLatin1(name));
        const CurveOutcome written = runCurve({"--subsample", "10", "-o", path, Study});
        ASSERT_EQ(written.exitCode, 0) << name << written.err.toStdString();
        // The table written, run again at its own depth, gives back the CSV.
        const CurveOutcome back = runCurve({"--table", "--subsample", "10", path});
        EXPECT_EQ(back.exitCode, 0) << name << back.err.toStdString();
        EXPECT_EQ(back.out, contentsOf(csv)) << name;
    }
    EXPECT_TRUE(contentsOf(folder.filePath("r.json")).contains("\"format\": \"Biological Observation Matrix 1.0.0\""));
    EXPECT_TRUE(contentsOf(folder.filePath("r.biom")).startsWith("\x89HDF"));

    const QString nowhere = folder.filePath("missing/r.biom");
    const CurveOutcome failed = runCurve({"--subsample", "10", "-o", nowhere, Study});
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_TRUE(failed.err.contains(QFile::encodeName(nowhere))) << failed.err.toStdString();
    // No temporary file is left beside the outputs.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"r.biom", "r.csv", "r.json", "r.tsv"}));
}

// BIOM 2.1 is written as every other output is: a link leads to the file
// written, and its mode and other names stay.
TEST(TableMode, SubsampleWritesBiomAsItWritesText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string target = folder.filePath("target.biom").toStdString();
    const std::string link = folder.filePath("link.biom").toStdString();
    const std::string other = folder.filePath("other-name.biom").toStdString();
    std::ofstream(target) << "earlier";
    std::filesystem::permissions(target, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::filesystem::create_symlink(target, link);
    std::filesystem::create_hard_link(target, other);

    const CurveOutcome written = runCurve({"--subsample", "10", "-o", QString::fromStdString(link), Study});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(contentsOf(QString::fromStdString(target)).startsWith("\x89HDF"));
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(std::filesystem::hard_link_count(target), 2u);
    EXPECT_EQ(contentsOf(QString::fromStdString(other)), contentsOf(QString::fromStdString(target)));
}

// --subsample --estimate: estimators at the depth, mean and SD over -r draws;
// the first draw is the one --subsample writes.
TEST(TableMode, SubsampleEstimateAveragesTheDraws)
{
    const CurveOutcome table = runCurve({"--subsample", "10", "-s", "3", Study});
    const CurveOutcome one = runCurve({"--subsample", "10", "--estimate", "-s", "3", Study});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_TRUE(one.out.startsWith("sample,estimator,depth,draws,mean,sd\n")) << one.out.toStdString();
    const int typesOfA = static_cast<int>(columnOf(table.out, "A").count('='));
    EXPECT_TRUE(one.out.contains("\nA,observed,10,1," + QByteArray::number(typesOfA) + ",0\n"))
        << one.out.toStdString();
    EXPECT_TRUE(RowsOf(one.out, "B").isEmpty());
    EXPECT_TRUE(one.err.contains("sample 'B': it has fewer than 10 isolates and is left out")) << one.err.toStdString();

    const CurveOutcome many = runCurve({"--subsample", "10", "--estimate", "-r", "50", "-s", "3", Study});
    ASSERT_EQ(many.exitCode, 0) << many.err.toStdString();
    const QByteArray observed = RowsOf(many.out, "D").split('\n').front(); // observed,10,50,MEAN,SD
    const QList<QByteArray> fields = observed.split(',');
    ASSERT_EQ(fields.size(), 5) << observed.toStdString();
    EXPECT_EQ(fields[2], "50");
    EXPECT_GT(fields[3].toDouble(), 1.0);
    EXPECT_LT(fields[3].toDouble(), 5.0);
    EXPECT_GT(fields[4].toDouble(), 0.0);
}

// Notes on many samples: one line per kind on standard error, every note in --notes.
TEST(TableMode, NotesComeOncePerKindAndWholeInTheNotesFile)
{
    // Seven samples with doubletons but no singletons; S8, all singletons, has ACE undefined.
    const QByteArray table = "OTU,S1,S2,S3,S4,S5,S6,S7,S8\nt1,2,2,2,2,2,2,2,1\nt2,4,2,3,2,2,2,2,1\n";
    QTemporaryDir folder;
    const QString notes = folder.filePath("notes.txt");
    // The orientation is given, since eight samples of two types would get a note on it.
    const CurveOutcome outcome =
        runCurve({"--table", "--samples-in", "columns", "--estimate", "--notes", notes}, table);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    const QByteArray kind = "the list has doubletons but no singletons";
    EXPECT_EQ(outcome.err.count(kind), 1) << outcome.err.toStdString();
    EXPECT_TRUE(
        outcome.err.contains("moskelt-curve: note: 7 samples ('S1', 'S2', 'S3', 'S4', 'S5' and 2 more): " + kind))
        << outcome.err.toStdString();
    const QList<QByteArray> lines = contentsOf(notes).split('\n');
    ASSERT_EQ(lines.size(), 9) << contentsOf(notes).toStdString(); // eight notes and the end of the last line
    for (int i = 0; i < 7; ++i)
        EXPECT_TRUE(lines[i].startsWith("note: sample 'S" + QByteArray::number(i + 1) + "': " + kind))
            << lines[i].toStdString();
    EXPECT_TRUE(lines[7].startsWith("note: sample 'S8': ace is undefined")) << lines[7].toStdString();
    EXPECT_TRUE(lines[8].isEmpty());

    // Samples without isolates: one line on standard error, each in the notes file.
    const QString emptyNotes = folder.filePath("empty.txt");
    const CurveOutcome empty =
        runCurve({"--table", "--estimate", "--notes", emptyNotes}, "OTU,A,B,C,D\nt1,0,3,0,0\nt2,0,1,0,0\n");
    ASSERT_EQ(empty.exitCode, 0) << empty.err.toStdString();
    EXPECT_TRUE(
        empty.err.contains("moskelt-curve: note: -: 3 samples have no isolates and are left out: 'A', 'C', 'D'\n"))
        << empty.err.toStdString();
    EXPECT_FALSE(empty.err.contains("(position")) << empty.err.toStdString();
    EXPECT_EQ(contentsOf(emptyNotes).count("has no isolates and is left out\n"), 3)
        << contentsOf(emptyNotes).toStdString();

    // A single sample keeps the line it always had.
    const CurveOutcome one = runCurve({"--table", "--estimate", "--sample", "S3"}, table);
    EXPECT_TRUE(one.err.contains("moskelt-curve: note: sample 'S3': " + kind)) << one.err.toStdString();
}

// A name's escape sequence must not act on the terminal: notes show it as text.
TEST(TableMode, NotesShowControlCharactersOfNamesVisibly)
{
    const QByteArray table = "OTU,\"E\x1B]0;x\x07\",\"D\x1B[2J\"\nt1,0,2\nt2,0,2\n";
    const CurveOutcome outcome = runCurve({"--table", "--estimate"}, table);
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("sample 'E\\x1B]0;x\\x07' (position 1) has no isolates"))
        << outcome.err.toStdString();
    EXPECT_TRUE(outcome.err.contains("note: sample 'D\\x1B[2J': ")) << outcome.err.toStdString();
    EXPECT_FALSE(outcome.err.contains('\x1B'));
}

TEST(TableMode, WarnsOnceOfSamplesExtrapolatedFar)
{
    struct Case {
        const char* extrapolate;
        QByteArray warning;
    };
    const Case cases[] = {
        {"20", "moskelt-curve: warning: 1 sample is extrapolated more than twice its isolates; "
               "the prediction's bias grows large there\n"},
        {"50", "moskelt-curve: warning: 2 samples are extrapolated more than twice their isolates; "
               "the prediction's bias grows large there\n"},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve({"--extrapolate", c.extrapolate, "--points", "1", Study});
        EXPECT_EQ(outcome.exitCode, 0) << c.extrapolate;
        EXPECT_TRUE(outcome.err.endsWith(c.warning)) << outcome.err.toStdString();
    }
}

// Steps over a largest sample near 2^64 end there, instead of wrapping.
TEST(TableMode, StepsEndAtALargestSampleNearTheEndOf64Bits)
{
    const CurveOutcome outcome =
        runCurve({"--exact", "--sample", "B", "--points", "step:9223372036854775808", NearTheEnd});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(pointsOf(outcome.out, "B"), "3,observed");
}

TEST(TableMode, RefusesWithThePlaceAndWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath("out.csv");
    const QString badCount = tablePath("bad-count.csv");
    const QString missing = folder.filePath("missing.csv");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {"a cell that is no count",
         {badCount},
         QFile::encodeName(badCount) + ": line 3, column 3: 'x' is not a count (sample 'B')"},
        {"a file that is not there",
         {missing},
         QFile::encodeName(missing) + ": cannot be read: No such file or directory."},
        {"an unknown sample",
         {"--sample", "E", Study},
         QFile::encodeName(Study) + ": the table has no sample named 'E'"},
        {"a point past the largest sample",
         {"--exact", "--points", "5,36", Study},
         "--points: the draw 36 is past the 35 isolates of the table's largest sample."},
        {"extrapolating past the 64-bit end of the largest sample",
         {"--extrapolate", "20", "--sample", "B", NearTheEnd},
         "--extrapolate: 20 isolates past the 18446744073709551600 of the table's largest sample pass 2^64."},
    };
    for (const Case& c : cases) {
        const CurveOutcome outcome = runCurve(c.arguments + QStringList{"-o", output});
        EXPECT_EQ(outcome.exitCode, 1) << c.behaviour;
        EXPECT_EQ(outcome.err.toStdString(), ("moskelt-curve: " + c.message + "\n").toStdString()) << c.behaviour;
        EXPECT_FALSE(QFile::exists(output)) << c.behaviour;
    }
}

// Memory that runs out while a table is read is said of the file, not by the
// exception's name. The limit is on the address space: the program starts
// within it, the table of 300,000 types does not fit.
TEST(TableMode, MemoryThatRunsOutWhileReadingIsSaidOfTheFile)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
#endif
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString table = folder.filePath("wide.csv");
    {
        std::ofstream out(table.toStdString());
        out << "type,A,B\n";
        for (std::uint64_t i = 0; i < 300000; ++i)
            out << 't' << i << ',' << (i * 7919 % 51) << ',' << (i * 104729 % 53) << '\n';
    }
    QProcess process;
    process.setChildProcessModifier([] {
        const rlimit bound{30u << 20, 30u << 20};
        ::setrlimit(RLIMIT_AS, &bound);
    });
    const QString output = folder.filePath("out.csv");
    process.start(QStringLiteral(MOSKELT_CURVE_BINARY), {"--estimate", "-o", output, table});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError().toStdString(),
              "moskelt-curve: " + table.toStdString() + ": memory ran out while reading the table.\n");
    EXPECT_FALSE(QFile::exists(output));
}

// -o naming the table itself is refused before anything is read or written.
TEST(TableMode, RefusesToWriteOverItsOwnTable)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString table = folder.filePath("study.csv");
    ASSERT_TRUE(QFile::copy(Study, table));
    QFile original(Study);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    test::ExpectUsageError(QStringLiteral(MOSKELT_CURVE_BINARY), {"-o", table, table},
                           "-o: '" + QFile::encodeName(table) + "' is the LIST that is read; it would be lost");
    QFile kept(table);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original.readAll());
}

TEST(TableMode, RefusesTableOptionsThatDoNotFitAsUsageErrors)
{
    struct Case {
        QStringList arguments;
        QByteArray message;
    };
    const Case cases[] = {
        {{"--sample", "A"}, "--sample goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--threads", "2", tablePath("study.txt")},
         "--threads goes with a table (--table, or a LIST ending in .csv, .tsv, .shared or .biom)"},
        {{"--sample", "A", "--samples", "1-2", Study}, "--sample and --samples exclude each other"},
        {{"--samples", "0-3", Study}, "--samples takes FROM-TO, FROM- or N (positions from 1), not '0-3'"},
        {{"--samples-in", "sideways", Study}, "--samples-in takes columns or rows, not 'sideways'"},
        {{"--delimiter", "pipe", Study}, "--delimiter takes comma, semicolon or tab, not 'pipe'"},
        {{"--threads", "0", Study}, "--threads takes 1 to 1024, not '0'"},
        {{"-r", "5", Study}, "a table without a mode option gets --exact, which takes no -r"},
        {{"--estimate", "--plot", "curves.svg", Study}, "--estimate takes no --plot"},
    };
    for (const Case& c : cases)
        test::ExpectUsageError(QStringLiteral(MOSKELT_CURVE_BINARY), c.arguments, c.message);
}

// --groups without --incidence: each group's samples pooled, their counts
// summed, give the rows the summed table gives, run alone, in every mode.
TEST(TableMode, GroupsPoolTheirSamplesAsTheSummedTableDoes)
{
    QTemporaryDir folder;
    const QString table = folder.filePath(QStringLiteral("sites.csv"));
    const QString groups = folder.filePath(QStringLiteral("groups.csv"));
    const QString summed = folder.filePath(QStringLiteral("summed.csv"));
    const auto put = [](const QString& path, const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    // s5 is in no group; soil lists its samples apart; gut's share type t2.
    put(table, "type,s1,s2,s3,s4,s5\n"
               "t1,5,0,3,1,9\n"
               "t2,4,2,6,0,1\n"
               "t3,0,7,1,12,0\n"
               "t4,1,1,0,0,4\n"
               "t5,0,3,2,1,0\n"
               "t6,9,0,0,2,0\n");
    put(groups, "sample,group\ns2,soil\ns1,gut\ns3,gut\ns4,soil\n");
    // In the order the groups file names them.
    put(summed, "type,soil,gut\n"
                "t1,1,8\n"
                "t2,2,10\n"
                "t3,19,1\n"
                "t4,1,1\n"
                "t5,4,2\n"
                "t6,2,9\n");
    const QStringList modes[] = {
        {"--exact", "--extrapolate", "2n", "-b", "20"},
        {"--orders", "0,1,2", "--extrapolate", "10", "-b", "20"},
        {"--at-coverage", "auto", "--orders", "0,1"},
        {"--at-size", "auto", "--orders", "2"},
        {"-m", "isolates", "-r", "20", "-p", "3,9"},
        {"-e", "--estimator-se", "bootstrap", "-b", "20"},
        {"--summary"},
        {"--profile", "0:2:0.5", "-b", "10"},
    };
    for (const QStringList& mode : modes) {
        const CurveOutcome pooled = runCurve(mode + QStringList{"--groups", groups, table});
        const CurveOutcome alone = runCurve(mode + QStringList{summed});
        const QString what = mode.join(' ');
        ASSERT_EQ(pooled.exitCode, 0) << what.toStdString() << ": " << pooled.err.toStdString();
        ASSERT_EQ(alone.exitCode, 0) << what.toStdString() << ": " << alone.err.toStdString();
        // The first column names the groups.
        EXPECT_EQ(pooled.out.left(pooled.out.indexOf('\n')),
                  "group" + alone.out.left(alone.out.indexOf('\n')).mid(QByteArray("sample").size()))
            << what.toStdString();
        EXPECT_EQ(WithoutHeader(pooled.out), WithoutHeader(alone.out)) << what.toStdString();
        EXPECT_TRUE(pooled.err.contains("1 sample is in no group and left out: 's5'")) << pooled.err.toStdString();
    }

    // A group past what the statistics take is left out as such a sample is;
    // one past what 64 bits count is refused.
    put(table, "type,huge,small,more\nt1,18446744073709551000,1,20\nt2,600,2,0\n");
    put(groups, "huge,big\nsmall,big\nmore,rest\n");
    const CurveOutcome big = runCurve({"--exact", "--samples-in", "columns", "--groups", groups, table});
    EXPECT_EQ(big.exitCode, 0) << big.err.toStdString();
    EXPECT_EQ(big.err, "moskelt-curve: note: group 'big': its 18446744073709551603 isolates add up to more than "
                       "9007199254740991; it is left out\n");
    EXPECT_TRUE(big.out.contains("\nrest,20,observed,1,")) << big.out.toStdString();
    put(groups, "huge,big\nmore,big\n");
    const CurveOutcome past = runCurve({"--exact", "--samples-in", "columns", "--groups", groups, table});
    EXPECT_EQ(past.exitCode, 1);
    EXPECT_EQ(past.err.toStdString(), "moskelt-curve: " + groups.toStdString()
                                          + ": the isolates of group 'big' add up to more than 2^64 - 1.\n");
    EXPECT_EQ(past.out, "");
}

} // namespace
} // namespace moskelt

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv); // QProcess wants one
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
