// The conditional (Heck) variance of the exact curve: 1000 points on 10^5
// types and 10^7 isolates (target: under a second), and on the 5000 types of
// the comparison with vegan. Times are processor seconds. With a file name,
// also writes every point's variance there, to compare versions. Then a list
// whose 20,000 counts are all different and far apart, whose pair sums are too
// many to keep: a few points, and the peak memory, which must stay small.
// HECK_SKIP_MANY set skips that list, to compare with versions that kept
// every pair sum whatever their number.
#include "analysis/exact_curve.h"
#include "bench/analysis_bench_support.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

namespace {

using moskelt::analysis::CurveRow;
using moskelt::analysis::ExactCurve;
using moskelt::analysis::Variance;

void Measure(const char* what, const std::vector<std::uint64_t>& counts, std::uint64_t isolates, std::FILE* out)
{
    std::vector<std::uint64_t> points;
    for (std::uint64_t i = 1; i <= 1000; ++i)
        points.push_back(isolates * i / 1000);
    points.front() = 1;
    std::vector<CurveRow> rows;
    const double seconds = bench::FastestSeconds(1, [&] {
        rows = ExactCurve(counts, points, {Variance::Conditional, 0, 0});
    });
    std::printf("Heck's variance, %s (%zu distinct counts), 1000 points: %.3f s (target < 1 s: %s)\n", what,
                bench::DistinctCounts(counts), seconds, seconds < 1.0 ? "holds" : "MISSED");
    if (out)
        for (const CurveRow& row : rows)
            std::fprintf(out, "%llu %.17g\n", static_cast<unsigned long long>(row.M), row.Se ? *row.Se : 0.0);
}

// Counts 1000 i + i^2: every pair of types has its own sum, 2 * 10^8 of them.
void MeasureManyDistinctCounts()
{
    std::vector<std::uint64_t> counts;
    std::uint64_t isolates = 0;
    for (std::uint64_t i = 1; i <= 20'000; ++i)
        isolates += counts.emplace_back(1000 * i + i * i);
    const std::vector<std::uint64_t> points{1000, isolates / 1000, isolates / 2};
    std::vector<CurveRow> rows;
    const double seconds = bench::FastestSeconds(1, [&] {
        rows = ExactCurve(counts, points, {Variance::Conditional, 0, 0});
    });
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "Heck's variance, 20000 types of 20000 distinct counts, %zu points: %.1f s a point, peak memory %.0f MB\n",
        points.size(), seconds / static_cast<double>(points.size()), static_cast<double>(usage.ru_maxrss) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    // First, so that the peak memory it shows is its own.
    if (!std::getenv("HECK_SKIP_MANY"))
        MeasureManyDistinctCounts();
    std::FILE* out = argc > 1 ? std::fopen(argv[1], "w") : nullptr;
    Measure("5000 types, 10^6 isolates", bench::LogNormalList(5000, 1'000'000, 1.5, 2), 1'000'000, out);
    Measure("10^5 types, 10^7 isolates", bench::LogNormalList(100'000, 10'000'000, 1.5, 2), 10'000'000, out);
    if (out)
        std::fclose(out);
    return 0;
}
