// How CalcCurve compares with the naive loop of its draws on each draw path
// this processor can run, on the two lists the draw loop is measured on, and
// that its memory follows the list, not the repetitions.
#include "engine/calc_curve.h"
#include "engine/draw_path.h"
#include "engine/result_line.h"
#include "bench/ratio_reporter.h"
#include "bench/worst_case.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using moskelt::engine::DrawPath;
using moskelt::engine::ResultLine;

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

    std::string Text() const { return moskelt::engine::ResultFileText(lines_); }
    std::size_t PeakLineBytes() const { return peakLines_ * sizeof(ResultLine); }

private:
    std::vector<ResultLine> lines_;
    std::size_t peakLines_ = 0;
};

// Bytes the tables hold at their largest; they keep their capacity between calculations.
double TableBytes(const moskelt::engine::CurveTables& tables)
{
    return static_cast<double>((tables.Types.capacity() + tables.TypesAsRead.capacity())
                                   * sizeof(moskelt::engine::TypeEntry)
                               + tables.Sums.capacity() * sizeof(std::int64_t));
}

void CalcCurveKeepingLines(benchmark::State& state, const std::vector<std::string>& input,
                           const std::string& repetitions, DrawPath path)
{
    std::size_t textBytes = 0;
    moskelt::engine::CurveTables tables;
    std::size_t peakLineBytes = 0;
    for (auto _ : state) {
        KeepingHost host(input);
        moskelt::engine::SeededGenerator generator;
        moskelt::engine::CalcCurve(host, repetitions, "0", generator, tables, path);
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

void MemoryOfCalcCurve(benchmark::State& state)
{
    const std::vector<std::string> input = bench::SingleIsolates(static_cast<int>(state.range(0)));
    CalcCurveKeepingLines(state, input, std::to_string(state.range(1)), moskelt::engine::FastestDrawPath());
}

// Memory: the table and line counters stay the same as the repetitions grow
// and grow with the list.
BENCHMARK(MemoryOfCalcCurve)
    ->Name("Memory/CalcCurve")
    ->ArgNames({"types", "repetitions"})
    ->Args({100, 1})
    ->Args({100, 10000})
    ->Args({1000, 1})
    ->Args({1000, 10000})
    ->Args({10000, 1})
    ->Args({10000, 100})
    ->Unit(benchmark::kMillisecond);

std::string CalcCurveName(const bench::DrawList& list, DrawPath path)
{
    return list.Name + "/CalcCurve/" + std::string(moskelt::engine::DrawPathName(path));
}

// Per list the naive loop and CalcCurve on each path; returns the ratios to print.
std::vector<bench::RatioTarget> RegisterDrawBenchmarks(const std::vector<bench::DrawList>& lists,
                                                       const std::vector<std::vector<std::string>>& inputs)
{
    std::vector<bench::RatioTarget> ratios;
    for (std::size_t l = 0; l < lists.size(); ++l) {
        const bench::DrawList& list = lists[l];
        const std::string naiveName = list.Name + "/Naive";
        benchmark::RegisterBenchmark(naiveName.c_str(),
                                     [&list](benchmark::State& state) {
                                         for (auto _ : state)
                                             benchmark::DoNotOptimize(
                                                 bench::NaiveDrawLoop(list.Frequencies, list.Repetitions));
                                     })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->Repetitions(5);
        for (const DrawPath path : moskelt::engine::AllDrawPaths) {
            const std::string pathName(moskelt::engine::DrawPathName(path));
            if (!moskelt::engine::DrawPathSupported(path)) {
                std::printf("%s: this processor cannot run the %s path; not measured\n", list.Name.c_str(),
                            pathName.c_str());
                continue;
            }
            const std::vector<std::string>& input = inputs[l];
            benchmark::RegisterBenchmark(CalcCurveName(list, path).c_str(),
                                         [&input, &list, path](benchmark::State& state) {
                                             CalcCurveKeepingLines(state, input, std::to_string(list.Repetitions),
                                                                   path);
                                         })
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->Repetitions(5);
            // One generator step after another was held to 1.3 times the naive
            // loop; the blocks are to take it below 0.7.
            ratios.push_back(
                {CalcCurveName(list, path), naiveName,
                 list.Description + ": CalcCurve keeping its lines, " + pathName + " path, against the naive loop",
                 path == DrawPath::Simple ? 1.3 : 0.7});
        }
    }
    return ratios;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<bench::DrawList> lists = bench::DrawLists();
    std::vector<std::vector<std::string>> inputs;
    for (const bench::DrawList& list : lists)
        inputs.push_back(bench::ListLines(list.Frequencies));
    const std::vector<bench::RatioTarget> ratios = RegisterDrawBenchmarks(lists, inputs);
    return bench::RunAndPrintRatios(argc, argv, ratios);
}
