// Tests of the Curve window: reached from the result box's context menu and
// Ctrl+G, following every Calculate, hiding on close, and saving pictures.
#include "tests/plot/picture_checks.h"
#include "tests/ui/main_window_fixture.h"
#include "tests/ui/no_window_left_open.h"

#include "ui/curve_window.h"

#include "plot/curve_chart.h"
#include "plot/picture.h"
#include "plot/series_looks.h"
#include "plot/result_charts.h"

#include <QAreaSeries>
#include <QChartView>
#include <QContextMenuEvent>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QLineEdit>
#include <QLineSeries>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

using namespace moskelt::ui;

namespace {

using WindowAction = std::function<void(MainWindowFixture&)>;

// Any value other than 0 works here: closingTheMainWindowStillEndsTheProgram expects 0 when the
// program asks to quit, so 42 tells a loop ended by this helper apart from a real quit.
constexpr int eventLoopStillRunning = 42;

// Runs the event loop, does `action` in it, and tells how the loop ended:
// eventLoopStillRunning when nothing asked the program to end.
int runEventLoopWith(const std::function<void()>& action)
{
    // The zero-delay timer only fires once exec() below has started the loop, so the action runs
    // inside a live event loop rather than before it.
    QTimer::singleShot(0, qApp, [action] {
        action();
        // Queued after whatever the action queued, such as a request to quit.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(eventLoopStillRunning); });
    });
    // Blocks until the first exit() reaches the loop and returns that call's code: 0 from a quit
    // queued by the action, otherwise eventLoopStillRunning from the fallback timer.
    return QApplication::exec();
}

// Right-clicks the result box; the menu goes to the fixture's contextMenu.
void rightClickResultBox(TForm1& form)
{
    // A plain text box takes its context menu events through the viewport, so the event is
    // addressed there and not to the box itself.
    QWidget* viewport = form.Memo2->viewport();
    // The local and global positions describe the same point, 20 pixels into the viewport, so the
    // menu opens inside the box.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), viewport->mapToGlobal(QPoint(20, 20)));
    // sendEvent delivers synchronously, so the fixture's contextMenu hook has already run when
    // this returns.
    QApplication::sendEvent(viewport, &event);
}

void chooseShowCurve(MainWindowFixture& window)
{
    // The hook stays installed on the fixture; if the menu has no showCurveAction, nothing is
    // triggered and the caller's visibility check fails.
    window.contextMenu = [](QMenu& menu) {
        if (auto* showCurve = menu.findChild<QAction*>(QStringLiteral("showCurveAction")))
            showCurve->trigger();
    };
    rightClickResultBox(*window.form);
}

void pressCtrlG(QWidget* focused)
{
    // Focus is set first so the key goes to the widget under test, showing that the shortcut
    // reaches the Curve window from whichever control holds the focus.
    focused->setFocus();
    QTest::keyClick(focused, Qt::Key_G, Qt::ControlModifier);
}

// The drawn curve (the result box's), or nothing when the chart is empty.
QList<QPointF> drawnCurve(const CurveWindow& window)
{
    // No chart gives an empty list, the same value the data rows expect for an emptied chart.
    const moskelt::plot::CurveChart* chart = window.chart();
    if (chart == nullptr)
        return {};
    // The series is found by its name, not its position, because the band and the classical line
    // sit in the same list.
    for (QAbstractSeries* series : chart->series()) {
        const auto* line = qobject_cast<QLineSeries*>(series);
        if (line != nullptr && line->name() == moskelt::plot::typesModelName())
            return line->points();
    }
    return {};
}

// The result box's lines as points: draw, types found.
QList<QPointF> resultBoxPoints(const MainWindowFixture& window)
{
    QList<QPointF> points;
    // The text before the first ';' becomes x and the rest becomes y, so "2;2" gives (2, 2); a
    // field that is not a number reads as 0.
    for (const QString& line : window.resultLines())
        points << QPointF(line.section(QLatin1Char(';'), 0, 0).toDouble(),
                          line.section(QLatin1Char(';'), 1).toDouble());
    return points;
}

// The classical expectation drawn beside the result, dashed, or nothing.
QList<QPointF> classicalCurve(const CurveWindow& window)
{
    const moskelt::plot::CurveChart* chart = window.chart();
    if (chart == nullptr)
        return {};
    for (QAbstractSeries* series : chart->series()) {
        const auto* line = qobject_cast<QLineSeries*>(series);
        // Matched by name, as in drawnCurve; a classical series that is missing gives an empty
        // list.
        if (line != nullptr && line->name() == moskelt::plot::classicalModelName()) {
            if (line->pen().style() != Qt::DashLine)
                return {QPointF(-1, -1)}; // not dashed: no match for any expected curve
            return line->points();
        }
    }
    return {};
}

QString emptyNoteShown(const CurveWindow& window)
{
    const moskelt::plot::CurveChart* chart = window.chart();
    // A note that exists but is hidden counts as no note, so rows that draw a curve expect an
    // empty string.
    return chart != nullptr && chart->emptyNote()->isVisible() ? chart->emptyNote()->text() : QString();
}

QStringList legendEntries(const CurveWindow& window)
{
    // Names in the order the legend lists them; followsEveryCalculate relies on the observed total
    // being at index 1.
    return window.chart()->legendNames();
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be read gives a marker that differs from any expected contents, empty
    // contents included.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot be read>");
}

// Both notes are compared verbatim against what the chart shows.
const QString nothingToDraw = QStringLiteral("Nothing to draw yet: type a list and press Calculate.");
const QString calculationFailed = QStringLiteral("The last calculation failed: nothing to draw.");

} // namespace

// QTest columns and QFETCH need these std::function types registered as metatypes.
Q_DECLARE_METATYPE(WindowAction)
Q_DECLARE_METATYPE(std::function<void(CurveWindow&)>)

class CurveWindowTest : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs the private slots in declaration order, calls each _data slot to fill the rows
    // of its namesake, and calls cleanup after each row.
    void cleanup();
    void opensLikeTheHelpWindow_data();
    void opensLikeTheHelpWindow();
    void resultBoxMenuKeepsItsOwnEntries();
    void followsEveryCalculate_data();
    void followsEveryCalculate();
    void hiddenWindowShowsTheLatestCurveWhenOpened();
    void showsNothingStaleWhileCalculating();
    void closingHidesWithoutEndingTheProgram_data();
    void closingHidesWithoutEndingTheProgram();
    void closingTheMainWindowStillEndsTheProgram();
    void savesThePicture_data();
    void savesThePicture();
    void failedSaveShowsTheErrorBox_data();
    void failedSaveShowsTheErrorBox();
    void cancelledSaveWritesNothing();
};

void CurveWindowTest::cleanup()
{
    // Every test below hides the windows it showed before returning, because this check runs right
    // after.
    verifyNoWindowLeftOpen();
}

void CurveWindowTest::opensLikeTheHelpWindow_data()
{
    QTest::addColumn<WindowAction>("open");
    // Five ways to open the window; the Ctrl+G rows try four differently focused controls, so the
    // shortcut has to work from any of them.
    QTest::newRow("Show Curve in the result box's menu") << WindowAction(chooseShowCurve);
    QTest::newRow("Ctrl+G in the input box") << WindowAction([](MainWindowFixture& w) { pressCtrlG(w.form->Memo1); });
    QTest::newRow("Ctrl+G in the result box") << WindowAction([](MainWindowFixture& w) { pressCtrlG(w.form->Memo2); });
    QTest::newRow("Ctrl+G in the repetitions field")
        << WindowAction([](MainWindowFixture& w) { pressCtrlG(w.form->EdWDH); });
    QTest::newRow("Ctrl+G on a button") << WindowAction([](MainWindowFixture& w) { pressCtrlG(w.form->BnSave); });
}

void CurveWindowTest::opensLikeTheHelpWindow()
{
    QFETCH(WindowAction, open);
    MainWindowFixture window;
    // The main window is made active and waited for, so the later checks on the active window
    // start from a known state.
    window.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    // Kept to prove that Ctrl+G typed no 'g' into the input box.
    const QString inputBefore = window.form->Memo1->toPlainText();
    // The form owns one Curve window from the start, hidden until asked for.
    CurveWindow& curve = *window.form->curveWindow();
    QVERIFY(!curve.isVisible());

    open(window);
    QVERIFY(curve.isVisible());
    QTRY_VERIFY(curve.isActiveWindow());
    QCOMPARE(curve.windowTitle(), QStringLiteral("Curve"));
    // Not modal: no modal widget is active and the main form stays enabled.
    QVERIFY(!curve.isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QVERIFY(window.form->isEnabled());
    // Nothing was typed by the shortcut, and nothing calculated.
    QCOMPARE(window.form->Memo1->toPlainText(), inputBefore);
    // Nothing has been calculated yet, so the chart shows the "nothing to draw" note.
    QCOMPARE(emptyNoteShown(curve), nothingToDraw);

    // Already open but behind the main window: it comes to the front again.
    window.form->activateWindow();
    QTRY_VERIFY(window.form->isActiveWindow());
    // Opening again while the window is already visible has to raise it rather than make a second
    // one.
    open(window);
    QTRY_VERIFY(curve.isActiveWindow());
    curve.hide();
}

void CurveWindowTest::resultBoxMenuKeepsItsOwnEntries()
{
    MainWindowFixture window;
    // A calculation first gives the result box text, so its own copy entries have something to act
    // on.
    window.setInput({"1,1", "2,1"});
    window.calculate();
    QStringList entries;
    // Separators are recorded as "|", so the tail can be compared as a separator followed by Show
    // Curve.
    window.contextMenu = [&entries](QMenu& menu) {
        for (const QAction* action : menu.actions())
            entries << (action->isSeparator() ? QStringLiteral("|") : action->text());
    };
    rightClickResultBox(*window.form);
    // The box's own entries (copy, select all) come first, then ours.
    QVERIFY2(entries.size() >= 4, qPrintable(entries.join(", ")));
    QCOMPARE(entries.mid(entries.size() - 2), (QStringList{"|", "Show Curve"}));
    // Listing the menu triggers no action, so the Curve window stays hidden.
    QVERIFY(!window.form->curveWindow()->isVisible());
    // Two types with one isolate each: after one draw one type is found, after two draws both are.
    QCOMPARE(window.resultLines(), (QStringList{"1;1", "2;2"}));
}

void CurveWindowTest::followsEveryCalculate_data()
{
    QTest::addColumn<QStringList>("input");
    QTest::addColumn<QString>("repetitions");
    QTest::addColumn<QList<QPointF>>("curve");
    QTest::addColumn<QList<QPointF>>("classical");
    QTest::addColumn<QString>("note"); // shown without a curve

    // The classical expectation worked by hand: E[S_m] = S - sum_i C(n - X_i, m) / C(n, m).
    // Two types of one isolate: 1, 2. Counts 3, 2, 1 (n = 6): 1, 26/15, 9/4, 13/5, 17/6, 3.
    const QList<QPointF> first{{1, 1}, {2, 2}};
    // Traced for m = 3: C(6,3) = 20 and C(3,3) + C(4,3) + C(5,3) = 1 + 4 + 10 = 15, so 3 - 15/20 =
    // 2.25. For m = 4, C(6,4) = 15 and 0 + 1 + 5 = 6, giving 3 - 6/15 = 2.6.
    const QList<QPointF> sixIsolates{{1, 1}, {2, 26.0 / 15}, {3, 2.25}, {4, 2.6}, {5, 17.0 / 6}, {6, 3}};
    QTest::newRow("another list") << QStringList{"1,3", "2,2", "3,1"} << "1"
                                  << QList<QPointF>{{1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 3}, {6, 3}} << sixIsolates
                                  << QString();
    QTest::newRow("the means of two repetitions")
        << QStringList{"1,3", "2,2", "3,1"} << "2" << QList<QPointF>{{1, 1}, {2, 2}, {3, 2}, {4, 2}, {5, 3}, {6, 3}}
        << sixIsolates << QString();
    // The box and the chart are emptied together; the note says that the calculation failed, not
    // that nothing was typed.
    QTest::newRow("a bad line empties the box and the chart, and says the calculation failed")
        << QStringList{"1,1", "2,x"} << "1" << QList<QPointF>{} << QList<QPointF>{} << calculationFailed;
    QTest::newRow("an empty list empties them")
        << QStringList{""} << "1" << QList<QPointF>{} << QList<QPointF>{} << nothingToDraw;
    // Repetitions of "x" or "0" leave both the box and the chart as the setup calculation drew
    // them, so both curves expect `first` and no note is shown.
    QTest::newRow("bad repetitions leave the box and the curves")
        << QStringList{"1,3"} << "x" << first << first << QString();
    QTest::newRow("no repetitions leave them") << QStringList{"1,3"} << "0" << first << first << QString();
}

void CurveWindowTest::followsEveryCalculate()
{
    QFETCH(QStringList, input);
    QFETCH(QString, repetitions);
    QFETCH(QList<QPointF>, curve);
    QFETCH(QList<QPointF>, classical);
    QFETCH(QString, note);

    MainWindowFixture window;
    CurveWindow& shown = *window.form->curveWindow();
    // Shown before any calculation, so every update below lands on a visible window.
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    window.setInput({"1,1", "2,1"});
    window.calculate();
    // For two types of one isolate each, the drawn and the classical curves coincide, since the
    // formula gives 2 - 2/2 = 1 at m = 1 and 2 - 0 = 2 at m = 2.
    QCOMPARE(drawnCurve(shown), (QList<QPointF>{{1, 1}, {2, 2}}));
    QCOMPARE(classicalCurve(shown), (QList<QPointF>{{1, 1}, {2, 2}}));
    QCOMPARE(legendEntries(shown),
             (QStringList{"type chosen first (this program's draw)", "observed total: 2 isolates, 2 types",
                          "95% band (classical rarefaction)", "isolate chosen first (classical rarefaction)"}));
    // The band is shaded around the classical line, in its colour.
    const auto* band = qobject_cast<QAreaSeries*>(shown.chart()->series().value(0));
    QVERIFY(band != nullptr);
    QCOMPARE(band->brush().color().rgb(), moskelt::plot::seriesColor(1).rgb());
    // Reads the lower and upper series at the same indices as the classical line, so each band
    // point has to bracket the classical value drawn there.
    for (int i = 0; i < band->upperSeries()->count(); ++i) {
        QVERIFY(band->lowerSeries()->at(i).y() <= classicalCurve(shown).at(i).y());
        QVERIFY(band->upperSeries()->at(i).y() >= classicalCurve(shown).at(i).y());
    }

    window.setInput(input);
    // EdWDH holds the repetitions; the row's value is typed before Calculate.
    window.form->EdWDH->setText(repetitions);
    window.calculate();
    QCOMPARE(drawnCurve(shown), curve);
    // The chart and the result box have to show the same numbers, whatever the row.
    QCOMPARE(drawnCurve(shown), resultBoxPoints(window));
    QCOMPARE(classicalCurve(shown), classical);
    QCOMPARE(emptyNoteShown(shown), note);
    const moskelt::plot::CurveChart& chart = *shown.chart();
    // The axis titles stay in place even when the chart has been emptied.
    QCOMPARE(chart.axes(Qt::Horizontal).value(0)->titleText(), QStringLiteral("Isolates drawn"));
    QCOMPARE(chart.axes(Qt::Vertical).value(0)->titleText(), QStringLiteral("Types found"));
    // The label is built from the last point: a curve ending at (6, 3) gives "observed total: 6
    // isolates, 3 types". Rows with an empty curve skip this.
    if (!curve.isEmpty())
        QCOMPARE(legendEntries(shown).at(1),
                 QStringLiteral("observed total: %1 isolates, %2 types").arg(curve.last().x()).arg(curve.last().y()));
    shown.hide();
}

void CurveWindowTest::hiddenWindowShowsTheLatestCurveWhenOpened()
{
    MainWindowFixture window;
    CurveWindow& shown = *window.form->curveWindow();
    // Two calculations while the window is hidden; only the second one, whose curve ends at (2,
    // 2), may be shown once it opens.
    window.setInput({"1,3", "2,2", "3,1"});
    window.calculate();
    window.setInput({"1,1", "2,1"});
    window.calculate();
    QVERIFY(!shown.isVisible());
    // Opened through the form's entry point instead of the window's own.
    window.form->showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(drawnCurve(shown), (QList<QPointF>{{1, 1}, {2, 2}}));
    shown.hide();
}

void CurveWindowTest::showsNothingStaleWhileCalculating()
{
    MainWindowFixture window;
    CurveWindow& shown = *window.form->curveWindow();
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    window.setInput({"1,3", "2,2", "3,1"});
    window.calculate();
    QVERIFY(!drawnCurve(shown).isEmpty());

    QStringList seen;
    // Called during the calculation, while the old result would still be on screen; with 3
    // repetitions it runs three times, and each time the old curve has to be gone and the note has
    // to read "Calculating...".
    window.duringCalculation = [&](int) {
        seen << (drawnCurve(shown).isEmpty() ? emptyNoteShown(shown) : QStringLiteral("a curve"));
    };
    window.setInput({"1,1", "2,1"});
    window.form->EdWDH->setText(QStringLiteral("3"));
    window.calculate();
    QCOMPARE(seen, QStringList(3, QStringLiteral("Calculating...")));
    // Once the calculation ends, the new curve replaces the note.
    QCOMPARE(drawnCurve(shown), (QList<QPointF>{{1, 1}, {2, 2}}));
    shown.hide();
}

void CurveWindowTest::closingHidesWithoutEndingTheProgram_data()
{
    QTest::addColumn<std::function<void(CurveWindow&)>>("close");
    // One row closes through the QWindow, as a click on the title bar's close box does; the other
    // calls QWidget::close directly.
    QTest::newRow("close box, as the window system asks")
        << std::function<void(CurveWindow&)>([](CurveWindow& w) { w.windowHandle()->close(); });
    QTest::newRow("close request to the widget")
        << std::function<void(CurveWindow&)>([](CurveWindow& w) { w.close(); });
}

void CurveWindowTest::closingHidesWithoutEndingTheProgram()
{
    QFETCH(std::function<void(CurveWindow&)>, close);
    // The test proves nothing unless closing the last window would normally end the program.
    QVERIFY(QApplication::quitOnLastWindowClosed());
    MainWindowFixture window;
    window.setInput({"1,1", "2,1"});
    window.calculate();
    CurveWindow& shown = *window.form->curveWindow();
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    // The Curve window is the last one open: closing it would normally end the loop.
    window.form->hide();
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    // Getting 42 back means that no exit arrived before the fallback timer did.
    QCOMPARE(runEventLoopWith([&] { close(shown); }), eventLoopStillRunning);
    QVERIFY(!shown.isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);

    // Opened again, it still shows the curve.
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    QCOMPARE(drawnCurve(shown), (QList<QPointF>{{1, 1}, {2, 2}}));
    shown.hide();
}

void CurveWindowTest::closingTheMainWindowStillEndsTheProgram()
{
    MainWindowFixture window;
    window.form->showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(window.form->curveWindow()));
    // Quit has to end the loop with code 0 while the Curve window is still open, so the open Curve
    // window does not keep the program alive.
    QCOMPARE(runEventLoopWith([&] { window.form->BnQuit->click(); }), 0);
    QVERIFY(!window.form->isVisible());
    // The Curve window is hidden here so the cleanup check finds no window open.
    window.form->curveWindow()->hide();
}

void CurveWindowTest::savesThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("format");

    // Columns: the file name the dialog returns, the filter selected in it (none when empty), and
    // the format the file has to be in.
    QTest::newRow("SVG") << "curve.svg"
                         << ""
                         << "svg";
    QTest::newRow("PNG") << "curve.png"
                         << ""
                         << "png";
    // The extension is matched regardless of case.
    QTest::newRow("PDF in capitals") << "CURVE.PDF"
                                     << ""
                                     << "pdf";
    QTest::newRow("the extension wins over the filter") << "curve.svg"
                                                        << "PNG picture (*.png)"
                                                        << "svg";
    QTest::newRow("no extension: the filter's format, the name as typed") << "curve"
                                                                          << "PDF document (*.pdf)"
                                                                          << "pdf";
}

void CurveWindowTest::savesThePicture()
{
    QFETCH(QString, name);
    QFETCH(QString, filter);
    QFETCH(QString, format);

    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    MainWindowFixture window;
    QStringList seenFilters;
    // The dialog is never shown; the hook records the offered filters, selects the row's filter if
    // there is one, and returns the path as if the user had chosen it.
    window.pictureDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
        seenFilters = dialog.nameFilters();
        if (!filter.isEmpty())
            dialog.selectNameFilter(filter);
        return path;
    };
    // The help text's example: 12 + 15 + 2 + 26 = 55 isolates of 4 types, the total the SVG has to
    // contain.
    window.setInput({"1,12", "2,15", "3,2", "4,26"});
    window.calculate();
    CurveWindow& shown = *window.form->curveWindow();
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    shown.savePictureButton->click();

    QCOMPARE(seenFilters, (QStringList{"SVG picture (*.svg)", "PNG picture (*.png)", "PDF document (*.pdf)"}));
    QVERIFY(window.errorBoxes.empty());
    const QByteArray bytes = fileBytes(path);
    // The picture is the figure for a printed page, not the window's size.
    const moskelt::plot::ChartData& chart = shown.chart()->data();
    // The size is taken from the chart's data as a one-element span, the same way the writer is
    // expected to size the figure.
    const QSizeF millimetres = moskelt::plot::figureMillimetres(std::span(&chart, 1));
    QString problem;
    if (format == QLatin1String("svg")) {
        problem = svgProblem(bytes, QSize(), {"Isolates drawn", "Types found", "observed total: 55 isolates, 4 types"});
        // The SVG width has to match the figure's width to within 0.01 mm.
        if (std::abs(svgWidthMillimetres(bytes) - millimetres.width()) > 0.01)
            problem = QStringLiteral("%1 mm wide").arg(svgWidthMillimetres(bytes));
    } else if (format == QLatin1String("png")) {
        problem =
            pngProblem(bytes, moskelt::plot::figurePixels(std::span(&chart, 1)), moskelt::plot::seriesColor(0), 50);
    } else {
        // Millimetres become pixels at 96 per inch: 254 mm wide gives 254 / 25.4 * 96 = 960.
        problem = pdfProblem(bytes, (millimetres / 25.4 * 96).toSize());
    }
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    // Exactly one file remains, under the name as given, so nothing temporary is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{name});
    shown.hide();
}

void CurveWindowTest::failedSaveShowsTheErrorBox_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("shortWrite");
    QTest::addColumn<QString>("message");

    QTest::newRow("a folder that does not exist")
        << "missing/curve.svg" << false << "Datei %1 kann nicht erstellt werden.";
    QTest::newRow("a folder in place of the file") << "" << false << "Datei %1 kann nicht erstellt werden.";
    QTest::newRow("the disk takes fewer bytes") << "old.png" << true << "Stream-Write-Fehler.";
}

void CurveWindowTest::failedSaveShowsTheErrorBox()
{
    QFETCH(QString, name);
    QFETCH(bool, shortWrite);
    QFETCH(QString, message);

    QTemporaryDir folder;
    // With an empty name the path is the temporary folder itself, so a file has to be created
    // where a folder already stands.
    const QString path = name.isEmpty() ? folder.path() : folder.filePath(name);
    const QByteArray oldBytes("the picture saved before");
    // Only the short-write row needs earlier contents, to check afterwards that they survive.
    if (shortWrite) {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(oldBytes);
    }
    // The services hook swaps the byte writer for one that writes only the first half and reports
    // that count, so the writer sees fewer bytes written than it asked for: 1000 asked, 500
    // written.
    MainWindowFixture window([shortWrite](WindowServices& services) {
        if (shortWrite)
            services.writeBytes = [](QIODevice& device, const QByteArray& bytes) {
                return device.write(bytes.left(bytes.size() / 2));
            };
    });
    // Whatever the dialog offers, it returns the row's path.
    window.pictureDialog = [&](QFileDialog&) -> std::optional<QString> { return path; };
    CurveWindow& shown = *window.form->curveWindow();
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    shown.savePictureButton->click();

    // Exactly one error box is recorded; a second one would show that the failure was reported
    // twice.
    QCOMPARE(window.errorBoxes.size(), 1u);
    const RecordedErrorBox& box = window.errorBoxes.front();
    const QString fullPath = QFileInfo(path).absoluteFilePath();
    // Messages with %1 get the absolute path; the stream-write message has none.
    QCOMPARE(box.text, message.contains(QLatin1String("%1")) ? message.arg(fullPath) : message);
    // The title is expected to be the test program's own name.
    QCOMPARE(box.title, QStringLiteral("curve_window_test"));
    QCOMPARE(box.icon, QMessageBox::Critical);
    // The old file is left whole, and no other file is left behind.
    if (shortWrite)
        QCOMPARE(fileBytes(path), oldBytes);
    // entryList(Files) skips folders, so the failed-creation rows expect no file at all, and the
    // short write leaves only the old file.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), shortWrite ? QStringList{name} : QStringList{});
    // A failed save leaves the Curve window open.
    QVERIFY(shown.isVisible());
    shown.hide();
}

void CurveWindowTest::cancelledSaveWritesNothing()
{
    QTemporaryDir folder;
    MainWindowFixture window;
    QStringList offered;
    window.pictureDialog = [&](QFileDialog& dialog) -> std::optional<QString> {
        // Records the path the dialog has preselected each time it opens.
        offered << dialog.selectedFiles().value(0);
        // The first time a name is chosen, the second time the dialog is cancelled.
        if (offered.size() == 1)
            return folder.filePath(QStringLiteral("first.svg"));
        return std::nullopt;
    };
    CurveWindow& shown = *window.form->curveWindow();
    shown.showCurveWindow();
    QVERIFY(QTest::qWaitForWindowExposed(&shown));
    shown.savePictureButton->click();
    // Removing the first picture proves that it was written, and lets the empty-folder check below
    // show that the cancelled second save wrote nothing.
    QVERIFY(QFile::remove(folder.filePath(QStringLiteral("first.svg"))));
    shown.savePictureButton->click();

    QCOMPARE(offered.size(), 2);
    // The dialog offers the previous picture's name again.
    QCOMPARE(offered.last(), folder.filePath(QStringLiteral("first.svg")));
    QVERIFY(window.errorBoxes.empty());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{});
    shown.hide();
}

// QTEST_MAIN builds the application object and runs the slots; the moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(CurveWindowTest)
#include "curve_window_test.moc"
