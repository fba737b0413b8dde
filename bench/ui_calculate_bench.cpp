// How much the main window adds to a calculation: Calculate through the real
// window (offscreen) on the worst list within the old limits, with and without
// the Curve window open, against CalcCurve with a host that does nothing and
// against the naive draw loop.
#include "bench/ratio_reporter.h"
#include "bench/worst_case.h"

#include "engine/calc_curve.h"
#include "ui/curve_window.h"
#include "ui/main_window.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

using namespace moskelt::ui;

namespace {

using bench::WorstRepetitions;
using bench::WorstTypes;

void CalcCurveSilentHost(benchmark::State& state)
{
    const std::vector<std::string> input = bench::SingleIsolates(WorstTypes);
    const std::string repetitions = std::to_string(WorstRepetitions);
    moskelt::engine::SeededGenerator generator;
    moskelt::engine::CurveTables tables;
    for (auto _ : state) {
        bench::FixedListHost host(input);
        moskelt::engine::CalcCurve(host, repetitions, "0", generator, tables);
    }
}

void CalculateThroughWindow(benchmark::State& state, bool curveWindowOpen)
{
    QStringList input;
    for (const std::string& line : bench::SingleIsolates(WorstTypes))
        input << QString::fromStdString(line);
    bool failed = false;
    WindowServices services;
    services.presentErrorBox = [&](QMessageBox&) { failed = true; };
    TForm1 form(services);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    form.Memo1->setPlainText(input.join(QLatin1Char('\n')));
    form.EdWDH->setText(QString::number(WorstRepetitions));
    // Open, it is cleared at the start of each calculation and redrawn at its end.
    if (curveWindowOpen) {
        form.showCurveWindow();
        if (!QTest::qWaitForWindowExposed(form.curveWindow())) {
            state.SkipWithError("the Curve window was not shown");
            return;
        }
    }
    for (auto _ : state)
        form.BnCalculate->click();
    if (failed || form.Memo2->blockCount() != WorstTypes + 1)
        state.SkipWithError("the calculation did not fill the result box");
    form.curveWindow()->hide();
    form.hide();
}

void NaiveDrawLoop(benchmark::State& state)
{
    const bench::DrawList list = bench::SinglesList();
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::NaiveDrawLoop(list.Frequencies, list.Repetitions));
}

BENCHMARK_CAPTURE(CalculateThroughWindow, curve_hidden, false)
    ->Name("WorstCase/Window")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(CalculateThroughWindow, curve_open, true)
    ->Name("WorstCase/WindowWithCurve")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(CalcCurveSilentHost)
    ->Name("WorstCase/SilentHost")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(NaiveDrawLoop)->Name("WorstCase/Naive")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    // The window needs no screen; a platform given by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const std::string list = "Worst case (1000 types of 1 isolate, 65535 repetitions): ";
    return bench::RunAndPrintRatios(
        argc, argv,
        {{"WorstCase/Window", "WorstCase/Naive", list + "Calculate through the window against the naive draw loop",
          1.5},
         {"WorstCase/Window", "WorstCase/SilentHost",
          list + "Calculate through the window against CalcCurve with a host that does nothing", 1.5},
         {"WorstCase/WindowWithCurve", "WorstCase/SilentHost", "The same with the Curve window open", 1.5}});
}
