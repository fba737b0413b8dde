// The check every window test makes after each test: no top-level window is left open.
#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>

inline void verifyNoWindowLeftOpen()
{
    for (const QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->objectName() + QStringLiteral(" left open")));
}
