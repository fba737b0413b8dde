// What the statistics benchmarks share: processor-time measurement, lists
// shaped like real abundance data, and running a piece of R when R is there.
#pragma once

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace bench {

// Processor time of this process, which other work on a shared machine
// disturbs far less than the wall clock.
inline double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The fastest of `runs` runs of work, in processor seconds.
template <typename Work>
double FastestSeconds(int runs, Work work)
{
    double fastest = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double start = ProcessorSeconds();
        work();
        fastest = std::min(fastest, ProcessorSeconds() - start);
    }
    return fastest;
}

// `types` counts, log-normal like most abundance data (many rare types, a
// few dominant ones), adding up to exactly `isolates`; every count at least 1.
inline std::vector<std::uint64_t> LogNormalList(std::uint64_t types, std::uint64_t isolates, double sigma,
                                                std::uint64_t seed)
{
    std::mt19937_64 engine(seed);
    std::lognormal_distribution<double> shape(0.0, sigma);
    std::vector<double> weights(types);
    double total = 0.0;
    for (double& w : weights)
        total += w = shape(engine);
    std::vector<std::uint64_t> counts(types);
    std::uint64_t sum = 0;
    for (std::uint64_t i = 0; i < types; ++i) {
        counts[i] = std::max<std::uint64_t>(
            1, static_cast<std::uint64_t>(std::floor(weights[i] / total * static_cast<double>(isolates - types))) + 1);
        sum += counts[i];
    }
    // The largest type absorbs what rounding left over.
    auto largest = std::max_element(counts.begin(), counts.end());
    *largest += isolates - sum;
    return counts;
}

inline std::size_t DistinctCounts(std::vector<std::uint64_t> counts)
{
    std::sort(counts.begin(), counts.end());
    return static_cast<std::size_t>(std::unique(counts.begin(), counts.end()) - counts.begin());
}

// Whether Rscript runs and has vegan.
inline bool VeganAvailable()
{
    return std::system("Rscript -e 'suppressMessages(library(vegan))' >/dev/null 2>&1") == 0;
}

// Runs an R program and returns what it printed, or nothing when it failed.
inline std::optional<std::string> RunR(const std::string& program)
{
    const std::string path = "/tmp/moskelt-bench-" + std::to_string(::getpid()) + ".R";
    std::ofstream(path) << program;
    FILE* pipe = ::popen(("Rscript " + path + " 2>/dev/null").c_str(), "r");
    if (pipe == nullptr)
        return std::nullopt;
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, got);
    const int status = ::pclose(pipe);
    std::remove(path.c_str());
    if (status != 0)
        return std::nullopt;
    return out;
}

inline void WriteCounts(const std::string& path, const std::vector<std::uint64_t>& counts)
{
    std::ofstream file(path);
    for (const std::uint64_t c : counts)
        file << c << '\n';
}

// Runs an R program with vegan loaded and the counts in `x`, and returns what
// it printed; says why and returns nothing when R, vegan or the run failed.
inline std::optional<std::string> RunWithVegan(const std::vector<std::uint64_t>& counts, const std::string& program)
{
    if (!VeganAvailable()) {
        std::printf("  vegan: R or vegan not installed, no comparison\n");
        return std::nullopt;
    }
    const std::string list = "/tmp/moskelt-bench-list-" + std::to_string(::getpid());
    WriteCounts(list, counts);
    std::optional<std::string> out =
        RunR("suppressMessages(library(vegan))\nx <- scan('" + list + "', quiet = TRUE)\n" + program);
    std::remove(list.c_str());
    if (!out)
        std::printf("  vegan: the R run failed\n");
    return out;
}

} // namespace bench
