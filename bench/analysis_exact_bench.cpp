// The exact curve's speed: 1000 points on a list of 10^6 types and 10^9
// isolates (target: under a second), and side by side with vegan's rarefy on
// 5000 types and 10^6 isolates (target: at least 20 times faster), when R and
// vegan are installed. Prints the figures; times are processor seconds, the
// fastest of a few runs.
#include "analysis/exact_curve.h"
#include "analysis/points.h"
#include "bench/analysis_bench_support.h"

#include <cstdio>
#include <sstream>

namespace {

using moskelt::analysis::ExactCurve;
using moskelt::analysis::ExactOptions;
using moskelt::analysis::Variance;

std::vector<std::uint64_t> ThousandPoints(std::uint64_t isolates)
{
    std::vector<std::uint64_t> points;
    for (std::uint64_t i = 1; i <= 1000; ++i)
        points.push_back(isolates * i / 1000);
    return points;
}

// Times the plain curve as the fastest of three runs, then one run of extrapolating to twice the
// sample with bootstrap samples. The list uses seed 1 and sigma 2.0.
void ReadsScale()
{
    const std::vector<std::uint64_t> counts = bench::LogNormalList(1'000'000, 1'000'000'000, 2.0, 1);
    // The points are 10^6, 2 x 10^6, ..., 10^9. The product isolates * i is at most 10^12, so it
    // fits in 64 bits. Multiplying before dividing makes the last point exactly the whole sample.
    const std::vector<std::uint64_t> points = ThousandPoints(1'000'000'000);
    std::printf("Exact curve, 10^6 types, 10^9 isolates (%zu distinct counts), 1000 points:\n",
                bench::DistinctCounts(counts));
    const double seconds = bench::FastestSeconds(3, [&] { ExactCurve(counts, points); });
    std::printf("  expectation, unconditional SE and coverage: %.3f s (target < 1 s: %s)\n", seconds,
                seconds < 1.0 ? "holds" : "MISSED");
    // One point beyond the 10^9 isolates, so the curve must extrapolate rather than rarefy.
    const std::vector<std::uint64_t> far{2'000'000'000};
    const double bootstrap = bench::FastestSeconds(1, [&] {
        ExactCurve(counts, far, {Variance::Unconditional, 20, 1});
    });
    std::printf("  extrapolated to 2 x 10^9 with 20 bootstrap samples: %.3f s (%.3f s a sample)\n", bootstrap,
                bootstrap / 20);
}

void BesideVegan()
{
    const std::vector<std::uint64_t> counts = bench::LogNormalList(5000, 1'000'000, 1.5, 2);
    const std::vector<std::uint64_t> points = ThousandPoints(1'000'000);
    std::printf("\nExact curve beside vegan's rarefy, 5000 types, 10^6 isolates (%zu distinct counts), 1000 points:\n",
                bench::DistinctCounts(counts));
    std::vector<moskelt::analysis::CurveRow> rows;
    // Keeps the rows from the last run, to compare them point by point with vegan's curve.
    const double ours = bench::FastestSeconds(5, [&] { rows = ExactCurve(counts, points, {Variance::Unconditional}); });
    std::printf("  ours (expectation, SE and coverage): %.4f s\n", ours);
    // Timed once, since it is reported only as an alternative and not against a target.
    const double heck = bench::FastestSeconds(1, [&] { ExactCurve(counts, points, {Variance::Conditional}); });
    std::printf("  ours with Heck's conditional SE instead: %.3f s\n", heck);
    // rarefy(se = FALSE), the fastest it computes the expectation; the fastest of three runs.
    const std::optional<std::string> out =
        bench::RunWithVegan(counts, "m <- floor(sum(x) * (1:1000) / 1000)\n"
                                    "t <- min(sapply(1:3, function(i) { s <- system.time(r <<- rarefy(x, m)); "
                                    "s[['user.self']] + s[['sys.self']] }))\n"
                                    "cat(sprintf('%.17g', t), sprintf('%.17g', r), '\\n')\n");
    // Without R, vegan or a successful run, only our timings have been printed.
    if (!out)
        return;
    // R's cat prints the time first, then the 1000 expected values in the points' order, all
    // separated by spaces.
    std::istringstream in(*out);
    double vegan = 0.0;
    in >> vegan;
    double largest = 0.0;
    for (const auto& row : rows) {
        double theirs = 0.0;
        in >> theirs;
        // Dividing by max(1, theirs) makes values under 1 count as absolute differences. For
        // example, 0.6 against 0.5 gives 0.1, not 0.2.
        largest = std::max(largest, std::fabs(*row.Types - theirs) / std::max(1.0, theirs));
    }
    std::printf("  vegan rarefy (expectation only): %.3f s\n", vegan);
    std::printf("  ratio vegan / ours: %.0f (target >= 20: %s); largest relative difference of the curves %.2g\n",
                vegan / ours, vegan / ours >= 20.0 ? "holds" : "MISSED", largest);
}

} // namespace

int main()
{
    ReadsScale();
    BesideVegan();
    return 0;
}
