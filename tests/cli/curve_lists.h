// The process tests on the small lists beside them: moskelt-curve run on a
// list, and the files it leaves.
#pragma once

#include "tests/cli/curve_process.h"

#include <QFile>

#include <gtest/gtest.h>

using Outcome = moskelt::test::CurveOutcome;

inline QString listPath(const char* name)
{
    return QStringLiteral(MOSKELT_CURVE_LISTS "/") + QString::fromLatin1(name);
}

inline Outcome runCurve(const QStringList& arguments, const QByteArray& input = {},
                        const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    return moskelt::test::RunCurveProcess(QStringLiteral(MOSKELT_CURVE_BINARY), arguments, input, environment);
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
