// The main window's commands.
#include "ui/main_window.h"

#include "ui/help_window.h"
#include "ui/run_command.h"
#include "ui/window_curve_host.h"

#include "engine/calc_curve.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>

TForm1::TForm1(WindowServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)), errorBox_(services_.presentErrorBox)
{
    createComponents();
    setTabOrders();
    curveHost_ = std::make_unique<WindowCurveHost>(*Memo1, *Memo2, services_.processPendingEvents);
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
}

bool TForm1::runCommand(const std::function<void()>& command)
{
    return ::runCommand(command, errorBox_, this);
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
    // Finished or failed, the box shows what the calculation left in its list.
    const auto finished = qScopeGuard([this] {
        calculating_ = false;
        curveHost_->showResults();
    });
    moskelt::CalcCurve(*curveHost_, EdWDH->text().toStdString(), Lbrandseed->text().toStdString(), generator_,
                       tables_);
}

void TForm1::BnRandClick()
{
    runCommand([this] {
        showSeed(generator_.Randomize(services_.clock()));
    });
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
    offerFileName(*SaveDialog1, previousSavePath_);
    const std::optional<QString> path = services_.presentSaveDialog(*SaveDialog1);
    // Whatever the dialog showed, the window is ready for the next click and
    // key, also when the write below fails and the error box comes up.
    closeSaveDialogLeftovers(*SaveDialog1);
    if (!path)
        return;
    previousSavePath_ = *path;
    // The box holds only result lines, so 8-bit characters lose nothing.
    moskelt::writeTextFile(*path, resultBoxText().toLatin1(), services_.writeBytes);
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
