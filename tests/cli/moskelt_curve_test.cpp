// moskelt-curve run as a process: its output bytes, its messages and exit codes,
// and what it leaves in the output file.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace {

struct Outcome {
    int exitCode = -1;
    bool exitedNormally = false;
    QByteArray out;
    QByteArray err;
};

QString listPath(const char* name)
{
    return QStringLiteral(MOSKELT_CURVE_LISTS "/") + QString::fromLatin1(name);
}

Outcome runCurve(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QStringLiteral(MOSKELT_CURVE_BINARY), arguments);
    Outcome outcome;
    if (!process.waitForStarted())
        return outcome;
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    outcome.exitedNormally = process.exitStatus() == QProcess::NormalExit;
    outcome.exitCode = process.exitCode();
    outcome.out = process.readAllStandardOutput();
    outcome.err = process.readAllStandardError();
    return outcome;
}

QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The 55 result lines of the worked examples: values as given, then `last` to the end.
QByteArray fiftyFiveLines(std::initializer_list<int> firstValues, int last)
{
    QByteArray text;
    int draw = 0;
    for (int value : firstValues)
        text += QByteArray::number(++draw) + ';' + QByteArray::number(value) + "\r\n";
    while (draw < 55)
        text += QByteArray::number(++draw) + ';' + QByteArray::number(last) + "\r\n";
    return text;
}

TEST(MoskeltCurve, WritesTheWorkedResultsByteForByte)
{
    struct Case {
        const char* behaviour;
        QStringList arguments;
        QByteArray input; // for standard input
        QByteArray expected;
    };
    const Case cases[] = {
        {"one repetition, exact counts", {listPath("two-types.txt")}, {}, "1;1\r\n2;2\r\n"},
        {"one repetition of three types",
         {"-r", "1", "-s", "0", listPath("three-types.txt")},
         {},
         "1;1\r\n2;1\r\n3;1\r\n4;2\r\n5;3\r\n6;3\r\n"},
        {"means of two repetitions", {"-r", "2", listPath("three-types.txt")}, {},
         "1;1\r\n2;2\r\n3;2\r\n4;2\r\n5;3\r\n6;3\r\n"},
        {"a last line without its end", {"-s", "9998", listPath("four-types-no-final-end.txt")}, {},
         "1;1\r\n2;2\r\n3;3\r\n4;3\r\n5;3\r\n6;3\r\n7;3\r\n8;4\r\n9;4\r\n10;4\r\n"},
        {"CR LF lines, a leading space, the list ends at the blank line",
         {"-r", "4", "-s", "123", listPath("spaced-crlf.txt")}, {}, "1;1\r\n2;2\r\n3;2\r\n4;2\r\n5;2\r\n"},
        {"ten repetitions", {"-r", "10", listPath("fifty-five-isolates.txt")}, {},
         fiftyFiveLines({1, 2, 2, 3, 3, 3, 3}, 4)},
        {"standard input by -", {"-r", "3", "-s", "4711", "-"}, "1,12\n2,15\n3,2\n4,26\n",
         fiftyFiveLines({1, 1, 2, 2, 3, 3, 3, 3, 3}, 4)},
        {"standard input when no list is named", {"-r", "2"}, "1,3\r\n2,2\r\n3,1\r\n",
         "1;1\r\n2;2\r\n3;2\r\n4;2\r\n5;3\r\n6;3\r\n"},
        {"an empty list writes nothing", {"-r", "5"}, "", ""},
    };
    for (const Case& row : cases) {
        const Outcome outcome = runCurve(row.arguments, row.input);
        EXPECT_EQ(outcome.exitCode, 0) << row.behaviour << ": " << outcome.err.toStdString();
        EXPECT_EQ(outcome.out, row.expected) << row.behaviour;
        EXPECT_EQ(outcome.err, "") << row.behaviour;
    }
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
        {"a line with a trailing space", {listPath("trailing-space.txt")}, {},
         "'2 ' ist kein g\xc3\xbcltiger Integerwert."},
        {"a line without a comma, over an existing file", {"-o", existing, "-"}, "1,3\n7\n",
         "'' ist kein g\xc3\xbcltiger Integerwert."},
        {"a bad line, to a new file", {"-o", fresh, "-"}, "x,3\n", "'x' ist kein g\xc3\xbcltiger Integerwert."},
        {"bad repetitions", {"-r", "3 ", "-o", existing, listPath("two-types.txt")}, {},
         "'3 ' ist kein g\xc3\xbcltiger Integerwert."},
        {"a list beyond the limits", {"-o", fresh, "-"}, "1,65535\n2,1\n",
         "Line 2: the isolates add up to more than 65535."},
        {"an output in a missing folder", {"-o", folder.filePath("none/out.csv"), listPath("two-types.txt")}, {},
         "Datei " + folder.filePath("none/out.csv").toStdString() + " kann nicht erstellt werden."},
        {"a full device", {"-o", "/dev/full", listPath("two-types.txt")}, {}, "Stream-Write-Fehler."},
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

TEST(MoskeltCurve, SaysWhichListCannotBeReadAndWhy)
{
    const Outcome missing = runCurve({listPath("no-such-list.txt")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(), "moskelt-curve: cannot read the list '" +
                                             listPath("no-such-list.txt").toStdString() +
                                             "': No such file or directory\n");
    const Outcome folder = runCurve({QStringLiteral(MOSKELT_CURVE_LISTS)});
    EXPECT_EQ(folder.exitCode, 1);
    EXPECT_TRUE(folder.err.startsWith("moskelt-curve: cannot read the list '" MOSKELT_CURVE_LISTS "': "))
        << folder.err.toStdString();
}

TEST(MoskeltCurve, RefusesAWrongCommandLineWithTheUsage)
{
    const QStringList cases[] = {
        {"--no-such-option"},
        {"-r"},
        {listPath("two-types.txt"), listPath("three-types.txt")},
        {"-s", "5", "--randomize", listPath("two-types.txt")},
    };
    for (const QStringList& arguments : cases) {
        const Outcome outcome = runCurve(arguments);
        EXPECT_EQ(outcome.exitCode, 2) << arguments.join(' ').toStdString();
        EXPECT_TRUE(outcome.err.startsWith("moskelt-curve: ")) << outcome.err.toStdString();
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

TEST(MoskeltCurve, AnInterruptedRunExits130AndWritesNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString output = folder.filePath("result.csv");
    putFile(output, "earlier\r\n");
    QProcess process;
    // Long enough (65535 repetitions of 65535 isolates: over ten seconds) that
    // the interrupt lands in the middle of the calculation.
    process.start(QStringLiteral(MOSKELT_CURVE_BINARY),
                  {"-r", "65535", "-o", output, listPath("one-huge-type.txt")});
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_FALSE(process.waitForFinished(500)) << "the run ended before it could be interrupted";
    ::kill(static_cast<pid_t>(process.processId()), SIGINT);
    ASSERT_TRUE(process.waitForFinished(10000));

    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 130);
    EXPECT_EQ(contentsOf(output), "earlier\r\n");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"result.csv"});
}

} // namespace

int main(int argc, char* argv[])
{
    // QProcess wants an application object.
    const QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
