// The Study window: a community table opened from a file, a drop or the
// clipboard, its samples at a glance, and every analysis of moskelt-curve
// run on the samples chosen, its rows shown as a chart or a table.
#pragma once

#include "ui/save_dialog.h"
#include "ui/study_run.h"
#include "ui/study_table.h"

#include <QFutureWatcher>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {
struct CurveMode;
}

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QSvgWidget;
class QTableView;
class QTableWidget;

namespace moskelt::ui {

class CsvRowsModel;

// What the Study window takes from the platform; tests answer the dialogs in advance.
struct StudyWindowServices {
    SaveDialogPresenter presentOpenDialog = execSaveDialog;
    SaveDialogPresenter presentSaveDialog = execSaveDialog;
};

// A run's result with its rows split into cells for the rows view.
struct ShownRun {
    StudyRunResult run;
    std::vector<QStringList> records;
};

// A table opened, or why it could not be.
struct OpenOutcome {
    std::optional<StudyTable> study;
    std::string failure;
};

class StudyWindow : public QWidget {
    Q_OBJECT

public:
    explicit StudyWindow(StudyWindowServices services = {}, QWidget* parent = nullptr);
    ~StudyWindow() override;

    // Reads the file in the background; the samples show when it is read.
    void openTable(const QString& path);
    // Reads the clipboard's text as a table (see pasted_table.h).
    void pasteTable(const QString& text);

    // Reading or running, until what it gives is shown.
    bool busy() const { return working_; }
    // The table shown (nothing while none is).
    const StudyTable* study() const { return study_ ? &*study_ : nullptr; }
    // The arguments of moskelt-curve for the analysis and samples chosen now.
    std::vector<std::string> commandArguments() const;
    // The rows of the last analysis, as moskelt-curve writes them.
    const std::string& rowsCsv() const { return lastRun_.csv; }

    QLabel* fileLabel = nullptr;
    QComboBox* orientationChooser = nullptr;
    QTableWidget* samplesTable = nullptr;
    QComboBox* analysisChooser = nullptr;
    QWidget* optionsBox = nullptr;
    QPushButton* runButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QProgressBar* progressBar = nullptr;
    QLabel* messageLabel = nullptr;
    QStackedWidget* resultsStack = nullptr;
    QSvgWidget* chartView = nullptr;
    QTableView* rowsView = nullptr;
    QPushButton* switchViewButton = nullptr;
    QLineEdit* commandLine = nullptr;
    QPushButton* copyCommandButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* savePictureButton = nullptr;
    QPushButton* openButton = nullptr;
    QPushButton* pasteButton = nullptr;

public slots:
    void openClick();
    void pasteClick();
    void runClick();
    void cancelClick();
    void exportClick();
    void savePictureClick();
    void copyCommandClick();
    void switchViewClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createComponents();
    void connectCommands();
    void startOpening(const std::string& path, const std::vector<std::string>& readArguments);
    void showTable(OpenOutcome outcome);
    void offerModes();
    bool frequencyList() const;
    const cli::CurveMode& currentMode() const;
    void showOptions();
    QWidget* withBrowseButton(QWidget* field, std::string_view valueName);
    void showCommand();
    void showRun(ShownRun shown);
    void showMessage(const QString& text);
    void setRunning(bool running);
    std::vector<std::string> chosenSamples() const;
    void waitForWork();

    StudyWindowServices services_;
    QTemporaryDir workFolder_;
    std::optional<StudyTable> study_;
    StudyRunResult lastRun_;
    std::vector<std::string> lastArguments_;
    std::vector<std::string> pendingArguments_;
    QFutureWatcher<OpenOutcome> opening_;
    QFutureWatcher<ShownRun> running_;
    CsvRowsModel* rowsModel_ = nullptr;
    QFormLayout* optionsForm_ = nullptr;
    QString previousSavePath_;
    QString previousOpenPath_;
    bool working_ = false;
    CancelFlag cancel_;
};

// A new Study window, deleted when closed, shown and reading path.
StudyWindow* openStudyWindow(const QString& path, StudyWindowServices services = {});

// Asks for a table file in the open dialog; nothing when cancelled.
std::optional<QString> chooseTableFile(const SaveDialogPresenter& present, QString& previousPath);

// The local files a drop carries.
QStringList droppedFiles(const QDropEvent& event);

} // namespace moskelt::ui
