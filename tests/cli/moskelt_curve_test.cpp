// moskelt-curve run as a process: its output bytes, its messages and exit codes,
// and what it leaves in the output file.
#include "tests/cli/curve_lists.h"
#include "tests/shared/worked_rows.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

// Runs a shell script with the program as $0, for what only a shell sets up:
// redirections, closed descriptors, a file shared by several writers.
Outcome runShell(const QString& script, const QStringList& arguments = {})
{
    return moskelt::test::RunCurveProcess(QStringLiteral("sh"),
                                          QStringList{"-c", script, QStringLiteral(MOSKELT_CURVE_BINARY)} + arguments);
}

// The result file of a worked row: every line followed by CR LF.
QByteArray resultFileOf(const moskelt::test::WorkedRow& row)
{
    QByteArray text;
    for (const std::string& line : row.ResultLines())
        text += QByteArray::fromStdString(line) + "\r\n";
    return text;
}

TEST(MoskeltCurve, WritesTheWorkedResultsByteForByte)
{
    for (const moskelt::test::WorkedRow& row : moskelt::test::WorkedRows()) {
        QByteArray list;
        for (const std::string& line : row.Input)
            list += QByteArray::fromStdString(line) + '\n';
        const QStringList arguments{"-r", QString::fromStdString(row.Repetitions), "-s",
                                    QString::fromStdString(row.Seed), "-"};
        const Outcome outcome = runCurve(arguments, list);
        EXPECT_EQ(outcome.exitCode, 0) << row.Name << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, resultFileOf(row)) << row.Name;
        EXPECT_EQ(outcome.err, "") << row.Name;
    }
}

TEST(MoskeltCurve, ReadsTheListFromAFileOrStandardInput)
{
    struct Case {
        const char* behaviour;
        QStringList list;   // the list's argument, if any
        QByteArray input;   // for standard input
        const char* worked; // the worked row whose list this is
    };
    const Case cases[] = {
        {"a list file", {listPath("two-types.txt")}, {}, "TwoSingles"},
        {"a list file of three types", {listPath("three-types.txt")}, {}, "ThreeTypesTwice"},
        {"a last line without its end", {listPath("four-types-no-final-end.txt")}, {}, "FourTypesSeed9998"},
        {"CR LF lines, a leading space, the list ends at the blank line",
         {listPath("spaced-crlf.txt")},
         {},
         "SpacedLinesAndEmptyType"},
        {"a list file of 55 isolates", {listPath("fifty-five-isolates.txt")}, {}, "FiftyFiveIsolatesTenTimes"},
        {"standard input when no list is named, CR LF lines", {}, "1,3\r\n2,2\r\n3,1\r\n", "ThreeTypesTwice"},
    };
    for (const Case& row : cases) {
        const moskelt::test::WorkedRow worked = moskelt::test::WorkedRowNamed(row.worked);
        const QStringList arguments =
            QStringList{"-r", QString::fromStdString(worked.Repetitions), "-s", QString::fromStdString(worked.Seed)}
            + row.list;
        const Outcome outcome = runCurve(arguments, row.input);
        EXPECT_EQ(outcome.exitCode, 0) << row.behaviour << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, resultFileOf(worked)) << row.behaviour;
        EXPECT_EQ(outcome.err, "") << row.behaviour;
    }
    // Without -r and -s, one repetition from seed 0.
    EXPECT_EQ(runCurve({listPath("two-types.txt")}).out, resultFileOf(moskelt::test::WorkedRowNamed("TwoSingles")));
    const Outcome empty = runCurve({"-r", "5"}, "");
    EXPECT_EQ(empty.exitCode, 0);
    EXPECT_EQ(empty.out, "") << "an empty list writes nothing";
}

TEST(MoskeltCurve, ReadsNumberTextsAsTheWindowDoes)
{
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QStringList sameAs;
    };
    const Case cases[] = {
        {"hexadecimal repetitions", {"-r", "$1F"}, {"-r", "31"}},
        {"repetitions keep their low 16 bits", {"-r", "65537"}, {"-r", "1"}},
        {"a seed with leading spaces", {"-s", "  12"}, {"-s", "12"}},
        {"a negative hexadecimal seed", {"-s", "0xFFFFFFFF"}, {"-s", "-1"}},
    };
    for (const Case& row : cases) {
        const Outcome given = runCurve(row.arguments + QStringList{listPath("fifty-five-isolates.txt")});
        const Outcome plain = runCurve(row.sameAs + QStringList{listPath("fifty-five-isolates.txt")});
        EXPECT_EQ(given.exitCode, 0) << row.behaviour;
        EXPECT_EQ(given.out.count('\n'), 55) << row.behaviour;
        EXPECT_EQ(given.out, plain.out) << row.behaviour;
    }
    // The seeds do make a difference, or the rows above would prove nothing.
    EXPECT_NE(runCurve({"-s", "12", listPath("fifty-five-isolates.txt")}).out,
              runCurve({"-s", "-1", listPath("fifty-five-isolates.txt")}).out);
}

TEST(MoskeltCurve, RandomizeTellsTheSeedThatRepeatsTheRun)
{
    const Outcome randomized = runCurve({"--randomize", "-r", "2", listPath("fifty-five-isolates.txt")});
    ASSERT_EQ(randomized.exitCode, 0);
    const QRegularExpressionMatch seedLine =
        QRegularExpression(QStringLiteral("^seed: (\\d+)\n$")).match(QString::fromUtf8(randomized.err));
    ASSERT_TRUE(seedLine.hasMatch()) << randomized.err.toStdString();
    EXPECT_LT(seedLine.captured(1).toInt(), 9999);

    const Outcome repeated = runCurve({"-s", seedLine.captured(1), "-r", "2", listPath("fifty-five-isolates.txt")});
    EXPECT_EQ(repeated.out, randomized.out);
}

// Where nothing is drawn a seed changes nothing: a note says so once, and no
// seed is shown; where something is, the seed is shown as always.
TEST(MoskeltCurve, RandomizeWhereNothingIsDrawnSaysTheSeedIsUnused)
{
    struct Case {
        QStringList arguments;
        QByteArray err;
    };
    const QString list = listPath("fifty-five-isolates.txt");
    const QString study = QStringLiteral(MOSKELT_CURVE_TABLES "/study.csv");
    const Case cases[] = {
        {{"--exact", list},
         "moskelt-curve: note: --randomize: --exact draws no random numbers here; the seed is unused\n"},
        {{"--incidence", "-e", study},
         "moskelt-curve: note: --randomize: --incidence --estimate draws no random numbers here; the seed is unused\n"},
        {{"--at-size", "9", "-b", "0", list},
         "moskelt-curve: note: --randomize: --at-size draws no random numbers here; the seed is unused\n"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = runCurve(QStringList{"--randomize"} + c.arguments);
        EXPECT_EQ(outcome.exitCode, 0) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(outcome.err, c.err) << c.arguments.join(' ').toStdString();
    }
    for (const QStringList& drawing : {QStringList{"--extrapolate", "9", list}, QStringList{"-m", "types", list},
                                       QStringList{"--orders", "1", list}})
        EXPECT_TRUE(runCurve(QStringList{"--randomize"} + drawing).err.startsWith("seed: "))
            << drawing.join(' ').toStdString();
}

TEST(MoskeltCurve, FailsWithTheErrorBoxMessageAndLeavesTheOutputAlone)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString existing = folder.filePath("earlier.csv");
    putFile(existing, "earlier results\r\n");
    const QString fresh = folder.filePath("fresh.csv");
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray input;
        std::string message;
    };
    const Case cases[] = {
        {"a line with a trailing space",
         {listPath("trailing-space.txt")},
         {},
         "'2 ' ist kein g\xc3\xbcltiger Integerwert."},
        {"a line without a comma, over an existing file",
         {"-o", existing, "-"},
         "1,3\n7\n",
         "'' ist kein g\xc3\xbcltiger Integerwert."},
        {"a bad line, to a new file", {"-o", fresh, "-"}, "x,3\n", "'x' ist kein g\xc3\xbcltiger Integerwert."},
        {"a list beyond the limits",
         {"-o", fresh, "-"},
         "1,65535\n2,1\n",
         "Line 2: the isolates add up to more than 65535."},
        {"an output in a missing folder",
         {"-o", folder.filePath("none/out.csv"), listPath("two-types.txt")},
         {},
         "Datei " + folder.filePath("none/out.csv").toStdString() + " kann nicht erstellt werden."},
        // A write that fails names the file and the cause (the window keeps its designed message).
        {"a full device",
         {"-o", "/dev/full", listPath("two-types.txt")},
         {},
         "cannot write '/dev/full': No space left on device."},
        // Control characters are shown as escapes, and a NUL does not end the message.
        {"CR-only line ends", {"-o", fresh, "-"}, "1,2\r3,4\r", "'2\\r3,4' ist kein g\xc3\xbcltiger Integerwert."},
        {"a NUL in a line",
         {"-o", fresh, "-"},
         QByteArray("1,2\0x\n", 6),
         "'2\\0x' ist kein g\xc3\xbcltiger Integerwert."},
        {"an escape sequence in a line",
         {"-o", fresh, "-"},
         "1,\x1b[2J\n",
         "'\\x1B[2J' ist kein g\xc3\xbcltiger Integerwert."},
        {"an output file name with a CR",
         {"-o", folder.filePath("none/a\rb"), listPath("two-types.txt")},
         {},
         "Datei " + folder.filePath("none/a\\rb").toStdString() + " kann nicht erstellt werden."},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve(row.arguments, row.input);
        EXPECT_EQ(outcome.exitCode, 1) << row.behaviour;
        EXPECT_EQ(outcome.err.toStdString(), "moskelt-curve: " + row.message + "\n") << row.behaviour;
        EXPECT_EQ(outcome.out, "") << row.behaviour;
    }
    EXPECT_EQ(contentsOf(existing), "earlier results\r\n");
    EXPECT_FALSE(QFile::exists(fresh));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"earlier.csv"});
}

TEST(MoskeltCurve, SaysWhyStandardOutputCouldNotBeWritten)
{
    QProcess process;
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(MOSKELT_CURVE_BINARY), {listPath("two-types.txt")});
    ASSERT_TRUE(process.waitForFinished(20000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(process.readAllStandardError(), "moskelt-curve: cannot write the result: No space left on device.\n");
}

TEST(MoskeltCurve, SaysWhichListCannotBeReadAndWhy)
{
    const Outcome missing = runCurve({listPath("no-such-list.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "moskelt-curve: cannot read the list '"
                                             + listPath("no-such-list.txt").toStdString()
                                             + "': No such file or directory\n");
    const Outcome folder = runCurve({QStringLiteral(MOSKELT_CURVE_LISTS)});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.startsWith("moskelt-curve: cannot read the list '" MOSKELT_CURVE_LISTS "': "))
        << folder.err.toStdString();
}

TEST(MoskeltCurve, RefusesAWrongCommandLineWithTheUsage)
{
    struct Case {
        QStringList arguments;
        QByteArray firstLine;
    };
    const Case cases[] = {
        {{"--no-such-option"}, "Unknown option 'no-such-option'."},
        {{"-r"}, "Missing value after '-r'."},
        {{listPath("two-types.txt"), listPath("three-types.txt")}, "only one LIST may be given"},
        {{"-s", "5", "--randomize", listPath("two-types.txt")}, "-s and --randomize exclude each other"},
        {{"-o", "", listPath("two-types.txt")}, "the file name given to -o is empty"},
        {{"--output=", listPath("two-types.txt")}, "the file name given to -o is empty"},
        {{""}, "the file name given as LIST is empty"},
        {{"--a\rb"}, "Unknown option 'a\\rb'."},
        // Bad option values are usage errors too, though the window would read them.
        {{"-r", "3 ", listPath("two-types.txt")}, "'3 ' ist kein g\xc3\xbcltiger Integerwert."},
        {{"-s", "x", listPath("two-types.txt")}, "'x' ist kein g\xc3\xbcltiger Integerwert."},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve(row.arguments);
        EXPECT_EQ(outcome.exitCode, 2) << row.firstLine.toStdString();
        EXPECT_TRUE(outcome.err.startsWith("moskelt-curve: " + row.firstLine + "\n")) << outcome.err.toStdString();
        EXPECT_TRUE(outcome.err.contains("\nUsage: moskelt-curve [-r REPETITIONS]")) << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, "");
    }
    const Outcome help = runCurve({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.startsWith("Usage: moskelt-curve [-r REPETITIONS]"));
    const Outcome version = runCurve({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith("moskelt-curve ")) << version.out.toStdString();
}

TEST(MoskeltCurve, WritesOverAnExistingOutputFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath("result");
    putFile(output, "a much longer earlier file that must not shine through\r\n");

    const Outcome outcome = runCurve({"-o", output, listPath("two-types.txt")});

    EXPECT_EQ(outcome.exitCode, 0) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(contentsOf(output), "1;1\r\n2;2\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"result"});
}

// The first line a run started with --randomize writes to standard error,
// or what came before it stopped writing.
QByteArray seedLineOf(QProcess& process)
{
    process.setReadChannel(QProcess::StandardError);
    QByteArray seedLine;
    while (!seedLine.contains('\n') && process.waitForReadyRead(10000))
        seedLine += process.readAllStandardError();
    return seedLine;
}

TEST(MoskeltCurve, AnInterruptedRunExits130AndWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath("result.csv");
    putFile(output, "earlier\r\n");
    QProcess process;
    // The list comes from standard input, which stays open until the signal
    // is sent: the run cannot end before it.
    process.start(QStringLiteral(MOSKELT_CURVE_BINARY), {"--randomize", "-r", "3", "-o", output});
    ASSERT_TRUE(process.waitForStarted());
    // The seed line is the sign that the program has its handler in place.
    ASSERT_TRUE(seedLineOf(process).startsWith("seed: "));
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    process.write(contentsOf(listPath("thousand-types.txt")));
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(10000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(contentsOf(output), "earlier\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"result.csv"});
}

// Ctrl-C inside a statistics computation that would run for years, on a list
// and inside one sample of a table: exit 130, the earlier output left as it was.
TEST(MoskeltCurve, CtrlCEndsAStatisticsComputation)
{
    const QStringList cases[] = {
        {"--model", "types", listPath("one-huge-type.txt")},
        {"--model", "types", QStringLiteral(MOSKELT_CURVE_TABLES "/one-huge-sample.csv")},
        // One deep draw of 2^26 of the sample's isolates.
        {"--subsample", "67108864", QStringLiteral(MOSKELT_CURVE_TABLES "/one-huge-sample.csv")},
    };
    for (const QStringList& arguments : cases) {
        QTemporaryDir folder;
        ASSERT_TRUE(folder.isValid());
        const QString output = folder.filePath("result.csv");
        putFile(output, "earlier\r\n");
        QProcess process;
        process.start(QStringLiteral(MOSKELT_CURVE_BINARY), QStringList{"--randomize", "-o", output} + arguments);
        ASSERT_TRUE(process.waitForStarted());
        // The seed line is the sign that the handler is in place; the run
        // cannot end by itself, so the signal finds it reading or computing.
        ASSERT_TRUE(seedLineOf(process).startsWith("seed: "));
        ::kill(static_cast<pid_t>(process.processId()), SIGINT);
        const bool ended = process.waitForFinished(10000);
        if (!ended)
            process.kill();
        ASSERT_TRUE(ended) << arguments.join(' ').toStdString();

        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 130) << arguments.join(' ').toStdString();
        EXPECT_EQ(contentsOf(output), "earlier\r\n");
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{"result.csv"});
    }
}

// The output named by a descriptor is written through it, where it stands:
// what the shell put in the file before and after stays.
TEST(MoskeltCurve, AnOutputNamingADescriptorIsWrittenThroughIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString log = folder.filePath("log");
    struct Case {
        const char* script;
        QByteArray expected;
    };
    const Case cases[] = {
        {R"(printf 'EARLIER\n' > "$2"; "$0" -o /dev/stdout "$1" >> "$2")", "EARLIER\n1;1\r\n2;2\r\n"},
        {R"({ echo a; "$0" -o /dev/stdout "$1"; echo b; } > "$2")", "a\n1;1\r\n2;2\r\nb\n"},
        {R"({ echo a; "$0" -o /dev/stderr "$1"; echo b; } 2> "$2" >&2)", "a\n1;1\r\n2;2\r\nb\n"},
        {R"(echo a > "$2"; "$0" -o /proc/self/fd/3 "$1" 3>> "$2")", "a\n1;1\r\n2;2\r\n"},
        {R"(echo a > "$2"; "$0" -o /dev/fd/4 "$1" 4>> "$2")", "a\n1;1\r\n2;2\r\n"},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runShell(QString::fromUtf8(row.script), {listPath("two-types.txt"), log});
        EXPECT_EQ(outcome.exitCode, 0) << row.script << ": " << outcome.err.toStdString();
        EXPECT_EQ(contentsOf(log), row.expected) << row.script;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"log"});
}

// The list is read only up to the line that ends it, or the first line
// refused: input that never ends, or ends much later, does not hold the run.
TEST(MoskeltCurve, ReadsTheListOnlyUpToItsEnd)
{
    struct Case {
        const char* behaviour;
        QByteArray input; // standard input stays open after it
        int exitCode;
        QByteArray out;
        QByteArray err;
    };
    const Case cases[] = {
        {"the list ends at an empty line", "1,1\n2,1\n\n", 0, "1;1\r\n2;2\r\n", ""},
        {"an empty first line is an empty list", "\n", 0, "", ""},
        {"the first refused line", "1,1\nx,2\n", 1, "", "moskelt-curve: 'x' ist kein g\xc3\xbcltiger Integerwert.\n"},
        {"a line far longer than is read, without an end", "1" + QByteArray(100000, '0'), 1, "",
         "moskelt-curve: '' ist kein g\xc3\xbcltiger Integerwert.\n"},
    };
    for (const Case& row : cases) {
        QProcess process;
        process.start(QStringLiteral(MOSKELT_CURVE_BINARY), {"-"});
        ASSERT_TRUE(process.waitForStarted());
        process.write(row.input);
        EXPECT_TRUE(process.waitForFinished(20000)) << row.behaviour << ": still reading";
        process.kill();
        process.waitForFinished();
        EXPECT_EQ(process.exitCode(), row.exitCode) << row.behaviour;
        EXPECT_EQ(process.readAllStandardOutput(), row.out) << row.behaviour;
        EXPECT_EQ(process.readAllStandardError(), row.err) << row.behaviour;
    }

    // Endless input from a device: the first line, of NUL bytes, ends the list.
    const Outcome zeros = runCurve({"-r", "3", "/dev/zero"});
    EXPECT_EQ(zeros.exitCode, 0) << zeros.err.toStdString();
    EXPECT_EQ(zeros.out, "");
}

// A line is read with 4096 characters; a far longer one is cut, and the
// lines after it are read as usual.
TEST(MoskeltCurve, CutsALongLineAndReadsOn)
{
    const QByteArray spaces(4093, ' ');
    struct Case {
        const char* behaviour;
        QByteArray input;
        QByteArray out;
    };
    const Case cases[] = {
        {"4096 characters are read in full", spaces + "1,1\n2,1\n", "1;1\r\n2;2\r\n"},
        {"what follows the 4096th is not read", spaces + "1,1" + QByteArray(100000, 'x') + "\r\n2,1\n",
         "1;1\r\n2;2\r\n"},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve({}, row.input);
        EXPECT_EQ(outcome.exitCode, 0) << row.behaviour << ": " << outcome.err.left(200).toStdString();
        EXPECT_EQ(outcome.out, row.out) << row.behaviour;
    }
}

// Standard input, output or error closed at the start: no file the program
// opens takes their place, and what needs them says so.
TEST(MoskeltCurve, ChecksTheStandardDescriptorsFirst)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString result = folder.filePath("result.csv");
    struct Case {
        const char* script;
        int exitCode;
        QByteArray out;
        QByteArray err;
        QByteArray file; // what $2 holds afterwards
    };
    const Case cases[] = {
        {R"("$0" <&-)", 1, "", "moskelt-curve: cannot read the list standard input: it is closed\n", "<missing>"},
        {R"("$0" - <&-)", 1, "", "moskelt-curve: cannot read the list standard input: it is closed\n", "<missing>"},
        {R"("$0" "$1" <&-)", 0, "1;1\r\n2;2\r\n", "", "<missing>"},
        {R"("$0" "$1" >&-)", 1, "", "moskelt-curve: cannot write the result: standard output is closed\n", "<missing>"},
        {R"("$0" -o "$2" "$1" >&-)", 0, "", "", "1;1\r\n2;2\r\n"},
        {R"("$0" -o /dev/stdout "$1" >&-)", 1, "", "moskelt-curve: Datei /dev/stdout kann nicht erstellt werden.\n",
         "<missing>"},
        {R"("$0" -o "$2" "$1" 2>&-)", 0, "", "", "1;1\r\n2;2\r\n"},
    };
    for (const Case& row : cases) {
        QFile::remove(result);
        const Outcome outcome = runShell(QString::fromUtf8(row.script), {listPath("two-types.txt"), result});
        EXPECT_EQ(outcome.exitCode, row.exitCode) << row.script;
        EXPECT_EQ(outcome.out, row.out) << row.script;
        EXPECT_EQ(outcome.err, row.err) << row.script;
        EXPECT_EQ(contentsOf(result), row.file) << row.script;
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // QProcess wants an application object.
    const QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
