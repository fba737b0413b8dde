// The Study window on a reads-scale study (2000 samples x 20,000 types): how
// long until its samples show, how long the window takes to repaint while the
// table is read and while an analysis of every sample runs, and how soon
// Cancel ends that run. Prints its figures.
#include "generated_study.h"

#include "ui/study_window.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Counts the paint events of one widget.
class PaintWatch : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

struct Latencies {
    std::vector<double> milliseconds;

    double quantile(double q) const
    {
        std::vector<double> sorted = milliseconds;
        std::sort(sorted.begin(), sorted.end());
        return sorted.empty() ? 0.0 : sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
    }
};

// Asks the samples table to repaint, every 20 ms while busy() holds, and
// measures how long each request waits for its paint.
template <typename Busy>
Latencies repaintsWhile(moskelt::ui::StudyWindow& window, Busy busy, double forSeconds)
{
    PaintWatch watch;
    QWidget* viewport = window.samplesTable->viewport();
    viewport->installEventFilter(&watch);
    Latencies latencies;
    QElapsedTimer total;
    total.start();
    while (busy() && total.elapsed() < static_cast<qint64>(forSeconds * 1000)) {
        const int before = watch.paints;
        QElapsedTimer wait;
        wait.start();
        viewport->update();
        while (watch.paints == before && wait.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        latencies.milliseconds.push_back(static_cast<double>(wait.nsecsElapsed()) / 1e6);
        QTest::qWait(20);
    }
    viewport->removeEventFilter(&watch);
    return latencies;
}

void print(const char* what, const Latencies& latencies)
{
    std::printf("%-42s %6zu repaints: median %7.2f ms, 99%% %7.2f ms, most %7.2f ms\n", what,
                latencies.milliseconds.size(), latencies.quantile(0.5), latencies.quantile(0.99),
                latencies.quantile(1.0));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("study.tsv")).toStdString();
    const bench::StudyFigures figures = bench::WriteStudy(path, {});
    std::printf("study: 2000 samples x 20000 types, %llu non-zero cells, %llu reads, %.1f MB\n",
                static_cast<unsigned long long>(figures.NonZeroCells), static_cast<unsigned long long>(figures.Reads),
                static_cast<double>(figures.Bytes) / 1e6);

    moskelt::ui::StudyWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QElapsedTimer opening;
    opening.start();
    window.openTable(QString::fromStdString(path));
    const Latencies whileReading = repaintsWhile(
        window, [&window] { return window.busy(); }, 600);
    if (!QTest::qWaitFor([&window] { return !window.busy(); }, 600000))
        return 1;
    const double shown = static_cast<double>(opening.elapsed()) / 1000;
    if (window.samplesTable->rowCount() != 2000) {
        std::printf("the samples did not show: %s\n", qPrintable(window.messageLabel->text()));
        return 1;
    }
    std::printf("%-42s %7.2f s\n", "open until the 2000 samples show", shown);
    print("repaint while the table is read", whileReading);

    // Every sample's exact curve: a run of many seconds on two cores.
    window.analysisChooser->setCurrentIndex(window.analysisChooser->findData(QStringLiteral("--exact")));
    window.runButton->click();
    const Latencies whileRunning = repaintsWhile(
        window, [&window] { return window.busy(); }, 5);
    print("repaint while the run goes on and shows", whileRunning);
    if (!window.busy()) {
        print("repaint with every sample's result shown", repaintsWhile(
                                                              window, [] { return true; }, 2));
    }
    QElapsedTimer cancelling;
    cancelling.start();
    const bool wasRunning = window.busy();
    window.cancelButton->click();
    if (!QTest::qWaitFor([&window] { return !window.busy(); }, 600000))
        return 1;
    if (wasRunning)
        std::printf("%-42s %7.2f s\n", "Cancel until the window is idle",
                    static_cast<double>(cancelling.elapsed()) / 1000);
    else
        std::printf("the run ended within the 5 s measured\n");
    return 0;
}
