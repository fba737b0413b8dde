// The Study window: every way a table comes in, the samples table, each of
// moskelt-curve's analyses run on the samples chosen with the rows exported
// byte for byte as moskelt-curve writes them, Cancel and closing during a run.
#include "ui/main_window.h"
#include "ui/study_window.h"

#include "cli/curve_modes.h"

#include "no_window_left_open.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QSvgWidget>
#include <QTest>

#include <algorithm>
#include <optional>

using namespace moskelt::ui;
namespace cli = moskelt::cli;

namespace {

const QString Tables = QStringLiteral(MOSKELT_CLI_TABLES);

// Answers every dialog with the next path, and records that it was asked.
struct Dialogs {
    QString next;
    int asked = 0;

    SaveDialogPresenter presenter()
    {
        return [this](QFileDialog&) -> std::optional<QString> {
            ++asked;
            return next.isEmpty() ? std::nullopt : std::optional<QString>(next);
        };
    }
};

struct CurveOutput {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

CurveOutput runCurve(const std::vector<std::string>& arguments)
{
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    QProcess process;
    process.start(QStringLiteral(MOSKELT_CURVE_PROGRAM), list);
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

bool waitUntilIdle(const StudyWindow& window)
{
    return QTest::qWaitFor([&window] { return !window.busy(); }, 60000);
}

QStringList column(const QTableWidget& table, int column)
{
    QStringList cells;
    for (int row = 0; row < table.rowCount(); ++row)
        cells << table.item(row, column)->text();
    return cells;
}

void chooseMode(StudyWindow& window, const QString& name)
{
    const int index = window.analysisChooser->findData(name);
    QVERIFY2(index >= 0, qPrintable(name));
    window.analysisChooser->setCurrentIndex(index);
}

void setOption(StudyWindow& window, const QString& option, const QString& value)
{
    auto* edit = window.optionsBox->findChild<QLineEdit*>(QStringLiteral("option-") + option);
    QVERIFY2(edit != nullptr, qPrintable(option));
    edit->setText(value);
}

void uncheckSample(StudyWindow& window, const QString& name)
{
    const QList<QTableWidgetItem*> found = window.samplesTable->findItems(name, Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    found.front()->setCheckState(Qt::Unchecked);
}

// A sample's many-typed counts, enough to keep a long simulation busy.
QString bigTable(const QTemporaryDir& folder)
{
    QString text = QStringLiteral("OTU,S1,S2\n");
    for (int type = 1; type <= 3000; ++type)
        text += QStringLiteral("t%1,%2,%3\n").arg(type).arg(type % 17 + 1).arg(type % 5 + 1);
    const QString path = folder.filePath(QStringLiteral("big.csv"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text.toUtf8());
    return path;
}

} // namespace

class StudyWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<StudyWindow*>(widget) != nullptr)
                widget->close();
        QTest::qWait(0);
        verifyNoWindowLeftOpen();
    }

    void opensEveryWayIn_data();
    void opensEveryWayIn();
    void pastedCellsBecomeSamples_data();
    void pastedCellsBecomeSamples();
    void refusedFileShowsTheCommandLinesMessage_data();
    void refusedFileShowsTheCommandLinesMessage();
    void theOtherOrientationIsOffered();
    void everyAnalysisExportsWhatTheCommandWrites_data();
    void everyAnalysisExportsWhatTheCommandWrites();
    void rarefiedTableIsWrittenWhereChosen();
    void picturesAndCommandCanBeTaken();
    void cancelStopsARun();
    void closingDuringARunCancelsIt();
    void runsOfTwoWindowsAreCancelledApart();
    void frequencyListRunsTheModesThatReadOne();
};

void StudyWindowTest::opensEveryWayIn_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("file");
    QTest::newRow("argument, a delimited table") << "argument" << Tables + "/study.csv";
    QTest::newRow("argument, BIOM 1.0") << "argument" << QStringLiteral(MOSKELT_TABLE_FIXTURES "/dense.biom");
    QTest::newRow("argument, mothur .shared") << "argument" << QStringLiteral(MOSKELT_TABLE_FIXTURES "/study.shared");
    QTest::newRow("Ctrl+O in the Study window") << "study Ctrl+O" << Tables + "/study.csv";
    QTest::newRow("Ctrl+O in the main window") << "main Ctrl+O" << Tables + "/study.csv";
    QTest::newRow("Open Table... on a right-click beside the boxes") << "main menu" << Tables + "/study.csv";
    QTest::newRow("dropped on the Study window") << "study drop" << Tables + "/study.csv";
    QTest::newRow("dropped on the main window") << "main drop" << Tables + "/study.csv";
}

void StudyWindowTest::opensEveryWayIn()
{
    QFETCH(QString, way);
    QFETCH(QString, file);
    Dialogs dialogs;
    dialogs.next = file;
    WindowServices services;
    services.presentOpenDialog = dialogs.presenter();
    services.presentContextMenu = [](QMenu& menu, const QPoint&) {
        for (QAction* action : menu.actions())
            if (action->objectName() == QStringLiteral("openTableAction"))
                action->trigger();
    };
    TForm1 main(services);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(file)});
    const auto drop = [&files](QWidget& target) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&target, &dropped);
    };

    QPointer<StudyWindow> study;
    if (way == "argument") {
        study = openStudyWindow(file);
    } else if (way.startsWith("study")) {
        study = openStudyWindow(Tables + "/bad-count.csv", {dialogs.presenter(), dialogs.presenter()});
        QVERIFY(waitUntilIdle(*study));
        if (way == "study Ctrl+O")
            QTest::keyClick(study, Qt::Key_O, Qt::ControlModifier);
        else
            drop(*study);
    } else {
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        if (way == "main Ctrl+O")
            QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
        else if (way == "main menu") {
            QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), main.Panel5->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(main.Panel5, &click);
        } else
            drop(main);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<StudyWindow*>(widget))
                study = window;
    }
    QVERIFY(study != nullptr);
    QVERIFY(waitUntilIdle(*study));
    QVERIFY2(study->study() != nullptr, qPrintable(study->messageLabel->text()));
    QCOMPARE(study->windowTitle(), QFileInfo(file).fileName() + " - Moskelt Study");
    QVERIFY(study->isVisible());
    // The samples table holds what moskelt-curve's summary says of each sample
    // it runs (those without isolates stand in the table too, as zeros).
    const CurveOutput summary = runCurve({"--summary", file.toStdString()});
    QCOMPARE(summary.exitCode, 0);
    QStringList lines = QString::fromUtf8(summary.out).split('\n', Qt::SkipEmptyParts);
    lines.removeFirst();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(static_cast<std::size_t>(study->samplesTable->rowCount()), study->study()->table.Samples.size());
    for (const QString& line : lines) {
        const QStringList fields = line.split(',');
        const QList<QTableWidgetItem*> found = study->samplesTable->findItems(fields[0], Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        const int row = found.front()->row();
        QCOMPARE(study->samplesTable->item(row, 1)->text(), fields[1]); // n
        QCOMPARE(study->samplesTable->item(row, 2)->text(), fields[2]); // s_obs
        QCOMPARE(study->samplesTable->item(row, 3)->text(), fields[5]); // f1
        QCOMPARE(study->samplesTable->item(row, 4)->text(), fields[6]); // f2
    }
    // chao1 as moskelt-curve's estimators give it, to the digits shown.
    const CurveOutput estimates = runCurve({"--estimate", "--table", file.toStdString()});
    QCOMPARE(estimates.exitCode, 0);
    int chao1Rows = 0;
    for (const QString& line : QString::fromUtf8(estimates.out).split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(',');
        if (fields.size() < 3 || fields[1] != "chao1")
            continue;
        ++chao1Rows;
        const int row = study->samplesTable->findItems(fields[0], Qt::MatchExactly).front()->row();
        QCOMPARE(study->samplesTable->item(row, 6)->data(Qt::DisplayRole).toDouble(), fields[2].toDouble());
    }
    QCOMPARE(chao1Rows, lines.size());
    main.close();
}

void StudyWindowTest::pastedCellsBecomeSamples_data()
{
    QTest::addColumn<QString>("cells");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("isolates");
    QTest::newRow("a spreadsheet's table") << "OTU\tsoil\tleaf\r\nt1\t5\t0\r\nt2\t3\t2\r\n"
                                           << QStringList{"soil", "leaf"} << QStringList{"8", "2"};
    QTest::newRow("counts alone") << "5\n3\n1\n" << QStringList{"pasted"} << QStringList{"9"};
    QTest::newRow("counts under a name") << "meadow\n5\n3\n" << QStringList{"meadow"} << QStringList{"8"};
    QTest::newRow("counts beside type names") << "t1\t4\nt2\t1\n" << QStringList{"pasted"} << QStringList{"5"};
}

void StudyWindowTest::pastedCellsBecomeSamples()
{
    QFETCH(QString, cells);
    QFETCH(QStringList, names);
    QFETCH(QStringList, isolates);
    StudyWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QGuiApplication::clipboard()->setText(cells);
    QTest::keyClick(&window, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(waitUntilIdle(window));
    QVERIFY2(window.study() != nullptr, qPrintable(window.messageLabel->text() + window.fileLabel->text()));
    QCOMPARE(column(*window.samplesTable, 0), names);
    QCOMPARE(column(*window.samplesTable, 1), isolates);
    // The command reads the pasted cells from the file the window keeps them in.
    QVERIFY(window.commandLine->text().endsWith("pasted.tsv"));
}

void StudyWindowTest::refusedFileShowsTheCommandLinesMessage_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("a count that is no number") << Tables + "/bad-count.csv";
    QTest::newRow("a file that is not there") << Tables + "/missing.csv";
}

void StudyWindowTest::refusedFileShowsTheCommandLinesMessage()
{
    QFETCH(QString, file);
    StudyWindow* window = openStudyWindow(file);
    QVERIFY(waitUntilIdle(*window));
    QVERIFY(window->study() == nullptr);
    const CurveOutput curve = runCurve({"--summary", file.toStdString()});
    QCOMPARE(curve.exitCode, 1);
    QCOMPARE("moskelt-curve: " + window->messageLabel->text() + "\n", QString::fromUtf8(curve.err));
    QVERIFY(!window->runButton->isEnabled());
}

void StudyWindowTest::theOtherOrientationIsOffered()
{
    StudyWindow* window = openStudyWindow(Tables + "/study-rows.txt");
    QVERIFY(waitUntilIdle(*window));
    QVERIFY(window->study() != nullptr);
    QCOMPARE(window->orientationChooser->currentIndex(), 0);
    const int columnsRead = window->samplesTable->rowCount();
    window->orientationChooser->setCurrentIndex(1);
    emit window->orientationChooser->activated(1);
    QVERIFY(waitUntilIdle(*window));
    QVERIFY(window->fileLabel->text().contains("samples in rows"));
    QVERIFY(window->commandLine->text().contains("--samples-in rows"));
    QVERIFY(window->samplesTable->rowCount() != columnsRead);
}

void StudyWindowTest::everyAnalysisExportsWhatTheCommandWrites_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("options"); // name, value pairs
    const QStringList none;
    QTest::newRow("exact curve, extrapolated") << "--exact" << QStringList{"extrapolate", "2n", "bootstrap", "20"};
    QTest::newRow("exact curve, defaults") << "--exact" << none;
    QTest::newRow("Hill numbers by size") << "--orders" << QStringList{"bootstrap", "20"};
    QTest::newRow("Hill numbers at equal coverage") << "--at-coverage" << QStringList{"bootstrap", "20"};
    QTest::newRow("Hill numbers at equal size") << "--at-size" << QStringList{"bootstrap", "20"};
    QTest::newRow("estimators") << "--estimate" << none;
    QTest::newRow("summary") << "--summary" << none;
    QTest::newRow("profile") << "--profile" << QStringList{"bootstrap", "20"};
    QTest::newRow("simulated curve") << "--model" << QStringList{"repetitions", "20", "seed", "7"};
    QTest::newRow("estimators at an even depth")
        << "--subsample --estimate" << QStringList{"subsample", "5", "repetitions", "10"};
    QTest::newRow("incidence, exact") << "--incidence --exact" << none;
    QTest::newRow("incidence by groups, exact") << "--incidence --exact" << QStringList{"groups", "GROUPS"};
    QTest::newRow("incidence by groups, Hill numbers")
        << "--incidence --orders" << QStringList{"groups", "GROUPS", "bootstrap", "20"};
    QTest::newRow("incidence, estimators") << "--incidence --estimate" << none;
    QTest::newRow("incidence, simulated units") << "--incidence --model units" << QStringList{"repetitions", "10"};
    QTest::newRow("incidence, at coverage") << "--incidence --at-coverage" << QStringList{"bootstrap", "20"};
    QTest::newRow("incidence, summary") << "--incidence --summary" << none;
}

void StudyWindowTest::everyAnalysisExportsWhatTheCommandWrites()
{
    QFETCH(QString, mode);
    QFETCH(QStringList, options);
    QTemporaryDir folder;
    Dialogs dialogs;
    dialogs.next = folder.filePath("rows.csv");
    Dialogs openDialog;
    openDialog.next = Tables + "/study-groups.csv";
    StudyWindow* window = openStudyWindow(Tables + "/study.csv", {openDialog.presenter(), dialogs.presenter()});
    QVERIFY(waitUntilIdle(*window));
    chooseMode(*window, mode);
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options[i + 1] != "GROUPS") {
            setOption(*window, options[i], options[i + 1]);
            continue;
        }
        // The groups file is chosen in the open dialog.
        auto* browse = window->optionsBox->findChild<QPushButton*>("option-" + options[i] + "-browse");
        QVERIFY(browse != nullptr);
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(openDialog.asked, 1);
        QVERIFY(window->commandLine->text().contains("--groups " + openDialog.next));
    }
    uncheckSample(*window, "B");
    const std::vector<std::string> arguments = window->commandArguments();
    QVERIFY(window->commandLine->text().contains("--sample A"));
    QVERIFY(!window->commandLine->text().contains("--sample B"));

    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*window));
    QVERIFY2(!window->rowsCsv().empty(), qPrintable(window->messageLabel->text()));
    QTest::keyClick(window, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(dialogs.asked, 1);
    QFile exported(dialogs.next);
    QVERIFY(exported.open(QIODevice::ReadOnly));
    const CurveOutput curve = runCurve(arguments);
    QCOMPARE(curve.exitCode, 0);
    QCOMPARE(exported.readAll(), curve.out);
    // The rows view shows the same rows under the same header.
    const QStringList lines = QString::fromUtf8(curve.out).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(window->rowsView->model()->rowCount(), lines.size() - 1);
    QCOMPARE(window->rowsView->model()->headerData(0, Qt::Horizontal).toString(), lines.front().section(',', 0, 0));
}

void StudyWindowTest::rarefiedTableIsWrittenWhereChosen()
{
    QTemporaryDir folder;
    Dialogs dialogs;
    dialogs.next = folder.filePath("even.csv");
    StudyWindow* window = openStudyWindow(Tables + "/study.csv", {dialogs.presenter(), dialogs.presenter()});
    QVERIFY(waitUntilIdle(*window));
    chooseMode(*window, "--subsample");
    setOption(*window, "subsample", "6");
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*window));
    QVERIFY2(window->commandLine->text().contains("-o " + dialogs.next), qPrintable(window->commandLine->text()));
    QFile written(dialogs.next);
    QVERIFY2(written.open(QIODevice::ReadOnly), qPrintable(window->messageLabel->text()));
    const QByteArray bytes = written.readAll();
    std::vector<std::string> arguments = window->commandArguments();
    arguments.insert(arguments.end() - 1, {"-o", folder.filePath("by-command.csv").toStdString()});
    QCOMPARE(runCurve(arguments).exitCode, 0);
    QFile byCommand(folder.filePath("by-command.csv"));
    QVERIFY(byCommand.open(QIODevice::ReadOnly));
    QCOMPARE(bytes, byCommand.readAll());
}

void StudyWindowTest::picturesAndCommandCanBeTaken()
{
    QTemporaryDir folder;
    Dialogs dialogs;
    StudyWindow* window = openStudyWindow(Tables + "/study.csv", {dialogs.presenter(), dialogs.presenter()});
    QVERIFY(waitUntilIdle(*window));
    chooseMode(*window, "--orders");
    setOption(*window, "bootstrap", "10");
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*window));
    QCOMPARE(window->resultsStack->currentWidget(), static_cast<QWidget*>(window->chartView));
    QTest::mouseClick(window->switchViewButton, Qt::LeftButton);
    QCOMPARE(window->resultsStack->currentWidget(), static_cast<QWidget*>(window->rowsView));

    const std::pair<const char*, QByteArray> formats[] = {
        {"picture.svg", "<?xml"}, {"picture.png", "\x89PNG"}, {"picture.pdf", "%PDF"}};
    for (const auto& [name, start] : formats) {
        dialogs.next = folder.filePath(name);
        QTest::mouseClick(window->savePictureButton, Qt::LeftButton);
        QFile picture(dialogs.next);
        QVERIFY2(picture.open(QIODevice::ReadOnly), name);
        QVERIFY2(picture.readAll().startsWith(start), name);
    }
    QTest::keyClick(window, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), window->commandLine->text());
    QVERIFY(window->commandLine->text().startsWith("moskelt-curve --orders 0,1,2 --bootstrap 10 "));
}

void StudyWindowTest::cancelStopsARun()
{
    QTemporaryDir folder;
    StudyWindow* window = openStudyWindow(bigTable(folder));
    QVERIFY(waitUntilIdle(*window));
    chooseMode(*window, "--model");
    setOption(*window, "repetitions", "1000000");
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(window->busy());
    QVERIFY(window->cancelButton->isEnabled());
    QTest::mouseClick(window->cancelButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*window));
    QCOMPARE(window->messageLabel->text(), QStringLiteral("The analysis was cancelled."));
    QVERIFY(window->rowsCsv().empty());
    QVERIFY(!window->exportButton->isEnabled());
    // The window runs again after a cancelled run.
    chooseMode(*window, "--summary");
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*window));
    QVERIFY(!window->rowsCsv().empty());
}

void StudyWindowTest::closingDuringARunCancelsIt()
{
    QTemporaryDir folder;
    QPointer<StudyWindow> window = openStudyWindow(bigTable(folder));
    QVERIFY(waitUntilIdle(*window));
    chooseMode(*window, "--model");
    setOption(*window, "repetitions", "1000000");
    QTest::mouseClick(window->runButton, Qt::LeftButton);
    QVERIFY(window->busy());
    window->close();
    QTRY_VERIFY(window.isNull());
}

void StudyWindowTest::runsOfTwoWindowsAreCancelledApart()
{
    QTemporaryDir folder;
    const QString big = bigTable(folder);
    StudyWindow* first = openStudyWindow(big);
    StudyWindow* second = openStudyWindow(big);
    QVERIFY(waitUntilIdle(*first) && waitUntilIdle(*second));
    for (StudyWindow* window : {first, second}) {
        chooseMode(*window, "--model");
        setOption(*window, "repetitions", "1000000");
        QTest::mouseClick(window->runButton, Qt::LeftButton);
    }
    // The second waits for the first; its Cancel ends the wait, and the first goes on.
    QTest::mouseClick(second->cancelButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*second));
    QCOMPARE(second->messageLabel->text(), QStringLiteral("The analysis was cancelled."));
    QVERIFY(first->busy());
    // The first's Cancel leaves the second's next run alone.
    chooseMode(*second, "--summary");
    QTest::mouseClick(second->runButton, Qt::LeftButton);
    QTest::mouseClick(first->cancelButton, Qt::LeftButton);
    QVERIFY(waitUntilIdle(*first) && waitUntilIdle(*second));
    QCOMPARE(first->messageLabel->text(), QStringLiteral("The analysis was cancelled."));
    QVERIFY2(!second->rowsCsv().empty(), qPrintable(second->messageLabel->text()));
}

void StudyWindowTest::frequencyListRunsTheModesThatReadOne()
{
    const QString file = QStringLiteral(MOSKELT_CLI_LISTS "/study-incidence.txt");
    QTemporaryDir folder;
    Dialogs dialogs;
    StudyWindow* window = openStudyWindow(file, {dialogs.presenter(), dialogs.presenter()});
    QVERIFY(waitUntilIdle(*window));
    QVERIFY2(window->study() != nullptr && window->study()->frequencyList, qPrintable(window->messageLabel->text()));
    // Its row: U, S_obs, Q1 and Q2 as the incidence summary gives them.
    const CurveOutput summary = runCurve({"--incidence-frequencies", "--summary", file.toStdString()});
    const QStringList fields = QString::fromUtf8(summary.out).split('\n').at(1).split(',');
    QCOMPARE(column(*window->samplesTable, 1), QStringList{fields[1]});
    QCOMPARE(column(*window->samplesTable, 2), QStringList{fields[2]});
    QCOMPARE(column(*window->samplesTable, 3), QStringList{fields[4]});
    QCOMPARE(column(*window->samplesTable, 4), QStringList{fields[5]});
    QVERIFY(!window->orientationChooser->isEnabled());

    QVERIFY(window->analysisChooser->count() > 0);
    for (int index = 0; index < window->analysisChooser->count(); ++index) {
        window->analysisChooser->setCurrentIndex(index);
        const QString name = window->analysisChooser->currentData().toString();
        // Fewer bootstrap samples, where the mode takes them on their own.
        const cli::CurveMode& mode = cli::modeNamed(name.toStdString());
        const bool ownBootstrap = std::any_of(mode.accepts.begin(), mode.accepts.end(), [](const cli::Accepted& a) {
            return a.option == "bootstrap" && a.onlyWith.empty();
        });
        if (ownBootstrap)
            setOption(*window, "bootstrap", "20");
        QTest::mouseClick(window->runButton, Qt::LeftButton);
        QVERIFY(waitUntilIdle(*window));
        QVERIFY2(!window->rowsCsv().empty(), qPrintable(name + ": " + window->messageLabel->text()));
        const CurveOutput curve = runCurve(window->commandArguments());
        QCOMPARE(curve.exitCode, 0);
        QVERIFY2(window->commandLine->text().contains("--incidence-frequencies"), qPrintable(name));
        QCOMPARE(QByteArray::fromStdString(window->rowsCsv()), curve.out);
    }
}

QTEST_MAIN(StudyWindowTest)
#include "study_window_test.moc"
