// Running moskelt-curve as a process in tests: its exit, its output and its messages.
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace moskelt::test {

struct CurveOutcome {
    int exitCode = -1;
    bool exitedNormally = false;
    QByteArray out;
    QByteArray err;
};

// Starts moskelt-curve with the arguments, in the given environment (the
// test's own when none is given), gives it input on standard input and waits
// up to a minute for its end.
inline CurveOutcome RunCurveProcess(const QString& program, const QStringList& arguments, const QByteArray& input = {},
                                    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    CurveOutcome outcome;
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

// Runs moskelt-curve and checks that it refuses the arguments as a usage
// error (exit 2) whose first line is the message, writing nothing.
inline void ExpectUsageError(const QString& program, const QStringList& arguments, const QByteArray& message,
                             const QByteArray& input = {})
{
    const CurveOutcome outcome = RunCurveProcess(program, arguments, input);
    EXPECT_EQ(outcome.exitCode, 2) << message.toStdString();
    EXPECT_TRUE(outcome.err.startsWith("moskelt-curve: " + message + "\n")) << outcome.err.toStdString();
    EXPECT_EQ(outcome.out, "") << message.toStdString();
}

// The rows whose first field is `first` (a sample or a group), without that
// field: what a run of that sample or group alone writes.
inline QByteArray RowsOf(const QByteArray& output, const QByteArray& first)
{
    QByteArray rows;
    for (const QByteArray& line : output.split('\n'))
        if (line.startsWith(first + ','))
            rows += line.mid(first.size() + 1) + '\n';
    return rows;
}

inline QByteArray WithoutHeader(const QByteArray& output)
{
    return output.mid(output.indexOf('\n') + 1);
}

} // namespace moskelt::test
