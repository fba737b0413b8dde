// How close CalcCurve comes to the bare work of its draws on the worst list
// within the old limits, and that its memory follows the list, not the repetitions.
#include "calc_curve.h"
#include "result_line.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using moskelt::ResultLine;

constexpr int WorstTypes = 1000;
constexpr int WorstRepetitions = 65535;

std::vector<std::string> SingleIsolates(int types)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= types; ++i)
        lines.push_back(std::to_string(i) + ",1");
    return lines;
}

// Keeps the lines as a real host would: the current repetition's lines as
// numbers, dropped at every clear, an unchanged input, and the text made once
// from what is left at the end.
class KeepingHost : public moskelt::CurveHost {
public:
    explicit KeepingHost(const std::vector<std::string>& input) : input_(input) {}

    std::string_view InputLine(std::size_t index) override
    {
        return index < input_.size() ? std::string_view(input_[index]) : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return 1; }
    void ClearResults() override { lines_.clear(); }
    void AppendResults(std::span<const ResultLine> lines) override
    {
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        peakLines_ = std::max(peakLines_, lines_.capacity());
    }
    void ProcessPendingEvents() override {}

    std::string Text() const { return moskelt::ResultFileText(lines_); }
    std::size_t PeakLineBytes() const { return peakLines_ * sizeof(ResultLine); }

private:
    const std::vector<std::string>& input_;
    std::vector<ResultLine> lines_;
    std::size_t peakLines_ = 0;
};

// Bytes the tables hold at their largest; they keep their capacity between calculations.
double TableBytes(const moskelt::CurveTables& tables)
{
    return static_cast<double>((tables.Types.capacity() + tables.TypesAsRead.capacity()) * sizeof(moskelt::TypeEntry)
                               + tables.Sums.capacity() * sizeof(std::int64_t));
}

void CalcCurveKeepingLines(benchmark::State& state)
{
    const auto types = static_cast<int>(state.range(0));
    const std::string repetitions = std::to_string(state.range(1));
    const std::vector<std::string> input = SingleIsolates(types);
    std::size_t textBytes = 0;
    moskelt::CurveTables tables;
    std::size_t peakLineBytes = 0;
    for (auto _ : state) {
        KeepingHost host(input);
        moskelt::SeededGenerator generator;
        moskelt::CalcCurve(host, repetitions, "0", generator, tables);
        const std::string text = host.Text();
        textBytes = text.size();
        peakLineBytes = host.PeakLineBytes();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["TypeTableEntries"] = static_cast<double>(tables.Types.size());
    state.counters["SumTableEntries"] = static_cast<double>(tables.Sums.size());
    state.counters["TableBytes"] = TableBytes(tables);
    state.counters["HostLineBytes"] = static_cast<double>(peakLineBytes);
    state.counters["ResultTextBytes"] = static_cast<double>(textBytes);
}

// The same generator steps and table updates, reading the list once and
// writing no lines: the physical limit of the calculation's work.
void BareDrawLoop(benchmark::State& state)
{
    const auto types = static_cast<std::size_t>(state.range(0));
    const auto repetitions = static_cast<std::uint32_t>(state.range(1));
    const moskelt::TypeTable asRead = [&] {
        moskelt::TypeTable table(types + 1);
        for (std::size_t i = 0; i < types; ++i)
            table[i].Remaining = 1;
        return table;
    }();
    const auto total = static_cast<std::uint32_t>(types);
    for (auto _ : state) {
        moskelt::SeededGenerator generator;
        moskelt::TypeTable table;
        moskelt::SumTable sums(total + 1, 0);
        std::uint32_t draws = 0;
        for (std::uint32_t r = 0; r < repetitions; ++r) {
            table = asRead;
            draws = 0;
            std::int64_t found = 0;
            do {
                moskelt::TypeEntry& entry = table[generator.NextBelow(static_cast<std::uint32_t>(table.size()))];
                if (entry.Remaining == 0)
                    continue;
                --entry.Remaining;
                ++draws;
                if (entry.Seen == 0) {
                    entry.Seen = 1;
                    ++found;
                }
                sums[draws] += found;
            } while (draws < total);
        }
        for (std::uint32_t k = 1; k <= draws; ++k)
            sums[k] = (sums[k] + repetitions / 2) / repetitions;
        benchmark::DoNotOptimize(sums.data());
        benchmark::ClobberMemory();
    }
}

BENCHMARK(CalcCurveKeepingLines)
    ->Name("WorstCase/CalcCurve")
    ->Args({WorstTypes, WorstRepetitions})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BareDrawLoop)
    ->Name("WorstCase/BareLoop")
    ->Args({WorstTypes, WorstRepetitions})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5);

// Memory: the table and line counters stay the same as the repetitions grow
// and grow with the list.
BENCHMARK(CalcCurveKeepingLines)
    ->Name("Memory/CalcCurve")
    ->ArgNames({"types", "repetitions"})
    ->Args({100, 1})
    ->Args({100, 10000})
    ->Args({1000, 1})
    ->Args({1000, 10000})
    ->Args({10000, 1})
    ->Args({10000, 100})
    ->Unit(benchmark::kMillisecond);

// Keeps the fastest run of each worst-case benchmark and prints their ratio,
// by CPU time (steadier on a shared machine) and by wall-clock time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a log or a pipe gets plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration)
                continue;
            // Both times come in the benchmark's unit, milliseconds here.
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
        const auto calc = fastest_.find("WorstCase/CalcCurve");
        const auto bare = fastest_.find("WorstCase/BareLoop");
        if (calc == fastest_.end() || bare == fastest_.end())
            return;
        const double cpuRatio = calc->second.Cpu / bare->second.Cpu;
        const double realRatio = calc->second.Real / bare->second.Real;
        std::printf("\nWorst case (%d types of 1 isolate, %d repetitions), fastest run of each:\n"
                    "  CPU time:  CalcCurve keeping lines %.3f s, bare loop %.3f s, ratio %.3f\n"
                    "  wall time: CalcCurve keeping lines %.3f s, bare loop %.3f s, ratio %.3f\n"
                    "  target: ratio <= 1.3 -> %s\n",
                    WorstTypes, WorstRepetitions, calc->second.Cpu, bare->second.Cpu, cpuRatio, calc->second.Real,
                    bare->second.Real, realRatio, cpuRatio <= 1.3 ? "holds" : "MISSED");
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
    // Interleave the repetitions of the two worst-case runs, so that a busy
    // machine slows both alike; a flag given on the command line still wins.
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
