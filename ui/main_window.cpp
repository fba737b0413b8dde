// The main window's commands.
#include "ui/main_window.h"

#include "ui/curve_window.h"
#include "ui/help_window.h"
#include "ui/run_command.h"
#include "ui/study_window.h"
#include "ui/window_curve_host.h"

#include "analysis/abundance.h"
#include "engine/calc_curve.h"
#include "plot/result_charts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QShortcut>
#include <QDragEnterEvent>
#include <QDropEvent>

namespace moskelt::ui {

TForm1::TForm1(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), errorBox_(services_.presentErrorBox)
{
    createComponents();
    setTabOrders();
    curveHost_ = std::make_unique<WindowCurveHost>(*Memo1, *Memo2, services_.processPendingEvents);
    curveWindow_ = std::make_unique<CurveWindow>(
        CurveWindowServices{services_.presentErrorBox, services_.presentPictureDialog, services_.writeBytes});
    curveWindow_->setChart(moskelt::plot::resultCurveChart({}));
    connectCommands();
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::connectCommands()
{
    connect(BnCalculate, &QPushButton::clicked, this, &TForm1::BnCalculateClick);
    connect(BnRand, &QPushButton::clicked, this, &TForm1::BnRandClick);
    connect(BnSave, &QPushButton::clicked, this, &TForm1::BnSaveClick);
    connect(BnHelp, &QPushButton::clicked, this, &TForm1::BnHelpClick);
    connect(BnQuit, &QPushButton::clicked, this, &TForm1::BnQuitClick);

    // The Curve window is reached without a control of its own: the layout stays as designed.
    Memo2->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Memo2, &QWidget::customContextMenuRequested, this, &TForm1::Memo2ContextPopup);
    auto* showCurve = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    showCurve->setObjectName(QStringLiteral("showCurveShortcut"));
    connect(showCurve, &QShortcut::activated, this, &TForm1::showCurveWindow);
    auto* openTable = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_O), this);
    openTable->setObjectName(QStringLiteral("openTableShortcut"));
    connect(openTable, &QShortcut::activated, this, &TForm1::openTableClick);
    setAcceptDrops(true);
    // Right-clicks beside the boxes, on the panels, labels and the window itself.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &TForm1::windowContextPopup);
}

void WindowServices::execContextMenu(QMenu& menu, const QPoint& globalPosition)
{
    menu.exec(globalPosition);
}

bool TForm1::runCommand(const std::function<void()>& command)
{
    return ui::runCommand(command, errorBox_, this);
}

void TForm1::FormCreate()
{
    generator_.SetSeed(0);
}

void TForm1::BnCalculateClick()
{
    // The tables hold one calculation at a time: a Calculate given while one
    // lets events through between its repetitions is ignored.
    if (calculating_)
        return;
    runCommand([this] { calculate(); });
    if (quitRequested_)
        close();
}

void TForm1::calculate()
{
    calculating_ = true;
    curveWindow_->setChart(moskelt::plot::calculatingChart());
    // Finished or failed, the box shows what the calculation left in its list,
    // and the Curve window draws what the box shows.
    bool failed = true;
    const auto finished = qScopeGuard([this, &failed] {
        calculating_ = false;
        curveHost_->showResults();
        drawResultCurve(failed);
    });
    moskelt::engine::CalcCurve(*curveHost_, EdWDH->text().toStdString(), Lbrandseed->text().toStdString(), generator_,
                               tables_);
    failed = false;
}

void TForm1::drawResultCurve(bool failed)
{
    const std::vector<moskelt::engine::ResultLine>& lines = curveHost_->shownLines();
    // Beside the result, the classical expectation for the list the box's
    // lines were calculated from. The lists within the window's limits all
    // have one; should one not, the result is drawn alone.
    std::vector<moskelt::analysis::CurveRow> classical;
    if (!lines.empty()) {
        try {
            classical = moskelt::plot::classicalCurveToDraw(tables_.TypesAsRead);
        } catch (const moskelt::analysis::AnalysisError&) {
            classical.clear();
        }
    }
    curveWindow_->setChart(moskelt::plot::resultCurveChart(
        lines, classical, failed ? moskelt::plot::lastCalculationFailed() : moskelt::plot::nothingToDrawYet()));
}

void TForm1::BnRandClick()
{
    runCommand([this] { showSeed(generator_.Randomize(services_.clock())); });
}

void TForm1::showSeed(std::uint32_t seed)
{
    Lbrandseed->setText(QString::number(seed));
    // The label is as wide as its text.
    Lbrandseed->resize(Lbrandseed->sizeHint().width(), Lbrandseed->height());
}

void TForm1::BnSaveClick()
{
    runCommand([this] { saveResultList(); });
}

void TForm1::saveResultList()
{
    const std::optional<QString> path = chooseFileName(*SaveDialog1, services_.presentSaveDialog, previousSavePath_);
    if (!path)
        return;
    // The box holds only result lines, so 8-bit characters lose nothing.
    moskelt::textfile::writeTextFile(*path, resultBoxText().toLatin1(), services_.writeBytes);
}

QString TForm1::resultBoxText() const
{
    QString text = Memo2->toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TForm1::setHelpWindow(TForm2* helpWindow)
{
    helpWindow_ = helpWindow;
}

void TForm1::BnHelpClick()
{
    if (helpWindow_ != nullptr)
        helpWindow_->showHelp();
}

void TForm1::Memo2ContextPopup(const QPoint& position)
{
    const std::unique_ptr<QMenu> menu(Memo2->createStandardContextMenu(position));
    menu->setObjectName(QStringLiteral("resultBoxMenu"));
    menu->addSeparator();
    QAction* showCurve = menu->addAction(QStringLiteral("Show Curve"), this, &TForm1::showCurveWindow);
    showCurve->setObjectName(QStringLiteral("showCurveAction"));
    // Shown beside the entry as a reminder; the window's own shortcut does the work.
    showCurve->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    showCurve->setShortcutContext(Qt::WidgetShortcut);
    showCurve->setShortcutVisibleInContextMenu(true);
    services_.presentContextMenu(*menu, Memo2->viewport()->mapToGlobal(position));
}

void TForm1::windowContextPopup(const QPoint& position)
{
    QMenu menu;
    menu.setObjectName(QStringLiteral("windowMenu"));
    QAction* openTable = menu.addAction(QStringLiteral("Open Table..."), this, &TForm1::openTableClick);
    openTable->setObjectName(QStringLiteral("openTableAction"));
    openTable->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    openTable->setShortcutVisibleInContextMenu(true);
    services_.presentContextMenu(menu, mapToGlobal(position));
}

void TForm1::openTableClick()
{
    if (const std::optional<QString> path = chooseTableFile(services_.presentOpenDialog, previousOpenPath_))
        openStudyWindow(*path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(*event).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(*event);
    if (!files.isEmpty())
        event->acceptProposedAction();
    for (const QString& file : files)
        openStudyWindow(file);
}

void TForm1::showCurveWindow()
{
    curveWindow_->showCurveWindow();
}

void TForm1::BnQuitClick()
{
    close();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (calculating_) {
        // The window stays until the calculation has finished, then closes.
        quitRequested_ = true;
        event->ignore();
        return;
    }
    event->accept();
    // Closing the main window ends the program even while the help window is open.
    QCoreApplication::quit();
}

} // namespace moskelt::ui
