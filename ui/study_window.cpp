// The Study window's components and commands; the reading and the runs are
// moskelt-curve's own, done off the window's thread.
#include "ui/study_window.h"

#include "ui/csv_rows_model.h"
#include "ui/pasted_table.h"
#include "ui/study_command.h"

#include "cli/curve_program.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QSvgRenderer>
#include <QSvgWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace moskelt::ui {

namespace {

// Reading and runs go to a pool of their own: Qt's painter hands pieces of its
// drawing to the global pool and waits for them, so a long run there would
// stall every repaint, and a run queued behind another could not see its
// Cancel until that one ended.
QThreadPool& studyPool()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(64); // a read and a run per window; runs wait their turn on their own
        return made;
    }();
    return *pool;
}

const QString WindowName = QStringLiteral("Moskelt Study");

QString fromStd(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string toStd(const QString& text)
{
    return text.toStdString();
}

QTableWidgetItem* numberItem(const QVariant& value)
{
    auto* item = new QTableWidgetItem;
    item->setData(Qt::DisplayRole, value);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QVariant optionalNumber(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QString modeCaption(const cli::CurveMode& mode)
{
    return fromStd(std::string(mode.name));
}

// Named after the option, so that tests and the command agree on it.
QString fieldName(std::string_view option)
{
    return QStringLiteral("option-") + QString::fromLatin1(option.data(), static_cast<qsizetype>(option.size()));
}

OpenOutcome readTable(const std::string& path, const std::vector<std::string>& readArguments)
{
    try {
        return {openStudyTable(path, readArguments), {}};
    } catch (...) {
        return {std::nullopt, cli::failureMessage(std::current_exception()).value_or("the reading was stopped")};
    }
}

} // namespace

StudyWindow::StudyWindow(StudyWindowServices services, QWidget* parent)
    : QWidget(parent, Qt::Window), services_(std::move(services))
{
    setObjectName(QStringLiteral("StudyWindow"));
    setWindowTitle(WindowName);
    setAcceptDrops(true);
    createComponents();
    connectCommands();
    showOptions();
    setRunning(false);
}

StudyWindow::~StudyWindow()
{
    waitForWork();
}

void StudyWindow::createComponents()
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    openButton = new QPushButton(QStringLiteral("Open Table..."), this);
    pasteButton = new QPushButton(QStringLiteral("Paste Table"), this);
    fileLabel =
        new QLabel(QStringLiteral("No table open: open a file, drop one here or paste a spreadsheet's cells."), this);
    orientationChooser = new QComboBox(this);
    orientationChooser->addItems({QStringLiteral("Samples in columns"), QStringLiteral("Samples in rows")});
    orientationChooser->setToolTip(QStringLiteral("How a delimited table is laid out (--samples-in)"));
    top->addWidget(openButton);
    top->addWidget(pasteButton);
    top->addWidget(fileLabel, 1);
    top->addWidget(orientationChooser);
    layout->addLayout(top);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    samplesTable = new QTableWidget(0, 7, this);
    samplesTable->setHorizontalHeaderLabels(
        {QStringLiteral("Sample"), QStringLiteral("Isolates"), QStringLiteral("Types"), QStringLiteral("Singletons"),
         QStringLiteral("Doubletons"), QStringLiteral("Sample coverage"), QStringLiteral("Chao1")});
    samplesTable->setSortingEnabled(true);
    samplesTable->verticalHeader()->setVisible(false);
    samplesTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    splitter->addWidget(samplesTable);

    auto* analysis = new QWidget(this);
    auto* analysisLayout = new QVBoxLayout(analysis);
    analysisChooser = new QComboBox(analysis);
    offerModes();
    analysisLayout->addWidget(new QLabel(QStringLiteral("Analysis"), analysis));
    analysisLayout->addWidget(analysisChooser);
    optionsBox = new QWidget(analysis);
    optionsForm_ = new QFormLayout(optionsBox);
    analysisLayout->addWidget(optionsBox);
    auto* runRow = new QHBoxLayout;
    runButton = new QPushButton(QStringLiteral("Run"), analysis);
    runButton->setToolTip(QStringLiteral("Ctrl+R"));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), analysis);
    runRow->addWidget(runButton);
    runRow->addWidget(cancelButton);
    analysisLayout->addLayout(runRow);
    progressBar = new QProgressBar(analysis);
    analysisLayout->addWidget(progressBar);
    analysisLayout->addStretch(1);
    splitter->addWidget(analysis);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    layout->addWidget(splitter, 2);

    messageLabel = new QLabel(this);
    messageLabel->setWordWrap(true);
    messageLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(messageLabel);

    resultsStack = new QStackedWidget(this);
    chartView = new QSvgWidget(resultsStack);
    chartView->renderer()->setAspectRatioMode(Qt::KeepAspectRatio);
    rowsView = new QTableView(resultsStack);
    rowsModel_ = new CsvRowsModel(this);
    rowsView->setModel(rowsModel_);
    resultsStack->addWidget(chartView);
    resultsStack->addWidget(rowsView);
    layout->addWidget(resultsStack, 3);

    auto* commands = new QHBoxLayout;
    switchViewButton = new QPushButton(QStringLiteral("Show Rows"), this);
    commandLine = new QLineEdit(this);
    commandLine->setReadOnly(true);
    copyCommandButton = new QPushButton(QStringLiteral("Copy Command"), this);
    exportButton = new QPushButton(QStringLiteral("Export CSV..."), this);
    savePictureButton = new QPushButton(QStringLiteral("Save Picture..."), this);
    commands->addWidget(switchViewButton);
    commands->addWidget(commandLine, 1);
    commands->addWidget(copyCommandButton);
    commands->addWidget(exportButton);
    commands->addWidget(savePictureButton);
    layout->addLayout(commands);

    fileLabel->setObjectName(QStringLiteral("fileLabel"));
    orientationChooser->setObjectName(QStringLiteral("orientationChooser"));
    samplesTable->setObjectName(QStringLiteral("samplesTable"));
    analysisChooser->setObjectName(QStringLiteral("analysisChooser"));
    optionsBox->setObjectName(QStringLiteral("optionsBox"));
    runButton->setObjectName(QStringLiteral("runButton"));
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    progressBar->setObjectName(QStringLiteral("progressBar"));
    messageLabel->setObjectName(QStringLiteral("messageLabel"));
    resultsStack->setObjectName(QStringLiteral("resultsStack"));
    chartView->setObjectName(QStringLiteral("chartView"));
    rowsView->setObjectName(QStringLiteral("rowsView"));
    switchViewButton->setObjectName(QStringLiteral("switchViewButton"));
    commandLine->setObjectName(QStringLiteral("commandLine"));
    copyCommandButton->setObjectName(QStringLiteral("copyCommandButton"));
    exportButton->setObjectName(QStringLiteral("exportButton"));
    savePictureButton->setObjectName(QStringLiteral("savePictureButton"));
    openButton->setObjectName(QStringLiteral("openButton"));
    pasteButton->setObjectName(QStringLiteral("pasteButton"));
    resize(1020, 760);
}

void StudyWindow::connectCommands()
{
    connect(openButton, &QPushButton::clicked, this, &StudyWindow::openClick);
    connect(pasteButton, &QPushButton::clicked, this, &StudyWindow::pasteClick);
    connect(runButton, &QPushButton::clicked, this, &StudyWindow::runClick);
    connect(cancelButton, &QPushButton::clicked, this, &StudyWindow::cancelClick);
    connect(exportButton, &QPushButton::clicked, this, &StudyWindow::exportClick);
    connect(savePictureButton, &QPushButton::clicked, this, &StudyWindow::savePictureClick);
    connect(copyCommandButton, &QPushButton::clicked, this, &StudyWindow::copyCommandClick);
    connect(switchViewButton, &QPushButton::clicked, this, &StudyWindow::switchViewClick);
    connect(analysisChooser, &QComboBox::currentIndexChanged, this, &StudyWindow::showOptions);
    connect(samplesTable, &QTableWidget::itemChanged, this, &StudyWindow::showCommand);
    connect(orientationChooser, &QComboBox::activated, this, [this](int index) {
        if (study_)
            startOpening(study_->path, index == 1 ? std::vector<std::string>{"--samples-in", "rows"}
                                                  : std::vector<std::string>{"--samples-in", "columns"});
    });
    const auto shortcut = [this](QKeySequence keys, const char* name, auto slot) {
        auto* key = new QShortcut(keys, this);
        key->setObjectName(QString::fromLatin1(name));
        connect(key, &QShortcut::activated, this, slot);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), "openShortcut", &StudyWindow::openClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_V), "pasteShortcut", &StudyWindow::pasteClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_E), "exportShortcut", &StudyWindow::exportClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_R), "runShortcut", &StudyWindow::runClick);
    shortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), "copyCommandShortcut", &StudyWindow::copyCommandClick);
    connect(&opening_, &QFutureWatcher<OpenOutcome>::finished, this, [this] { showTable(opening_.result()); });
    connect(&running_, &QFutureWatcher<ShownRun>::finished, this, [this] { showRun(running_.result()); });
}

void StudyWindow::openTable(const QString& path)
{
    startOpening(toStd(path), {});
}

void StudyWindow::startOpening(const std::string& path, const std::vector<std::string>& readArguments)
{
    if (busy())
        return;
    showMessage(QStringLiteral("Reading %1 ...").arg(fromStd(path)));
    setRunning(true);
    opening_.setFuture(QtConcurrent::run(&studyPool(), readTable, path, readArguments));
}

void StudyWindow::showTable(OpenOutcome outcome)
{
    setRunning(false);
    if (!outcome.study) {
        showMessage(fromStd(outcome.failure));
        return;
    }
    const bool kindChanged = frequencyList() != outcome.study->frequencyList;
    study_ = std::move(outcome.study);
    if (kindChanged) {
        offerModes();
        showOptions();
    }
    const QString name = QFileInfo(fromStd(study_->path)).fileName();
    setWindowTitle(name + QStringLiteral(" - ") + WindowName);
    const bool rows = study_->orientation == tables::SamplesIn::Rows;
    fileLabel->setText(study_->frequencyList
                           ? QStringLiteral("%1: an incidence-frequency list of %2 types; its row counts incidences")
                                 .arg(fromStd(study_->path))
                                 .arg(study_->table.TypeCount)
                           : QStringLiteral("%1: %2 samples, %3 types, read with the samples in %4")
                                 .arg(fromStd(study_->path))
                                 .arg(study_->samples.size())
                                 .arg(study_->table.TypeCount)
                                 .arg(rows ? QStringLiteral("rows") : QStringLiteral("columns")));
    orientationChooser->setCurrentIndex(rows ? 1 : 0);

    const QSignalBlocker quiet(samplesTable);
    samplesTable->setSortingEnabled(false);
    samplesTable->setRowCount(static_cast<int>(study_->samples.size()));
    for (std::size_t i = 0; i < study_->samples.size(); ++i) {
        const StudySample& sample = study_->samples[i];
        const int row = static_cast<int>(i);
        auto* name = new QTableWidgetItem(fromStd(sample.name));
        name->setFlags((name->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        name->setCheckState(Qt::Checked);
        name->setData(Qt::UserRole, static_cast<qulonglong>(i));
        samplesTable->setItem(row, 0, name);
        samplesTable->setItem(row, 1, numberItem(static_cast<qulonglong>(sample.isolates)));
        samplesTable->setItem(row, 2, numberItem(static_cast<qulonglong>(sample.types)));
        samplesTable->setItem(row, 3, numberItem(static_cast<qulonglong>(sample.singletons)));
        samplesTable->setItem(row, 4, numberItem(static_cast<qulonglong>(sample.doubletons)));
        samplesTable->setItem(row, 5, numberItem(optionalNumber(sample.coverage)));
        samplesTable->setItem(row, 6, numberItem(optionalNumber(sample.chao1)));
    }
    // In the table's order until a column's header is clicked.
    samplesTable->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    samplesTable->setSortingEnabled(true);
    samplesTable->resizeColumnsToContents();
    QStringList notes;
    for (const std::string& note : study_->notes)
        notes << fromStd(note);
    showMessage(notes.join(QLatin1Char('\n')));
    showCommand();
    setRunning(false);
}

void StudyWindow::offerModes()
{
    const QString chosen = analysisChooser->currentData().toString();
    const QSignalBlocker quiet(analysisChooser);
    analysisChooser->clear();
    for (const cli::CurveMode* mode : offeredModes(frequencyList()))
        analysisChooser->addItem(modeCaption(*mode), fromStd(std::string(mode->name)));
    // The first a newcomer wants: the exact curve, extrapolated on request.
    const int kept = analysisChooser->findData(chosen);
    const int exact = analysisChooser->findData(QStringLiteral("--exact"));
    analysisChooser->setCurrentIndex(kept >= 0 ? kept : std::max(exact, 0));
}

bool StudyWindow::frequencyList() const
{
    return study_ && study_->frequencyList;
}

const cli::CurveMode& StudyWindow::currentMode() const
{
    const std::vector<const cli::CurveMode*> modes = offeredModes(frequencyList());
    const int index = std::clamp(analysisChooser->currentIndex(), 0, static_cast<int>(modes.size()) - 1);
    return *modes[static_cast<std::size_t>(index)];
}

void StudyWindow::showOptions()
{
    while (optionsForm_->rowCount() > 0)
        optionsForm_->removeRow(0);
    const cli::CurveMode& mode = currentMode();
    for (const OfferedOption& option : offeredOptions(mode, frequencyList())) {
        const QString name = fromStd(std::string(option.spec->longName));
        const QString tip = fromStd(std::string(option.spec->description));
        QWidget* field = nullptr;
        if (option.spec->valueName.empty()) {
            auto* box = new QCheckBox(optionsBox);
            box->setChecked(option.choosesMode);
            box->setEnabled(!option.choosesMode);
            connect(box, &QCheckBox::toggled, this, &StudyWindow::showCommand);
            field = box;
        } else {
            auto* edit = new QLineEdit(fromStd(startingValue(mode, option.spec->longName)), optionsBox);
            edit->setPlaceholderText(option.choosesMode ? fromStd(std::string(option.spec->valueName))
                                                        : QStringLiteral("default"));
            connect(edit, &QLineEdit::textChanged, this, &StudyWindow::showCommand);
            field = edit;
        }
        field->setObjectName(fieldName(option.spec->longName));
        field->setToolTip(tip);
        field->setProperty("choosesMode", option.choosesMode);
        optionsForm_->addRow(QStringLiteral("--") + name, withBrowseButton(field, option.spec->valueName));
    }
    showCommand();
}

QWidget* StudyWindow::withBrowseButton(QWidget* field, std::string_view valueName)
{
    auto* edit = qobject_cast<QLineEdit*>(field);
    if (edit == nullptr || valueName != "FILE")
        return field;
    // A file (the groups of the samples) is chosen in the open dialog.
    auto* row = new QWidget(optionsBox);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    field->setParent(row);
    layout->addWidget(field, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), row);
    browse->setObjectName(field->objectName() + QStringLiteral("-browse"));
    layout->addWidget(browse);
    connect(browse, &QPushButton::clicked, this, [this, edit] {
        if (const std::optional<QString> path = chooseTableFile(services_.presentOpenDialog, previousOpenPath_))
            edit->setText(*path);
    });
    return row;
}

std::vector<std::string> StudyWindow::chosenSamples() const
{
    std::vector<std::size_t> chosen;
    for (int row = 0; row < samplesTable->rowCount(); ++row) {
        const QTableWidgetItem* name = samplesTable->item(row, 0);
        if (name != nullptr && name->checkState() == Qt::Checked)
            chosen.push_back(name->data(Qt::UserRole).toULongLong());
    }
    std::vector<std::string> names;
    // Every sample: the command names none.
    if (study_ && chosen.size() == study_->samples.size())
        return names;
    std::sort(chosen.begin(), chosen.end());
    for (const std::size_t index : chosen)
        names.push_back(study_->samples[index].name);
    return names;
}

std::vector<std::string> StudyWindow::commandArguments() const
{
    if (!study_)
        return {};
    StudyChoice choice;
    choice.mode = &currentMode();
    for (const OfferedOption& option : offeredOptions(*choice.mode, frequencyList())) {
        const QString name = fieldName(option.spec->longName);
        if (const auto* box = optionsBox->findChild<QCheckBox*>(name); box != nullptr && box->isChecked())
            choice.options.emplace_back(std::string(option.spec->longName), std::string());
        if (const auto* edit = optionsBox->findChild<QLineEdit*>(name);
            edit != nullptr && (option.choosesMode || !edit->text().isEmpty()))
            choice.options.emplace_back(std::string(option.spec->longName), toStd(edit->text()));
    }
    if (!study_->plainList && !study_->frequencyList)
        choice.samples = chosenSamples();
    return studyArguments(study_->path, study_->readArguments, choice);
}

void StudyWindow::showCommand()
{
    commandLine->setText(study_ ? fromStd(shellCommand(commandArguments())) : QString());
}

void StudyWindow::setRunning(bool running)
{
    working_ = running;
    runButton->setEnabled(!running && study_.has_value());
    cancelButton->setEnabled(running);
    openButton->setEnabled(!running);
    pasteButton->setEnabled(!running);
    // Only a delimited table is read one way or the other; a list is a list.
    orientationChooser->setEnabled(!running && study_ && !study_->plainList && !study_->frequencyList);
    exportButton->setEnabled(!running && !lastArguments_.empty() && !lastRun_.csv.empty());
    savePictureButton->setEnabled(!running && static_cast<bool>(lastRun_.picture));
    if (running) {
        progressBar->setRange(0, 0);
    } else {
        progressBar->setRange(0, 1);
        progressBar->setValue(progressBar->maximum());
    }
}

void StudyWindow::showMessage(const QString& text)
{
    messageLabel->setText(text);
}

void StudyWindow::runClick()
{
    if (!study_ || busy())
        return;
    std::vector<std::string> arguments = commandArguments();
    const cli::CurveMode& mode = currentMode();
    if (study_->samples.size() > 1 && !study_->plainList && chosenSamples().empty()) {
        bool any = false;
        for (int row = 0; row < samplesTable->rowCount(); ++row)
            any = any || samplesTable->item(row, 0)->checkState() == Qt::Checked;
        if (!any) {
            showMessage(QStringLiteral("Choose at least one sample."));
            return;
        }
    }
    if (mode.run == cli::RunKind::RarefiedTable) {
        // The rarefied table is the result: it goes where the user says.
        QFileDialog dialog(this, QStringLiteral("Save the rarefied table"));
        configureSaveDialog(dialog);
        const std::optional<QString> path = chooseFileName(dialog, services_.presentSaveDialog, previousSavePath_);
        if (!path)
            return;
        arguments.insert(arguments.end() - 1, {"-o", toStd(*path)});
    }
    commandLine->setText(fromStd(shellCommand(arguments)));
    showMessage(QStringLiteral("Running ..."));
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    setRunning(true);
    QPointer<QProgressBar> bar = progressBar;
    const auto progress = [bar](std::size_t done, std::size_t total) {
        QMetaObject::invokeMethod(
            bar,
            [bar, done, total] {
                if (!bar)
                    return;
                bar->setRange(0, static_cast<int>(total));
                bar->setValue(static_cast<int>(done));
            },
            Qt::QueuedConnection);
    };
    const std::string folder = toStd(workFolder_.path());
    pendingArguments_ = arguments;
    running_.setFuture(QtConcurrent::run(&studyPool(), [arguments, folder, progress, cancel = cancel_] {
        ShownRun shown{runStudyCommand(arguments, folder, progress, cancel), {}};
        shown.records = csvRecords(shown.run.csv);
        return shown;
    }));
}

void StudyWindow::showRun(ShownRun shown)
{
    lastRun_ = std::move(shown.run);
    lastArguments_ = lastRun_.failure || lastRun_.cancelled ? std::vector<std::string>() : pendingArguments_;
    setRunning(false);
    if (lastRun_.cancelled) {
        showMessage(QStringLiteral("The analysis was cancelled."));
    } else if (lastRun_.failure) {
        showMessage(fromStd(*lastRun_.failure));
    } else {
        QStringList notes;
        for (const std::string& note : lastRun_.notes)
            notes << fromStd(note);
        showMessage(notes.isEmpty() ? QStringLiteral("Done.") : notes.join(QLatin1Char('\n')));
    }
    rowsModel_->setRecords(std::move(shown.records));
    chartView->load(QByteArray());
    if (lastRun_.picture) {
        const QString shown = workFolder_.filePath(QStringLiteral("shown.svg"));
        try {
            drawStudyPicture(lastRun_.picture, toStd(shown));
            chartView->load(shown);
        } catch (const std::exception& error) {
            showMessage(fromStd(error.what()));
        }
    }
    resultsStack->setCurrentWidget(lastRun_.picture ? static_cast<QWidget*>(chartView) : rowsView);
    switchViewButton->setText(resultsStack->currentWidget() == chartView ? QStringLiteral("Show Rows")
                                                                         : QStringLiteral("Show Chart"));
    setRunning(false);
}

void StudyWindow::cancelClick()
{
    if (running_.isRunning() && cancel_)
        cancelStudyRun(cancel_);
}

void StudyWindow::waitForWork()
{
    // A table being read is read to its end, in a second or so.
    if (running_.isRunning() && cancel_)
        cancelStudyRun(cancel_);
    opening_.waitForFinished();
    running_.waitForFinished();
}

void StudyWindow::closeEvent(QCloseEvent* event)
{
    // The run stops at its next check, and nothing it would show is shown.
    disconnect(&opening_, nullptr, this, nullptr);
    disconnect(&running_, nullptr, this, nullptr);
    waitForWork();
    event->accept();
}

void StudyWindow::exportClick()
{
    if (busy() || lastRun_.csv.empty())
        return;
    QFileDialog dialog(this, QStringLiteral("Export the rows as CSV"));
    configureSaveDialog(dialog);
    const std::optional<QString> path = chooseFileName(dialog, services_.presentSaveDialog, previousSavePath_);
    if (!path)
        return;
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(lastRun_.csv.data(), static_cast<qint64>(lastRun_.csv.size()))
               != static_cast<qint64>(lastRun_.csv.size())
        || !file.commit()) {
        showMessage(QStringLiteral("%1 cannot be written: %2").arg(*path, file.errorString()));
        return;
    }
    showMessage(QStringLiteral("The rows are written to %1.").arg(*path));
}

void StudyWindow::savePictureClick()
{
    if (busy() || !lastRun_.picture)
        return;
    QFileDialog dialog(this, QStringLiteral("Save Picture"));
    configureSaveDialog(dialog);
    dialog.setNameFilters({QStringLiteral("SVG picture (*.svg)"), QStringLiteral("PNG picture (*.png)"),
                           QStringLiteral("PDF document (*.pdf)")});
    std::optional<QString> path = chooseFileName(dialog, services_.presentSaveDialog, previousSavePath_);
    if (!path)
        return;
    // A name without a picture's extension takes the format of the file type chosen.
    if (!path->endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)
        && !path->endsWith(QStringLiteral(".png"), Qt::CaseInsensitive)
        && !path->endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        const QString filter = dialog.selectedNameFilter();
        *path += filter.contains(QStringLiteral("png"))   ? QStringLiteral(".png")
                 : filter.contains(QStringLiteral("pdf")) ? QStringLiteral(".pdf")
                                                          : QStringLiteral(".svg");
    }
    try {
        drawStudyPicture(lastRun_.picture, toStd(*path));
        showMessage(QStringLiteral("The picture is written to %1.").arg(*path));
    } catch (const std::exception& error) {
        showMessage(fromStd(error.what()));
    }
}

void StudyWindow::copyCommandClick()
{
    if (!commandLine->text().isEmpty())
        QGuiApplication::clipboard()->setText(commandLine->text());
}

void StudyWindow::switchViewClick()
{
    const bool chart = resultsStack->currentWidget() == chartView;
    resultsStack->setCurrentWidget(chart ? static_cast<QWidget*>(rowsView) : chartView);
    switchViewButton->setText(chart ? QStringLiteral("Show Chart") : QStringLiteral("Show Rows"));
}

void StudyWindow::openClick()
{
    if (busy())
        return;
    if (const std::optional<QString> path = chooseTableFile(services_.presentOpenDialog, previousOpenPath_))
        openTable(*path);
}

void StudyWindow::pasteClick()
{
    pasteTable(QGuiApplication::clipboard()->text());
}

void StudyWindow::pasteTable(const QString& text)
{
    if (busy())
        return;
    const std::string table = pastedTableText(toStd(text));
    if (table.empty()) {
        showMessage(QStringLiteral("The clipboard holds no table: copy a spreadsheet's cells first."));
        return;
    }
    // A file like any other, so that the command shown reads what was pasted.
    const QString path = workFolder_.filePath(QStringLiteral("pasted.tsv"));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(table.data(), static_cast<qint64>(table.size())) < 0
        || !file.commit()) {
        showMessage(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
        return;
    }
    openTable(path);
}

void StudyWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(*event).isEmpty())
        event->acceptProposedAction();
}

void StudyWindow::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(*event);
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    if (busy())
        return;
    openTable(files.front());
    for (qsizetype i = 1; i < files.size(); ++i)
        openStudyWindow(files[i], services_);
}

StudyWindow* openStudyWindow(const QString& path, StudyWindowServices services)
{
    auto* window = new StudyWindow(std::move(services));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->openTable(path);
    return window;
}

std::optional<QString> chooseTableFile(const SaveDialogPresenter& present, QString& previousPath)
{
    QFileDialog dialog(nullptr, QStringLiteral("Open Table"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setNameFilters({QStringLiteral("Tables (*.csv *.tsv *.txt *.shared *.rabund *.sabund *.biom *.json *.gz)"),
                           QStringLiteral("Every file (*)")});
    if (!previousPath.isEmpty())
        dialog.selectFile(previousPath);
    std::optional<QString> path = present(dialog);
    if (path)
        previousPath = *path;
    return path;
}

QStringList droppedFiles(const QDropEvent& event)
{
    QStringList files;
    if (const QMimeData* data = event.mimeData(); data != nullptr)
        for (const QUrl& url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace moskelt::ui
