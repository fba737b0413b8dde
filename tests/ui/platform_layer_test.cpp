// Tests of the thin layer over Qt: the application title, the German
// translations and the one place that turns a failed command into an error box.
#include "ui/application_title.h"
#include "ui/error_box.h"
#include "ui/german_translations.h"
#include "engine/parse_int_text.h"
#include "ui/run_command.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include <stdexcept>

using namespace moskelt::ui;

class PlatformLayerTest : public QObject {
    Q_OBJECT

private slots:
    void titleComesFromTheProgramFileName_data();
    void titleComesFromTheProgramFileName();
    void standardTextsAreGerman();
    void failedCommandShowsItsMessage_data();
    void failedCommandShowsItsMessage();
};

void PlatformLayerTest::titleComesFromTheProgramFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain name") << "/usr/bin/moskelt"
                                << "moskelt";
    QTest::newRow("upper case with extension") << "C:/Tools/MOSKELT.EXE"
                                               << "Moskelt";
    QTest::newRow("cut at the first dot") << "build/MosKelt.tar.gz"
                                          << "Moskelt";
    QTest::newRow("first character kept as it is") << "mOSKELT"
                                                   << "moskelt";
    QTest::newRow("name starting with a dot") << "/opt/.Moskelt"
                                              << "";
}

void PlatformLayerTest::titleComesFromTheProgramFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleOf(path), title);
}

void PlatformLayerTest::standardTextsAreGerman()
{
    QVERIFY(installGermanTranslations(*qApp));
    QMessageBox box(QMessageBox::Critical, QString(), QString(), QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
}

void PlatformLayerTest::failedCommandShowsItsMessage_data()
{
    QTest::addColumn<std::function<void()>>("command");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("finished") << std::function<void()>([] {}) << QStringList{};
    QTest::newRow("conversion error") << std::function<void()>([] { moskelt::engine::ParseIntText("x"); })
                                      << QStringList{QStringLiteral("'x' ist kein g\u00fcltiger Integerwert.")};
    QTest::newRow("conversion error with a NUL in the text") << std::function<void()>([] {
        moskelt::engine::ParseIntText(std::string_view("1\0"
                                                       "2",
                                                       3));
    }) << QStringList{QStringLiteral("'1") + QChar(u'\0') + QStringLiteral("2' ist kein g\u00fcltiger Integerwert.")};
    QTest::newRow("message ending in a full stop")
        << std::function<void()>([] { throw std::runtime_error("Stream-Write-Fehler."); })
        << QStringList{"Stream-Write-Fehler."};
    QTest::newRow("not a standard exception") << std::function<void()>([] { throw 7; }) << QStringList{""};
}

void PlatformLayerTest::failedCommandShowsItsMessage()
{
    QFETCH(std::function<void()>, command);
    QFETCH(QStringList, shown);

    QStringList texts;
    const ErrorBox errorBox([&](QMessageBox& box) { texts << box.text(); });
    QCOMPARE(runCommand(command, errorBox, nullptr), shown.isEmpty());
    QCOMPARE(texts, shown);
}

QTEST_MAIN(PlatformLayerTest)
#include "platform_layer_test.moc"
