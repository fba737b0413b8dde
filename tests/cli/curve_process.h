// moskelt-curve run as a process by the tests: what it wrote and how it ended,
// the test lists, and files to compare with.
#pragma once

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

struct Outcome {
    int exitCode = -1;
    bool exitedNormally = false;
    QByteArray out;
    QByteArray err;
};

inline QString listPath(const char* name)
{
    return QStringLiteral(MOSKELT_CURVE_LISTS "/") + QString::fromLatin1(name);
}

// Runs moskelt-curve with the arguments, input on standard input, in the
// given environment (the test's own when none is given).
inline Outcome runCurve(const QStringList& arguments, const QByteArray& input = {},
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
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

inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline void putFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}
