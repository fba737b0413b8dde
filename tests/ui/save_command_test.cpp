// Tests of the Save command through the main window: the file's bytes, the save
// dialog's setup and the name it offers, cancelling, and write failures in the error box.
#include "tests/ui/no_window_left_open.h"
#include "tests/ui/main_window_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <optional>

using namespace moskelt::ui;

namespace {

// What the save dialog looked like when it was shown.
struct SeenSaveDialog {
    QFileDialog::Options options;
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::ExistingFile;
    QStringList nameFilters;
    QString defaultSuffix;
    Qt::WindowModality modality = Qt::NonModal;
    bool resizable = false;
    QString nameField;
    QStringList selectedFiles;
};

// The answer that presses Cancel.
const QString cancel;

// The main window with a save dialog answered in advance: each Save takes the
// next answer, a full path or cancel.
class SaveFixture : public MainWindowFixture {
public:
    SaveFixture()
        : MainWindowFixture([this](WindowServices& services) {
              services.presentSaveDialog = [this](QFileDialog& dialog) { return answer(dialog); };
              services.writeBytes = [this](QIODevice& device, const QByteArray& bytes) {
                  return writeBytes ? writeBytes(device, bytes) : device.write(bytes);
              };
          })
    {
    }

    void save(const QString& answer)
    {
        answers.push_back(answer);
        form->BnSave->click();
    }

    QStringList answers;
    std::vector<SeenSaveDialog> dialogs;
    // Called when the dialog is up, before it is answered: a test can type into it.
    std::function<void(QFileDialog&)> whileShown;
    moskelt::textfile::WriteBytesFunction writeBytes;

private:
    std::optional<QString> answer(QFileDialog& dialog)
    {
        const auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        dialogs.push_back({dialog.options(), dialog.acceptMode(), dialog.fileMode(), dialog.nameFilters(),
                           dialog.defaultSuffix(), dialog.windowModality(), dialog.isSizeGripEnabled(),
                           nameField != nullptr ? nameField->text() : QStringLiteral("<no name field>"),
                           dialog.selectedFiles()});
        if (whileShown)
            whileShown(dialog);
        const QString next = answers.isEmpty() ? cancel : answers.takeFirst();
        if (next.isNull())
            return std::nullopt;
        return next;
    }
};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<cannot be read>");
    return file.readAll();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

class SaveCommandTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void fileHoldsTheResultBoxText_data();
    void fileHoldsTheResultBoxText();
    void savingAgainReplacesTheFileWithoutAQuestion();
    void nameWithoutExtensionIsUsedUnchanged();
    void cancelWritesNothingAndShowsNothing();
    void dialogIsQtsOwnWithoutFilterSuffixOrQuestion();
    void dialogOffersThePreviousFullPath();
    void typingReplacesTheOfferedName();
    void fileThatCannotBeCreatedShowsItsFullPath_data();
    void fileThatCannotBeCreatedShowsItsFullPath();
    void shortWriteShowsStreamErrorAndKeepsTheOldFile();
    void saveDuringCalculationWritesTheClearedBox();
};

void SaveCommandTest::cleanup()
{
    verifyNoWindowLeftOpen();
}

void SaveCommandTest::fileHoldsTheResultBoxText_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("repetitions");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("two lines, ten bytes") << QStringList{"1,1", "2,1"} << "1" << QByteArray("1;1\r\n2;2\r\n");
    QTest::newRow("means of two repetitions")
        << QStringList{"1,3", "2,2", "3,1"} << "2" << QByteArray("1;1\r\n2;2\r\n3;2\r\n4;2\r\n5;3\r\n6;3\r\n");
    // No calculation: the box is empty as at start-up.
    QTest::newRow("empty box, empty file") << QStringList{} << "" << QByteArray();
}

void SaveCommandTest::fileHoldsTheResultBoxText()
{
    QFETCH(QStringList, input);
    QFETCH(QString, repetitions);
    QFETCH(QByteArray, expected);

    QTemporaryDir folder;
    SaveFixture window;
    if (!input.isEmpty()) {
        window.setInput(input);
        window.form->EdWDH->setText(repetitions);
        window.calculate();
    }
    const QString boxBefore = window.form->Memo2->toPlainText();
    const QString path = folder.filePath(QStringLiteral("result.csv"));

    window.save(path);

    QCOMPARE(fileBytes(path), expected);
    QCOMPARE(window.form->Memo2->toPlainText(), boxBefore);
    QVERIFY(window.errorBoxes.empty());
}

void SaveCommandTest::savingAgainReplacesTheFileWithoutAQuestion()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("result.csv"));
    writeFile(path, QByteArray("a longer file that was there before\r\n"));
    SaveFixture window;
    window.setInput({"1,1", "2,1"});
    window.calculate();

    window.save(path);
    QCOMPARE(fileBytes(path), QByteArray("1;1\r\n2;2\r\n"));
    window.setInput({"1,1"});
    window.calculate();
    window.save(path);

    QCOMPARE(fileBytes(path), QByteArray("1;1\r\n"));
    QCOMPARE(folderEntries(folder.path()), QStringList{"result.csv"});
    QVERIFY(window.errorBoxes.empty());
}

void SaveCommandTest::nameWithoutExtensionIsUsedUnchanged()
{
    QTemporaryDir folder;
    SaveFixture window;
    window.setInput({"1,1"});
    window.calculate();

    window.save(folder.filePath(QStringLiteral("curve")));

    QCOMPARE(folderEntries(folder.path()), QStringList{"curve"});
    QCOMPARE(fileBytes(folder.filePath(QStringLiteral("curve"))), QByteArray("1;1\r\n"));
}

void SaveCommandTest::cancelWritesNothingAndShowsNothing()
{
    QTemporaryDir folder;
    SaveFixture window;
    window.setInput({"1,1"});
    window.calculate();
    window.whileShown = [&](QFileDialog& dialog) { dialog.selectFile(folder.filePath(QStringLiteral("typed"))); };

    window.save(cancel);

    QCOMPARE(window.dialogs.size(), 1u);
    QCOMPARE(folderEntries(folder.path()), QStringList{});
    QVERIFY(window.errorBoxes.empty());
    QCOMPARE(window.resultLines(), QStringList{"1;1"});
}

void SaveCommandTest::dialogIsQtsOwnWithoutFilterSuffixOrQuestion()
{
    SaveFixture window;
    window.save(cancel);

    QCOMPARE(window.dialogs.size(), 1u);
    const SeenSaveDialog& dialog = window.dialogs.front();
    QVERIFY(dialog.options.testFlag(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog.options.testFlag(QFileDialog::DontConfirmOverwrite));
    QVERIFY(!dialog.options.testFlag(QFileDialog::ReadOnly));
    QCOMPARE(dialog.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(dialog.fileMode, QFileDialog::AnyFile);
    // Qt always lists one filter; it must be the one that lets every name through.
    QCOMPARE(dialog.nameFilters.size(), 1);
    QVERIFY2(dialog.nameFilters.front().endsWith(QStringLiteral("(*)")), qPrintable(dialog.nameFilters.front()));
    QCOMPARE(dialog.defaultSuffix, QString());
    QCOMPARE(dialog.modality, Qt::ApplicationModal);
    QVERIFY(dialog.resizable);
}

void SaveCommandTest::dialogOffersThePreviousFullPath()
{
    QTemporaryDir folder;
    const QString first = folder.filePath(QStringLiteral("first.csv"));
    const QString second = folder.filePath(QStringLiteral("second"));
    SaveFixture window;
    // Something typed and then cancelled is not offered again.
    window.whileShown = [](QFileDialog& dialog) {
        if (auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameField->setText(QStringLiteral("cancelled.csv"));
    };

    window.save(cancel);
    window.save(first);
    window.whileShown = {};
    window.save(cancel);
    window.save(second);
    window.save(cancel);

    QCOMPARE(window.dialogs.size(), 5u);
    QCOMPARE(window.dialogs[0].nameField, QString());
    QCOMPARE(window.dialogs[1].nameField, QString());
    QCOMPARE(window.dialogs[2].selectedFiles, QStringList{first});
    QCOMPARE(window.dialogs[2].nameField, QStringLiteral("first.csv"));
    QCOMPARE(window.dialogs[3].selectedFiles, QStringList{first});
    QCOMPARE(window.dialogs[4].selectedFiles, QStringList{second});
    QCOMPARE(window.dialogs[4].nameField, QStringLiteral("second"));
}

void SaveCommandTest::typingReplacesTheOfferedName()
{
    // Qt's dialog really shown, twice: each time the user just types a name
    // and presses Return.
    QTemporaryDir folder;
    SaveFixture window;
    window.setInput({"1,1"});
    window.calculate();
    QStringList namesTyped{folder.filePath(QStringLiteral("first.csv")), QStringLiteral("second.csv")};
    QStringList nameFields;
    window.whileShown = [&](QFileDialog& dialog) {
        dialog.open();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* nameField = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QTRY_COMPARE(QApplication::focusWidget(), nameField);
        QTest::keyClicks(nameField, namesTyped.takeFirst());
        nameFields << nameField->text();
        QTest::keyClick(nameField, Qt::Key_Return);
        QTRY_VERIFY(!dialog.isVisible());
    };

    window.save(folder.filePath(QStringLiteral("first.csv")));
    window.save(folder.filePath(QStringLiteral("second.csv")));

    QCOMPARE(nameFields, (QStringList{folder.filePath(QStringLiteral("first.csv")), QStringLiteral("second.csv")}));
    QCOMPARE(folderEntries(folder.path()), (QStringList{"first.csv", "second.csv"}));
}

void SaveCommandTest::fileThatCannotBeCreatedShowsItsFullPath_data()
{
    QTest::addColumn<QString>("name");

    // Permission bits do not stop root, so the folders here cannot exist at all.
    QTest::newRow("folder is a regular file") << "blocker/result.csv";
    QTest::newRow("missing folder") << "missing/result.csv";
    QTest::newRow("a folder of that name") << "folder";
}

void SaveCommandTest::fileThatCannotBeCreatedShowsItsFullPath()
{
    QFETCH(QString, name);

    QTemporaryDir folder;
    const QByteArray blockerBytes("a file the user keeps\r\n");
    writeFile(folder.filePath(QStringLiteral("blocker")), blockerBytes);
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("folder")));
    const QStringList entriesBefore = folderEntries(folder.path());
    SaveFixture window;
    window.setInput({"1,1"});
    window.calculate();
    const QString path = folder.filePath(name);

    window.save(path);

    QCOMPARE(window.errorBoxes.size(), 1u);
    QCOMPARE(window.errorBoxes.front().text, QStringLiteral("Datei %1 kann nicht erstellt werden.").arg(path));
    QCOMPARE(fileBytes(folder.filePath(QStringLiteral("blocker"))), blockerBytes);
    QCOMPARE(folderEntries(folder.path()), entriesBefore);
    QCOMPARE(folderEntries(folder.filePath(QStringLiteral("folder"))), QStringList{});
    QCOMPARE(window.resultLines(), QStringList{"1;1"});
}

void SaveCommandTest::shortWriteShowsStreamErrorAndKeepsTheOldFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("result.csv"));
    const QByteArray oldBytes("what the user saved before\r\n");
    writeFile(path, oldBytes);
    SaveFixture window;
    window.setInput({"1,3", "2,2", "3,1"});
    window.calculate();
    // A full disk: the device takes all but the last byte.
    window.writeBytes = [](QIODevice& device, const QByteArray& bytes) { return device.write(bytes.chopped(1)); };

    window.save(path);

    QCOMPARE(window.errorBoxes.size(), 1u);
    QCOMPARE(window.errorBoxes.front().text, QStringLiteral("Stream-Write-Fehler."));
    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(window.resultLines().size(), 6);
}

void SaveCommandTest::saveDuringCalculationWritesTheClearedBox()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("during.csv"));
    SaveFixture window;
    window.setInput({"1,1", "2,1"});
    window.calculate();
    window.form->EdWDH->setText(QStringLiteral("2"));
    window.duringCalculation = [&](int call) {
        if (call == 2)
            window.save(path);
    };

    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;2"}));

    QCOMPARE(window.dialogs.size(), 1u);
    QVERIFY(QFile::exists(path));
    QCOMPARE(fileBytes(path), QByteArray());
    QVERIFY(window.errorBoxes.empty());
}

QTEST_MAIN(SaveCommandTest)
#include "save_command_test.moc"
