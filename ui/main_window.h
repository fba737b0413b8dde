// The main window: the input box, the result box, the repetitions field, the
// seed label and the five command buttons.
#pragma once

#include "ui/error_box.h"
#include "ui/save_dialog.h"
#include "textfile/text_file_writer.h"

#include "engine/calc_curve.h"
#include "engine/seeded_generator.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QFileDialog;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
namespace moskelt::ui {

class CurveWindow;
class TForm2;
class WindowCurveHost;

// What the window takes from the platform beyond its widgets; tests replace these.
struct WindowServices {
    std::function<void()> processPendingEvents = [] { QCoreApplication::processEvents(); };
    ErrorBox::Presenter presentErrorBox = ErrorBox::execModal;
    std::function<moskelt::engine::TimeOfDay()> clock = moskelt::engine::CurrentUtcTimeOfDay;
    SaveDialogPresenter presentSaveDialog = execSaveDialog;
    // Empty: every byte is written in one go.
    moskelt::textfile::WriteBytesFunction writeBytes;
    // Shows the ready context menu at a point of the screen and returns when it is closed.
    std::function<void(QMenu&, const QPoint&)> presentContextMenu = execContextMenu;
    SaveDialogPresenter presentPictureDialog = execSaveDialog;
    // The open dialog of "Open Table..." (Ctrl+O), which opens a Study window.
    SaveDialogPresenter presentOpenDialog = execSaveDialog;

    static void execContextMenu(QMenu& menu, const QPoint& globalPosition);
};

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(WindowServices services = {}, QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, named as in the window's layout.
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QPlainTextEdit* Memo1 = nullptr; // the input box
    QPlainTextEdit* Memo2 = nullptr; // the result box
    QFrame* Panel5 = nullptr;
    QFrame* Panel6 = nullptr;
    QFrame* Panel7 = nullptr;
    QLineEdit* EdWDH = nullptr;   // the repetitions field
    QLabel* Lbrandseed = nullptr; // the seed the next calculation starts from
    QPushButton* BnCalculate = nullptr;
    QPushButton* BnRand = nullptr;
    QPushButton* BnSave = nullptr;
    QPushButton* BnHelp = nullptr;
    QPushButton* BnQuit = nullptr;
    QFileDialog* SaveDialog1 = nullptr;

    bool calculationRunning() const { return calculating_; }
    // An end of the program asked for while a calculation runs; it follows when the calculation ends.
    bool quitRequested() const { return quitRequested_; }

    // The result box's text as it is saved: every line followed by CR LF, the last one included.
    QString resultBoxText() const;

    // The window the Help command shows; created after this one at start-up.
    void setHelpWindow(TForm2* helpWindow);

    // The window that draws the result box's curve; hidden until asked for.
    CurveWindow* curveWindow() const { return curveWindow_.get(); }

public slots:
    void FormCreate();
    void BnCalculateClick();
    void BnRandClick();
    void BnSaveClick();
    void BnHelpClick();
    void BnQuitClick();
    // The result box's context menu: the box's own entries and "Show Curve".
    void Memo2ContextPopup(const QPoint& position);
    // "Show Curve" and Ctrl+G.
    void showCurveWindow();
    // The menu of a right-click beside the boxes: "Open Table...".
    void windowContextPopup(const QPoint& position);
    // "Open Table..." and Ctrl+O: a Study window for the file chosen.
    void openTableClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    // A table file dropped on the window opens in a Study window.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createComponents();
    void setTabOrders();
    void connectCommands();
    bool runCommand(const std::function<void()>& command);
    void calculate();
    // The Curve window draws what the result box shows, or says that nothing
    // is there because the calculation failed.
    void drawResultCurve(bool failed);
    void saveResultList();
    void showSeed(std::uint32_t seed);

    WindowServices services_;
    ErrorBox errorBox_;
    // This window's calculations and Randomize work on these, and nothing else does.
    moskelt::engine::SeededGenerator generator_;
    moskelt::engine::CurveTables tables_;
    QPointer<TForm2> helpWindow_;
    std::unique_ptr<WindowCurveHost> curveHost_;
    std::unique_ptr<CurveWindow> curveWindow_;
    // The full path of this run's previous Save, offered again by the dialog.
    QString previousSavePath_;
    QString previousOpenPath_;
    bool calculating_ = false;
    bool quitRequested_ = false;
};

} // namespace moskelt::ui
