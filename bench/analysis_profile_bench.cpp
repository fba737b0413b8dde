// The diversity profile's speed: observed and asymptotic Hill numbers at the
// 13 orders 0, 0.25, ..., 3 with 200 bootstrap samples, on 2000 types and
// about 38,000 isolates (target: well under a second), and the same for
// incidence data of 2000 types in 500 units. Processor seconds, the fastest of a few runs.
#include "analysis/profile_rows.h"
#include "bench/analysis_bench_support.h"

#include <cstdio>

int main()
{
    using namespace moskelt::analysis;
    const std::vector<std::uint64_t> study = bench::LogNormalList(2000, 38'000, 1.5, 2);
    const ProfileOptions options{DefaultProfileOrders(), 200, 1};
    const double abundance = bench::FastestSeconds(3, [&] { DiversityProfileRows(study, options, 2.0); });
    std::printf("Diversity profile, 2000 types, 38,000 isolates (%zu distinct counts), 13 orders, 200 bootstrap "
                "samples: %.3f s (target < 0.5 s: %s)\n",
                bench::DistinctCounts(study), abundance, abundance < 0.5 ? "holds" : "MISSED");

    IncidenceData incidence{500, bench::LogNormalList(2000, 30'000, 1.5, 3)};
    for (std::uint64_t& y : incidence.Frequencies)
        y = std::min<std::uint64_t>(y, incidence.Units);
    const double units = bench::FastestSeconds(3, [&] { IncidenceDiversityProfileRows(incidence, options, 2.0); });
    std::printf("Incidence profile, 2000 types in 500 units, 13 orders, 200 bootstrap samples: %.3f s (target < 0.5 "
                "s: %s)\n",
                units, units < 0.5 ? "holds" : "MISSED");
    return 0;
}
