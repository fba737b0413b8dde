// Tests of the main window's commands: Calculate through the window, the error
// box, Randomize, and what commands given during a calculation do.
#include "tests/ui/no_window_left_open.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/shared/worked_rows.h"

#include "ui/help_window.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>

#include <optional>

using namespace moskelt::ui;

class MainWindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();
    void calculateShowsTheResultLines_data();
    void calculateShowsTheResultLines();
    void initialInputShowsTheConversionErrorBox();
    void badRepetitionsLeaveTheResultBoxAsItWas();
    void randomizeTakesTheSeedFromTheClock_data();
    void randomizeTakesTheSeedFromTheClock();
    void quitDuringCalculationWaitsForItsEnd_data();
    void quitDuringCalculationWaitsForItsEnd();
    void calculateDuringCalculationIsIgnored();
    void randomizeDuringCalculationChangesTheRunningGenerator();
    void editDuringCalculationIsReadByTheNextRepetition();
    void resultBoxIsEmptyWhileEventsAreProcessed();
    void exitClickIsHandledAtTheNextRepetition();
    void helpShowsTheHelpWindow();
    void windowsShareNoCalculationState();
    void returnAndEnterPressTheFocusedButton_data();
    void returnAndEnterPressTheFocusedButton();
};

// Qt Test runs cleanup after each test function, and after each of its data rows, so a window left
// open fails the test that left it.
void MainWindowCommandsTest::cleanup()
{
    verifyNoWindowLeftOpen();
}

void MainWindowCommandsTest::calculateShowsTheResultLines_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("repetitions");
    QTest::addColumn<QString>("seed");
    QTest::addColumn<QStringList>("expected");

    // Converts each std::string to a QString via fromStdString, which reads it as UTF-8, and keeps
    // the lines in order.
    const auto strings = [](const std::vector<std::string>& lines) {
        QStringList list;
        for (const std::string& line : lines)
            list << QString::fromStdString(line);
        return list;
    };
    // Each shared worked row becomes one data row, tagged with its Name. ResultLines() supplies
    // the lines the result box must show for that input, repetition count and seed.
    for (const moskelt::test::WorkedRow& row : moskelt::test::WorkedRows())
        QTest::newRow(row.Name.c_str()) << strings(row.Input) << QString::fromStdString(row.Repetitions)
                                        << QString::fromStdString(row.Seed) << strings(row.ResultLines());
    // With zero repetitions the box stays empty. resultLines() splits "" into one empty line and
    // drops it, giving an empty list.
    QTest::newRow("no repetitions leave the box empty") << QStringList{"1,1"} << "0"
                                                        << "0" << QStringList{};
}

void MainWindowCommandsTest::calculateShowsTheResultLines()
{
    QFETCH(QStringList, input);
    QFETCH(QString, repetitions);
    QFETCH(QString, seed);
    QFETCH(QStringList, expected);

    MainWindowFixture window;
    window.setInput(input);
    window.form->EdWDH->setText(repetitions);
    // The seed is written straight into the label, because the calculation starts its generator
    // from the label's text.
    window.form->Lbrandseed->setText(seed);
    QCOMPARE(window.calculate(), expected);
    // Each calculation starts the generator from the label, so it repeats.
    QCOMPARE(window.calculate(), expected);
    // Every result line ends in "\r\n", so the separator count equals the line count, for example
    // 2 for "1;1\r\n2;2\r\n" and 0 for the empty row.
    QCOMPARE(window.form->resultBoxText().count(QStringLiteral("\r\n")), expected.size());
    QVERIFY(window.errorBoxes.empty());
}

void MainWindowCommandsTest::initialInputShowsTheConversionErrorBox()
{
    MainWindowFixture window;
    // The initial input has lines such as "1," with nothing after the comma. The box quotes an
    // empty value, and no result lines appear.
    QCOMPARE(window.calculate(), QStringList{});
    QCOMPARE(window.errorBoxes.size(), 1u);
    const RecordedErrorBox& box = window.errorBoxes.front();
    QCOMPARE(box.text, QStringLiteral("'' ist kein g\u00fcltiger Integerwert."));
    // The program file of this test is main_window_commands_test.
    QCOMPARE(box.title, QStringLiteral("main_window_commands_test"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.modality, Qt::ApplicationModal);
    // The error does not close or hide the main window.
    QVERIFY(window.form->isVisible());
}

void MainWindowCommandsTest::badRepetitionsLeaveTheResultBoxAsItWas()
{
    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;2"}));
    // The trailing space makes "2 " fail conversion. The earlier lines must survive, so the box is
    // not cleared before the input is checked.
    window.form->EdWDH->setText(QStringLiteral("2 "));
    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;2"}));
    // Only one box in total, so the first, valid calculation raised none.
    QCOMPARE(window.errorBoxes.size(), 1u);
    QCOMPARE(window.errorBoxes.front().text, QStringLiteral("'2 ' ist kein g\u00fcltiger Integerwert."));
}

void MainWindowCommandsTest::randomizeTakesTheSeedFromTheClock_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<int>("second");
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<QString>("seed");

    // Each row pairs a fixed time of day with the seed text the label must show after Randomize.
    QTest::newRow("12:34:56.789") << 12 << 34 << 56 << 789 << "4887";
    QTest::newRow("23:59:59.999") << 23 << 59 << 59 << 999 << "7231";
}

void MainWindowCommandsTest::randomizeTakesTheSeedFromTheClock()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(int, second);
    QFETCH(int, millisecond);
    QFETCH(QString, seed);

    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    // Calculating first lets the last check show that Randomize leaves the result box unchanged.
    window.calculate();
    // The fixture's clock service returns this member, so the click below reads this time.
    window.clock = {hour, minute, second, millisecond};
    window.form->BnRand->click();
    QCOMPARE(window.form->Lbrandseed->text(), seed);
    // The label, designed 8 pixels wide for "0", must grow to show the whole new seed.
    QVERIFY(window.form->Lbrandseed->width() >= window.form->Lbrandseed->sizeHint().width());
    QCOMPARE(window.resultLines(), (QStringList{"1;1", "2;2"}));
}

void MainWindowCommandsTest::quitDuringCalculationWaitsForItsEnd_data()
{
    QTest::addColumn<std::function<void(TForm1&)>>("askToQuit");
    // The two rows ask to quit in the two ways a user can, the button and the window's close box.
    QTest::newRow("Exit Program") << std::function<void(TForm1&)>([](TForm1& form) { form.BnQuit->click(); });
    QTest::newRow("close box") << std::function<void(TForm1&)>([](TForm1& form) { form.close(); });
}

void MainWindowCommandsTest::quitDuringCalculationWaitsForItsEnd()
{
    QFETCH(std::function<void(TForm1&)>, askToQuit);

    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    window.form->EdWDH->setText(QStringLiteral("3"));
    QList<bool> visibleAtCall;
    // The hook asks to quit at the first event pass and records visibility after each of the three
    // repetitions' passes.
    window.duringCalculation = [&](int call) {
        if (call == 1)
            askToQuit(*window.form);
        visibleAtCall << window.form->isVisible();
    };
    // A loop that nothing ends in time reports 42 instead of the program's exit code.
    QTimer::singleShot(0, window.form->BnCalculate, &QPushButton::click);
    QTimer giveUp;
    giveUp.setSingleShot(true);
    // If the loop is still running after five seconds, this timer ends it with 42 so the test
    // cannot hang.
    connect(&giveUp, &QTimer::timeout, qApp, [] { QCoreApplication::exit(42); });
    giveUp.start(5000);
    const int exitCode = QApplication::exec();

    // A 0 shows that something other than the fallback timer ended the loop, before the timer
    // fired.
    QCOMPARE(exitCode, 0);
    // The window stays visible at all three passes, so the quit waited until every repetition had
    // run.
    QCOMPARE(visibleAtCall, (QList<bool>{true, true, true}));
    QVERIFY(window.form->quitRequested());
    QVERIFY(!window.form->isVisible());
    // The results are written before the window goes away.
    QCOMPARE(window.resultLines(), (QStringList{"1;1", "2;2"}));
}

void MainWindowCommandsTest::calculateDuringCalculationIsIgnored()
{
    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    window.form->EdWDH->setText(QStringLiteral("2"));
    window.duringCalculation = [&](int call) {
        // The nested click arrives while the calculation is still running.
        if (call == 1)
            window.form->BnCalculate->click();
    };
    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;2"}));
    // Only the outer calculation's two repetitions let events through. A nested calculation would
    // have added passes of its own.
    QCOMPARE(window.pendingEventCalls, 2);
    QVERIFY(window.errorBoxes.empty());
    QVERIFY(!window.form->calculationRunning());
}

void MainWindowCommandsTest::randomizeDuringCalculationChangesTheRunningGenerator()
{
    MainWindowFixture window;
    window.setInput({"1,3", "2,2", "3,1"});
    // The label starts at "0", so this is the result for seed 0.
    const QStringList fromSeed0 = window.calculate();

    // Every event pass clicks Randomize with the fixture's clock 12:34:56.789, which the data rows
    // above map to "4887".
    window.duringCalculation = [&](int) { window.form->BnRand->click(); };
    const QStringList randomizedBeforeTheDraws = window.calculate();
    QCOMPARE(window.form->Lbrandseed->text(), QStringLiteral("4887"));

    window.duringCalculation = nullptr;
    // Without the hook, a calculation started from "4887" gives the same lines. So the draws of
    // the previous run already came from the new seed.
    QCOMPARE(window.calculate(), randomizedBeforeTheDraws);
    QVERIFY(randomizedBeforeTheDraws != fromSeed0);
}

void MainWindowCommandsTest::editDuringCalculationIsReadByTheNextRepetition()
{
    MainWindowFixture window;
    window.setInput({"1,1"});
    window.form->EdWDH->setText(QStringLiteral("2"));
    window.duringCalculation = [&](int call) {
        if (call != 1)
            return;
        // The caret goes to the end so that Return starts a new line after "1,1" instead of
        // splitting it.
        window.form->Memo1->moveCursor(QTextCursor::End);
        QTest::keyClick(window.form->Memo1, Qt::Key_Return);
        QTest::keyClicks(window.form->Memo1, QStringLiteral("2,1"));
    };
    // The first repetition draws type 1 only, the second both: sums 2 and 2, means 1 and 1.
    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;1"}));
    // toPlainText joins lines with "\n", unlike the result box's "\r\n".
    QCOMPARE(window.form->Memo1->toPlainText(), QStringLiteral("1,1\n2,1"));
}

void MainWindowCommandsTest::resultBoxIsEmptyWhileEventsAreProcessed()
{
    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    window.calculate();
    window.form->EdWDH->setText(QStringLiteral("3"));
    QStringList seenByEvents;
    // The hook records the result box at each of the three event passes.
    window.duringCalculation = [&](int) { seenByEvents << window.form->resultBoxText(); };
    QCOMPARE(window.calculate(), (QStringList{"1;1", "2;2"}));
    // The box is cleared before the first repetition and filled only after the last one.
    QCOMPARE(seenByEvents, (QStringList{"", "", ""}));
    QCOMPARE(window.form->resultBoxText(), QStringLiteral("1;1\r\n2;2\r\n"));
}

void MainWindowCommandsTest::exitClickIsHandledAtTheNextRepetition()
{
    MainWindowFixture window;
    QStringList input;
    // The input has 10000 lines, "1,1" to "10000,1", one for each type.
    for (int type = 1; type <= 10000; ++type)
        input << QStringLiteral("%1,1").arg(type);
    window.setInput(input);
    window.form->EdWDH->setText(QStringLiteral("100"));
    QList<bool> quitRecordedAtCall;
    window.duringCalculation = [&](int call) {
        // quitRequested() is recorded before the click is posted, so call 1 shows the state before
        // any click.
        quitRecordedAtCall << window.form->quitRequested();
        if (call == 1) {
            // Queued like a real click: nothing handles it before the next repetition.
            QPushButton* button = window.form->BnQuit;
            // Press and release go to the button's centre, given in both local and global
            // coordinates.
            const QPointF centre = QRectF(button->rect()).center();
            const QPointF global = button->mapToGlobal(centre);
            // postEvent takes ownership of the heap-allocated event and delivers it at the next
            // processEvents.
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global,
                                                                Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
            QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                                Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        }
    };
    window.calculate();
    // All 100 repetitions still run after the quit request.
    QCOMPARE(quitRecordedAtCall.size(), 100);
    // Call 1 sees false. Call 2's processEvents delivers the posted click, so it and every later
    // call see true.
    QCOMPARE(quitRecordedAtCall.mid(0, 3), (QList<bool>{false, true, true}));
    QVERIFY(!window.form->isVisible());
    // One result line per type, so the whole calculation finished before the window was hidden.
    QCOMPARE(window.resultLines().size(), 10000);
}

void MainWindowCommandsTest::helpShowsTheHelpWindow()
{
    MainWindowFixture window;
    // The help window lives on the stack and is handed to the form instead of a window the form
    // would make itself.
    TForm2 helpWindow;
    window.form->setHelpWindow(&helpWindow);
    window.form->BnHelp->click();
    // Visibility is read, and the window hidden, before QVERIFY. A failing check returns at once
    // and would otherwise leave the window open for cleanup to report.
    const bool shown = helpWindow.isVisible();
    helpWindow.hide();
    QVERIFY(shown);
    QVERIFY(window.form->isVisible());
}

void MainWindowCommandsTest::windowsShareNoCalculationState()
{
    // A second window is created, randomizes and calculates while the first
    // one lets events through: the first one's calculation goes on untouched.
    MainWindowFixture window;
    window.setInput({"1,3", "2,2", "3,1"});
    window.form->EdWDH->setText(QStringLiteral("2"));
    const QStringList undisturbed = window.calculate();
    // The counter is cumulative across calculations. Resetting it makes the next calculation's
    // first pass call 1; otherwise numbering would continue at 3 and the hook would never act.
    window.pendingEventCalls = 0;
    std::unique_ptr<MainWindowFixture> other;
    QStringList otherLines;
    window.duringCalculation = [&](int call) {
        if (call != 1)
            return;
        // The second window is created, randomized and calculated inside the first window's event
        // pass. Its own calculate() runs nested passes of its own.
        other = std::make_unique<MainWindowFixture>();
        other->setInput({"1,1", "2,1"});
        other->form->BnRand->click();
        otherLines = other->calculate();
    };

    // The outer calculation still matches the run with no second window.
    QCOMPARE(window.calculate(), undisturbed);
    QVERIFY(window.errorBoxes.empty());
    QVERIFY(other != nullptr);
    // The second window's Randomize reads its own fixture clock, 12:34:56.789.
    QCOMPARE(other->form->Lbrandseed->text(), QStringLiteral("4887"));
    QCOMPARE(otherLines, (QStringList{"1;1", "2;2"}));
    QVERIFY(other->errorBoxes.empty());
}

void MainWindowCommandsTest::returnAndEnterPressTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("autoRepeat");
    QTest::addColumn<int>("clicks");

    QTest::newRow("Return on Calculate") << "BnCalculate" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false
                                         << 1;
    // The keypad Enter key carries KeypadModifier, as a real keypad press does.
    QTest::newRow("Enter on Randomize") << "BnRand" << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier)
                                        << false << 1;
    QTest::newRow("Return on Save") << "BnSave" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("Return on Help") << "BnHelp" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
    QTest::newRow("Return on Exit Program") << "BnQuit" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << false << 1;
    // Holding the key down must not run the command over and over.
    QTest::newRow("Return held down") << "BnRand" << int(Qt::Key_Return) << Qt::KeyboardModifiers() << true << 0;
    QTest::newRow("Ctrl+Return is another key")
        << "BnRand" << int(Qt::Key_Return) << Qt::KeyboardModifiers(Qt::ControlModifier) << false << 0;
}

void MainWindowCommandsTest::returnAndEnterPressTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, autoRepeat);
    QFETCH(int, clicks);

    // The save dialog answers with no path, so the Save row does not leave a real dialog waiting.
    MainWindowFixture window([](WindowServices& services) {
        services.presentSaveDialog = [](QFileDialog&) { return std::optional<QString>(); };
    });
    // Data rows name the button by its objectName.
    auto* pressed = window.form->findChild<QPushButton*>(button);
    QVERIFY(pressed != nullptr);
    // Focus is set in the active window so the button gets the key as it would from a user.
    window.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    pressed->setFocus();
    QTRY_VERIFY(pressed->hasFocus());
    // The spy counts clicked signals from here on, so the focus changes above are not counted.
    QSignalSpy clicked(pressed, &QPushButton::clicked);

    // The events go straight to the button with no text, so only the key code, modifiers and
    // repeat flag matter.
    QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(pressed, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(pressed, &release);

    QCOMPARE(clicked.count(), clicks);
    // Closing the window, when the Exit Program row has not already done so, lets cleanup find no
    // window open.
    window.form->close();
}

QTEST_MAIN(MainWindowCommandsTest)
#include "main_window_commands_test.moc"
