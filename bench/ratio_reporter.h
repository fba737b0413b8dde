// Runs the benchmarks of a program and prints how the fastest run of one
// compares with the fastest run of another, against a target ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <unistd.h>

namespace bench {

struct RatioTarget {
    std::string measured;    // benchmark name, e.g. "WorstCase/CalcCurve"
    std::string baseline;    // benchmark name it is compared with
    std::string description; // what the two are, for the printed lines
    double target = 1.0;
};

// Keeps the fastest run of each benchmark, by CPU time (steadier on a shared
// machine) and by wall-clock time.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a log or a pipe gets plain text.
    RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            // Both times come in the benchmark's unit, milliseconds here.
            const Seconds seconds{run.GetAdjustedCPUTime() / 1e3, run.GetAdjustedRealTime() / 1e3};
            const auto [place, fresh] = fastest_.try_emplace(run.run_name.function_name, seconds);
            if (!fresh) {
                place->second.cpu = std::min(place->second.cpu, seconds.cpu);
                place->second.real = std::min(place->second.real, seconds.real);
            }
        }
    }

    void printRatio(const RatioTarget& ratio) const
    {
        const auto measured = fastest_.find(ratio.measured);
        const auto baseline = fastest_.find(ratio.baseline);
        if (measured == fastest_.end() || baseline == fastest_.end()) {
            std::printf("\n%s: not measured (%s or %s did not run)\n", ratio.description.c_str(),
                        ratio.measured.c_str(), ratio.baseline.c_str());
            return;
        }
        const double cpuRatio = measured->second.cpu / baseline->second.cpu;
        const double realRatio = measured->second.real / baseline->second.real;
        std::printf("\n%s, fastest run of each:\n"
                    "  CPU time:  %s %.3f s, %s %.3f s, ratio %.3f\n"
                    "  wall time: %s %.3f s, %s %.3f s, ratio %.3f\n"
                    "  target: ratio <= %.2f -> %s\n",
                    ratio.description.c_str(), ratio.measured.c_str(), measured->second.cpu, ratio.baseline.c_str(),
                    baseline->second.cpu, cpuRatio, ratio.measured.c_str(), measured->second.real,
                    ratio.baseline.c_str(), baseline->second.real, realRatio, ratio.target,
                    cpuRatio <= ratio.target ? "holds" : "MISSED");
    }

private:
    struct Seconds {
        double cpu;
        double real;
    };
    std::map<std::string, Seconds> fastest_;
};

// The body of a benchmark program's main: runs what the command line selects,
// with the repetitions of the runs interleaved so that a busy machine slows
// both sides alike (a flag given on the command line still wins), then prints
// the ratios.
inline int RunAndPrintRatios(int argc, char** argv, const std::vector<RatioTarget>& ratios)
{
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    std::vector<char*> args{argv[0], interleave.data()};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const RatioTarget& ratio : ratios)
        reporter.printRatio(ratio);
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
