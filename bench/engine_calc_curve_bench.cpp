// How close CalcCurve comes to the bare work of its draws on the worst list
// within the old limits, and that its memory follows the list, not the repetitions.
#include "engine/calc_curve.h"
#include "engine/result_line.h"
#include "bench/ratio_reporter.h"
#include "bench/worst_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using bench::WorstRepetitions;
using bench::WorstTypes;
using moskelt::ResultLine;

// Keeps the lines as a real host would: the current repetition's lines as
// numbers, dropped at every clear, an unchanged input, and the text made once
// from what is left at the end.
class KeepingHost : public bench::FixedListHost {
public:
    using FixedListHost::FixedListHost;

    void ClearResults() override { lines_.clear(); }
    void AppendResults(std::span<const ResultLine> lines) override
    {
        lines_.insert(lines_.end(), lines.begin(), lines.end());
        peakLines_ = std::max(peakLines_, lines_.capacity());
    }

    std::string Text() const { return moskelt::ResultFileText(lines_); }
    std::size_t PeakLineBytes() const { return peakLines_ * sizeof(ResultLine); }

private:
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
    const std::vector<std::string> input = bench::SingleIsolates(types);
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

void BareDrawLoop(benchmark::State& state)
{
    const auto types = static_cast<std::uint32_t>(state.range(0));
    const auto repetitions = static_cast<std::uint32_t>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::BareDrawLoop(types, repetitions));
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

} // namespace

int main(int argc, char** argv)
{
    return bench::RunAndPrintRatio(argc, argv,
                                   {"WorstCase/CalcCurve", "WorstCase/BareLoop",
                                    "Worst case (1000 types of 1 isolate, 65535 repetitions): CalcCurve keeping "
                                    "its lines against the bare loop of its draws",
                                    1.3});
}
