// How much the main window adds to a calculation: Calculate through the real
// window (offscreen) on the worst list within the old limits, against
// CalcCurve with a host that does nothing.
#include <calc_curve.h>
#include <main_window.h>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int WorstTypes = 1000;
constexpr int WorstRepetitions = 65535;
constexpr double TargetRatio = 1.5;

std::vector<std::string> SingleIsolates(int types)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= types; ++i)
        lines.push_back(std::to_string(i) + ",1");
    return lines;
}

// Reads a fixed list and throws every line away.
class SilentHost : public moskelt::CurveHost {
public:
    explicit SilentHost(const std::vector<std::string>& input) : input_(input) {}
    std::string_view InputLine(std::size_t index) override
    {
        return index < input_.size() ? std::string_view(input_[index]) : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return 1; }
    void ClearResults() override {}
    void AppendResults(std::span<const moskelt::ResultLine>) override {}
    void ProcessPendingEvents() override {}

private:
    const std::vector<std::string>& input_;
};

void CalcCurveSilentHost(benchmark::State& state)
{
    const std::vector<std::string> input = SingleIsolates(WorstTypes);
    const std::string repetitions = std::to_string(WorstRepetitions);
    for (auto _ : state) {
        SilentHost host(input);
        moskelt::CalcCurve(host, repetitions, "0");
    }
}

void CalculateThroughWindow(benchmark::State& state)
{
    QStringList input;
    for (const std::string& line : SingleIsolates(WorstTypes))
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
    for (auto _ : state)
        form.BnCalculate->click();
    if (failed || form.Memo2->blockCount() != WorstTypes + 1)
        state.SkipWithError("the calculation did not fill the result box");
    form.hide();
}

BENCHMARK(CalculateThroughWindow)
    ->Name("WorstCase/Window")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(CalcCurveSilentHost)
    ->Name("WorstCase/SilentHost")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// Keeps the fastest run of each and prints their ratio, by CPU time (steadier
// on a shared machine) and by wall-clock time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const Seconds seconds{run.GetAdjustedCPUTime() / 1e3, run.GetAdjustedRealTime() / 1e3};
            const auto [place, fresh] = fastest_.try_emplace(run.run_name.function_name, seconds);
            if (!fresh) {
                place->second.Cpu = std::min(place->second.Cpu, seconds.Cpu);
                place->second.Real = std::min(place->second.Real, seconds.Real);
            }
        }
    }

    void PrintRatio() const
    {
        const auto window = fastest_.find("WorstCase/Window");
        const auto silent = fastest_.find("WorstCase/SilentHost");
        if (window == fastest_.end() || silent == fastest_.end())
            return;
        const double cpuRatio = window->second.Cpu / silent->second.Cpu;
        const double realRatio = window->second.Real / silent->second.Real;
        std::printf("\nWorst case (%d types of 1 isolate, %d repetitions), fastest run of each:\n"
                    "  CPU time:  Calculate in the window %.3f s, CalcCurve with a silent host %.3f s, ratio %.3f\n"
                    "  wall time: Calculate in the window %.3f s, CalcCurve with a silent host %.3f s, ratio %.3f\n"
                    "  target: ratio <= %.1f -> %s\n",
                    WorstTypes, WorstRepetitions, window->second.Cpu, silent->second.Cpu, cpuRatio,
                    window->second.Real, silent->second.Real, realRatio, TargetRatio,
                    cpuRatio <= TargetRatio ? "holds" : "MISSED");
    }

private:
    struct Seconds {
        double Cpu;
        double Real;
    };
    std::map<std::string, Seconds> fastest_;
};

} // namespace

int main(int argc, char** argv)
{
    // The window needs no screen; a platform given by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], interleave.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
