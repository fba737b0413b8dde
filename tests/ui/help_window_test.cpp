// Tests of the help window: layout, text, showing, hiding and that hiding never ends the program.
#include "tests/ui/no_window_left_open.h"
#include "ui/help_window.h"

#include <QApplication>
#include <QFile>
#include <QFontInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <functional>

using namespace moskelt::ui;

namespace {

using HideAction = std::function<void(TForm2&)>;

// Runs the application's event loop, does `action` in it and ends the loop
// right after. Something asking the program to end then is seen by the spies.
void runEventLoopWith(const std::function<void()>& action)
{
    // Queued so the action runs inside exec(), after the loop has started; capturing `action` by
    // reference holds because exec() returns before this function does.
    QMetaObject::invokeMethod(
        qApp,
        [&action] {
            action();
            // Calling exit() right after the action ends the loop once control returns to it, so
            // the test always goes on.
            QCoreApplication::exit();
        },
        Qt::QueuedConnection);
    QApplication::exec();
}

// The text the help window shows, as one golden file beside this test.
QStringList goldenText()
{
    // The golden file's path is fixed at compile time by MOSKELT_HELP_TEXT_FILE.
    QFile file(QStringLiteral(MOSKELT_HELP_TEXT_FILE));
    // Text mode turns "\r\n" into "\n", so the file's line endings do not matter.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {QStringLiteral("<cannot read %1>").arg(file.fileName())};
    QString text = QString::fromUtf8(file.readAll());
    // Without this chop a final newline would add an empty last line: "a\nb\n" gives ["a", "b"]
    // and not ["a", "b", ""].
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

QStringList memoLines(const TForm2& form)
{
    // The box's plain text separates paragraphs with "\n", so this matches the split of the golden
    // file.
    return form.Memo1->toPlainText().split(QLatin1Char('\n'));
}

} // namespace

Q_DECLARE_METATYPE(HideAction)

class HelpWindowTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup();

    void layoutIsTheDesignedOne();
    void tabMovesFromTextToButton();
    void showHelpBringsItToTheFrontWithoutBlockingOthers();
    void hidingKeepsTheProgramRunning_data();
    void hidingKeepsTheProgramRunning();
    void positionSizeAndTextSurviveHideAndShow();
    void programStillEndsAfterHelpWasShown_data();
    void programStillEndsAfterHelpWasShown();
    void textHasTitleAndParagraphsInOrder();
    void saveParagraphAdvisesTheSemicolon();
    void textFitsItsBoxAtTheDesignedSize();
};

void HelpWindowTest::cleanup()
{
    verifyNoWindowLeftOpen();
}

void HelpWindowTest::layoutIsTheDesignedOne()
{
    // Built but not shown; the window has to stay hidden until showHelp.
    TForm2 form;
    QVERIFY(!form.isVisible());
    QCOMPARE(form.objectName(), QStringLiteral("Form2"));
    QCOMPARE(form.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")), form.Memo1);
    QCOMPARE(form.findChild<QPushButton*>(QStringLiteral("Button1")), form.Button1);

    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("Help"));
    // Fixed positions and sizes, checked exactly, so changing the window's design means changing
    // these numbers too.
    QCOMPARE(form.pos(), QPoint(203, 119));
    QCOMPARE(form.size(), QSize(537, 387));
    QCOMPARE(form.font().pixelSize(), 11);
    QCOMPARE(form.Memo1->geometry(), QRect(8, 8, 513, 337));
    QCOMPARE(form.Button1->geometry(), QRect(184, 352, 153, 25));
    QCOMPARE(form.Button1->text(), QStringLiteral("Close Window"));
    QVERIFY(form.rect().contains(form.Memo1->geometry()));
    QVERIFY(form.rect().contains(form.Button1->geometry()));

    // Lines wrap at the box's width and there are no scroll bars, which is why
    // textFitsItsBoxAtTheDesignedSize has to see every row fit; the text also stays editable.
    QCOMPARE(form.Memo1->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(form.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(form.Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(!form.Memo1->isReadOnly());

    // Resizing leaves both controls where they were placed.
    form.resize(700, 500);
    QTRY_COMPARE(form.size(), QSize(700, 500));
    QCOMPARE(form.Memo1->geometry(), QRect(8, 8, 513, 337));
    QCOMPARE(form.Button1->geometry(), QRect(184, 352, 153, 25));
    form.hide();
}

void HelpWindowTest::tabMovesFromTextToButton()
{
    TForm2 form;
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Memo1->setFocus();
    QTRY_VERIFY(form.Memo1->hasFocus());
    const QString textBefore = form.Memo1->toPlainText();

    // Tab must move the focus on instead of inserting a tab character, so the text stays
    // unchanged.
    QTest::keyClick(form.Memo1, Qt::Key_Tab);
    QTRY_VERIFY(form.Button1->hasFocus());
    QCOMPARE(form.Memo1->toPlainText(), textBefore);
    form.hide();
}

void HelpWindowTest::showHelpBringsItToTheFrontWithoutBlockingOthers()
{
    // A separate top-level window plays the main window, so that focus and modality can be checked
    // against it.
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("stand-in main window"));
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowActive(&mainWindow));
    TForm2 form;

    form.showHelp();
    QVERIFY(form.isVisible());
    QTRY_VERIFY(form.isActiveWindow());
    // Not modal: no modal widget is active and the other window stays enabled.
    QVERIFY(!form.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(mainWindow.isEnabled());

    // Already visible but behind another window: Help only brings it forward again.
    mainWindow.activateWindow();
    QTRY_VERIFY(mainWindow.isActiveWindow());
    // showHelp on a window that is already visible only raises it again.
    form.showHelp();
    QTRY_VERIFY(form.isActiveWindow());
    QVERIFY(form.isVisible());

    form.hide();
    mainWindow.hide();
}

void HelpWindowTest::hidingKeepsTheProgramRunning_data()
{
    QTest::addColumn<HideAction>("hideAction");
    // Four ways of hiding: the button clicked, the window system's close, a close call on the
    // widget, and Return on the focused button.
    QTest::newRow("Close Window button") << HideAction(
        [](TForm2& form) { QTest::mouseClick(form.Button1, Qt::LeftButton); });
    QTest::newRow("close box, as the window system asks")
        << HideAction([](TForm2& form) { form.windowHandle()->close(); });
    QTest::newRow("close request to the widget") << HideAction([](TForm2& form) { form.close(); });
    QTest::newRow("Return on the focused Close Window button") << HideAction([](TForm2& form) {
        form.Button1->setFocus();
        QTest::keyClick(form.Button1, Qt::Key_Return);
    });
}

void HelpWindowTest::hidingKeepsTheProgramRunning()
{
    QFETCH(HideAction, hideAction);
    // The check is only meaningful while closing the last window would normally end the loop.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    // The help window is the only one open: closing the last window would normally end the loop.
    TForm2 form;
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    // Runs inside the event loop, so the close is handled the way it is in the running program.
    runEventLoopWith([&] { hideAction(form); });
    QVERIFY(!form.isVisible());
    // No lastWindowClosed signal was emitted, so hiding the help window did not count as closing
    // the last window.
    QCOMPARE(lastWindowClosed.count(), 0);
}

void HelpWindowTest::positionSizeAndTextSurviveHideAndShow()
{
    TForm2 form;
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // The window system applies moves and resizes later, hence the QTRY waits below.
    form.move(310, 205);
    form.resize(600, 450);
    QTRY_COMPARE(form.pos(), QPoint(310, 205));
    QTRY_COMPARE(form.size(), QSize(600, 450));
    form.Memo1->setFocus();
    form.Memo1->moveCursor(QTextCursor::End);
    // Text typed at the end has to survive hiding, so showHelp must not reload the text.
    QTest::keyClicks(form.Memo1, QStringLiteral(" my note"));
    const QString editedText = form.Memo1->toPlainText();
    QVERIFY(editedText.endsWith(QStringLiteral(" my note")));

    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(!form.isVisible());
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.pos(), QPoint(310, 205));
    QCOMPARE(form.size(), QSize(600, 450));
    QCOMPARE(form.Memo1->toPlainText(), editedText);

    // The second round hides through close() instead of the button; the position, size and text
    // have to survive this too.
    form.close();
    QVERIFY(!form.isVisible());
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.pos(), QPoint(310, 205));
    QCOMPARE(form.size(), QSize(600, 450));
    QCOMPARE(form.Memo1->toPlainText(), editedText);
    form.hide();
}

void HelpWindowTest::programStillEndsAfterHelpWasShown_data()
{
    QTest::addColumn<bool>("helpVisibleAtEnd");
    QTest::newRow("help shown, then closed") << false;
    QTest::newRow("help still open") << true;
}

void HelpWindowTest::programStillEndsAfterHelpWasShown()
{
    // Closing the main window ends the program, whether the help window is open or not.
    QFETCH(bool, helpVisibleAtEnd);
    QWidget mainWindow;
    mainWindow.setObjectName(QStringLiteral("stand-in main window"));
    mainWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    TForm2 form;
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // In one row the help window is closed before the main window is, in the other it stays open.
    if (!helpVisibleAtEnd)
        form.close();
    // Created after the help window's close, so only the main window's close can be counted.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    runEventLoopWith([&] { mainWindow.close(); });
    // With the last window that counts closed, the application quits.
    QCOMPARE(lastWindowClosed.count(), 1);
    QCOMPARE(form.isVisible(), helpVisibleAtEnd);
    form.hide();
}

void HelpWindowTest::textHasTitleAndParagraphsInOrder()
{
    TForm2 form;
    // The text is read without showing the form, so it is set when the form is constructed.
    const QStringList lines = memoLines(form);
    QCOMPARE(lines, goldenText());
    QCOMPARE(lines.size(), 26);
    QCOMPARE(lines.at(0), QStringLiteral("MOSKELT Explanations"));
    QVERIFY(lines.at(1).isEmpty());
    QVERIFY(lines.at(2).contains(QStringLiteral("isolates")));
    QVERIFY(lines.at(3).isEmpty());

    // The six paragraphs, each after an empty line, found by what they explain.
    const QStringList paragraphKeys{QStringLiteral("left frame"), QStringLiteral("repeat"),
                                    QStringLiteral("CALCULATE"),  QStringLiteral("RANDOMIZE"),
                                    QStringLiteral("SAVE"),       QStringLiteral("- SHOW CURVE: ")};
    // A paragraph is any line starting with "- "; their number has to match the six keys.
    QList<qsizetype> paragraphStarts;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines.at(i).startsWith(QStringLiteral("- ")))
            paragraphStarts.append(i);
    QCOMPARE(paragraphStarts.size(), paragraphKeys.size());
    for (qsizetype p = 0; p < paragraphStarts.size(); ++p) {
        const qsizetype start = paragraphStarts.at(p);
        const qsizetype end = p + 1 < paragraphStarts.size() ? paragraphStarts.at(p + 1) - 1 : lines.size();
        QVERIFY2(lines.at(start - 1).isEmpty(), qPrintable(lines.at(start)));
        const QString paragraph = lines.mid(start, end - start).join(QLatin1Char(' '));
        QVERIFY2(paragraph.contains(paragraphKeys.at(p)), qPrintable(paragraph));
    }

    // The example has to sit inside the first paragraph, between its start and the second
    // paragraph's start.
    const qsizetype example = lines.indexOf(QStringLiteral("For Example:"));
    QVERIFY(example > paragraphStarts.at(0) && example < paragraphStarts.at(1));
    // Four example lines, then "...", then the empty line that closes the paragraph.
    QCOMPARE(lines.mid(example + 1, 6),
             (QStringList{QStringLiteral("1,12"), QStringLiteral("2,15"), QStringLiteral("3,2"), QStringLiteral("4,26"),
                          QStringLiteral("..."), QString()}));

    // The fourth paragraph, the RANDOMIZE one, has to mention the seed and " 0 ".
    const QString seedParagraph =
        lines.mid(paragraphStarts.at(3), paragraphStarts.at(4) - paragraphStarts.at(3)).join(' ');
    QVERIFY(seedParagraph.contains(QStringLiteral("seed")));
    QVERIFY(seedParagraph.contains(QStringLiteral(" 0 ")));
}

void HelpWindowTest::saveParagraphAdvisesTheSemicolon()
{
    // The saved lines read "draw;value": importing with any other separator gives one column.
    const QStringList lines = goldenText();
    qsizetype start = 0;
    // Finds the first line starting with "- " that contains "SAVE"; without one, start reaches the
    // list's size.
    while (start < lines.size()
           && !(lines.at(start).startsWith(QStringLiteral("- ")) && lines.at(start).contains(QStringLiteral("SAVE"))))
        ++start;
    // The paragraph runs up to the next empty line.
    const qsizetype end = lines.indexOf(QString(), start);
    const QString saveParagraph = lines.mid(start, end - start).join(QLatin1Char(' '));
    QVERIFY(saveParagraph.contains(QStringLiteral("spreadsheet")));
    QVERIFY(saveParagraph.contains(QStringLiteral("semicolon (\";\")")));
    // "comma" may not appear in any case, so the text never suggests a comma as the separator.
    QVERIFY(!saveParagraph.contains(QStringLiteral("comma"), Qt::CaseInsensitive));
}

void HelpWindowTest::textFitsItsBoxAtTheDesignedSize()
{
    // The box has no scroll bars: every row of the text must be in view. The
    // range the box would scroll over stays empty only while all rows fit.
    TForm2 form;
    form.showHelp();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const QPlainTextEdit& box = *form.Memo1;
    // The vertical range stays 0 only while every row is in view; the message gives the row count,
    // the row height, the box height and the font family, so a failure on other fonts can be
    // explained.
    QVERIFY2(box.verticalScrollBar()->maximum() == 0,
             qPrintable(QStringLiteral("%1 rows of %2 px in a box %3 px high, in %4")
                            .arg(box.document()->lineCount())
                            .arg(box.fontMetrics().height())
                            .arg(box.viewport()->height())
                            .arg(QFontInfo(box.font()).family())));
    form.hide();
}

// As in the other tests, QTEST_MAIN supplies main and the moc include compiles the Q_OBJECT class
// declared in this file.
QTEST_MAIN(HelpWindowTest)
#include "help_window_test.moc"
