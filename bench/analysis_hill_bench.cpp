// The Hill numbers' speed: orders 0, 1 and 2 at 40 points up to twice the
// sample on 10^6 types and 10^9 isolates without bootstrap (target: under
// 5 s), and on 2000 types and about 38,000 isolates with 50 bootstrap
// samples, the job iNEXT took 162-201 s for on this machine (target: a
// thousandth of that). Times are processor seconds, the fastest of a few runs.
#include "analysis/hill_curve.h"
#include "bench/analysis_bench_support.h"

#include <cstdio>
#include <utility>

namespace {

using moskelt::analysis::HillCurve;
using moskelt::analysis::HillOptions;
using moskelt::analysis::Variance;

// 40 points evenly up to 2n, n among them.
std::vector<std::uint64_t> FortyPoints(std::uint64_t isolates)
{
    std::vector<std::uint64_t> points;
    for (std::uint64_t i = 1; i <= 40; ++i)
        points.push_back(2 * isolates * i / 40);
    return points;
}

double Run(const std::vector<std::uint64_t>& counts, std::uint64_t isolates, std::uint32_t samples, int runs,
           std::vector<unsigned> orders = {0, 1, 2})
{
    const std::vector<std::uint64_t> points = FortyPoints(isolates);
    const HillOptions options{std::move(orders), Variance::Unconditional, samples, 1};
    return bench::FastestSeconds(runs, [&] { HillCurve(counts, points, options); });
}

} // namespace

int main()
{
    const std::vector<std::uint64_t> reads = bench::LogNormalList(1'000'000, 1'000'000'000, 2.0, 1);
    std::printf("Hill numbers, 10^6 types, 10^9 isolates (%zu distinct counts), orders 0, 1, 2 at 40 points to 2n:\n",
                bench::DistinctCounts(reads));
    const double large = Run(reads, 1'000'000'000, 0, 3);
    std::printf("  without bootstrap: %.3f s (target < 5 s: %s)\n", large, large < 5.0 ? "holds" : "MISSED");

    const std::vector<std::uint64_t> study = bench::LogNormalList(2000, 38'000, 1.5, 2);
    std::printf(
        "\nHill numbers, 2000 types, 38,000 isolates (%zu distinct counts), orders 0, 1, 2 at 40 points to 2n:\n",
        bench::DistinctCounts(study));
    const double small = Run(study, 38'000, 50, 3);
    std::printf(
        "  with 50 bootstrap samples: %.3f s; iNEXT 162-201 s here: %.0f to %.0f times less (target >= 1000: %s)\n",
        small, 162.0 / small, 201.0 / small, 162.0 / small >= 1000.0 ? "holds" : "MISSED");
    // Order 1 alone is the bootstrap's largest part: its E[Y ln Y] are shared across samples.
    std::printf(
        "  order 1 alone, 50 bootstrap samples: %.3f s; order 2 alone (drawing the samples, little else): %.3f s\n",
        Run(study, 38'000, 50, 5, {1}), Run(study, 38'000, 50, 5, {2}));
    return 0;
}
