// Fuzzes the list with 64-bit counts and what is computed from it without
// simulating: the estimator table and the exact curve at a few points, with
// both variances, the coverage and the extrapolation with a small bootstrap,
// and the Hill numbers of order 0, 1 and 2 by size, at coverages and
// asymptotic, with their bands. A list is either refused with a message
// naming its line, or every number computed from it is finite and where it must be.
#include "analysis/abundance.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/extrapolation.h"
#include "analysis/hill_curve.h"
#include "analysis/list_reading.h"
#include "fuzz/estimator_invariants.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

namespace {

using namespace moskelt::analysis;

using fuzz::AtMost;
using fuzz::Check;

void CheckEstimators(const std::vector<std::uint64_t>& counts, double seen)
{
    // The three names tell the shared check which row needs no standard error (Observed), which
    // may lie below the types seen (Jack2) and which may be missing if a note explains it (Ace).
    fuzz::CheckEstimatorTable(EstimateRichness(counts), seen, Estimator::Observed, Estimator::Jack2, Estimator::Ace);
}

void CheckCurve(const std::vector<std::uint64_t>& counts, std::uint64_t isolates, double seen, std::uint8_t seed)
{
    // The points climb from 1 through about a third and a half of the sample to the sample size
    // itself. With 10 isolates they are 1, 4, 6 and 10, then 12 and the extrapolation limit.
    std::vector<std::uint64_t> points{1, isolates / 3 + 1, isolates / 2 + 1, isolates};
    points.push_back(isolates + isolates / 7 + 1);
    points.push_back(isolates * MaxExtrapolationFactor + isolates);
    // Both kinds of variance get the same points, so every bound below is checked once for each.
    for (const Variance variance : {Variance::Unconditional, Variance::Conditional}) {
        const std::vector<CurveRow> rows = ExactCurve(counts, points, {variance, 3, seed});
        Check(rows.size() == points.size(), "a row per point");
        double previous = 0.0;
        for (const CurveRow& row : rows) {
            Check(row.Types && std::isfinite(*row.Types), "expected types not finite");
            // previous starts at 0, so the first value must not be negative and each later one
            // must not fall below the one before. This relies on the points being in rising order.
            Check(AtMost(previous, *row.Types), "the curve falls");
            previous = *row.Types;
            // Only inside the sample is the expected count bounded by the types seen; past it the
            // curve may rise above them. fmin(m, 1) is 1 for every m of at least 1.
            if (row.M <= isolates)
                Check(AtMost(*row.Types, seen) && AtMost(std::fmin(static_cast<double>(row.M), 1.0), *row.Types),
                      "expected types outside 1 .. types seen");
            Check(row.Coverage && AtMost(0.0, *row.Coverage) && AtMost(*row.Coverage, 1.0), "coverage outside 0 .. 1");
            if (row.Se)
                Check(std::isfinite(*row.Se) && *row.Se >= 0.0, "a standard error is not finite");
        }
    }
}

void CheckBand(const std::optional<double>& se, const std::optional<double>& lower, const std::optional<double>& upper)
{
    // With no SE there must be no band; with one, both bounds are read, so they must be present.
    if (!se)
        return Check(!lower && !upper, "a band without its SE");
    Check(std::isfinite(*se) && *se >= 0.0 && std::isfinite(*lower) && std::isfinite(*upper),
          "a Hill number's band is not finite");
}

void CheckHillRow(const HillRow& row)
{
    Check(row.Order <= 2 && std::isfinite(row.M) && std::isfinite(row.Coverage), "a Hill row's size or coverage");
    // A coverage level that cannot be reached carries an M of 0 and no diversity or SE.
    if (!row.Reachable)
        return Check(!row.Diversity && !row.Se && row.M == 0.0, "an unreached level with values");
    Check(row.Diversity && std::isfinite(*row.Diversity) && AtMost(1.0, *row.Diversity),
          "a Hill number not finite or below 1");
    Check(AtMost(0.0, row.Coverage) && AtMost(row.Coverage, 1.0), "a Hill row's coverage outside 0 .. 1");
    CheckBand(row.Se, row.Lower, row.Upper);
    // The upper bound may reach the larger of m and the estimate itself, so an estimate above m is
    // not counted as a failure.
    if (row.Lower)
        Check(AtMost(1.0, *row.Lower) && AtMost(*row.Upper, std::max(row.M, *row.Diversity)),
              "a Hill band outside 1 .. m");
    if (row.CoverageSe)
        Check(AtMost(0.0, *row.CoverageLower) && AtMost(*row.CoverageUpper, 1.0), "a coverage band outside 0 .. 1");
}

void CheckHill(const std::vector<std::uint64_t>& counts, std::uint64_t isolates, std::uint8_t seed)
{
    const std::vector<std::uint64_t> points{1, isolates / 2 + 1, isolates, isolates + isolates / 3 + 1,
                                            isolates * MaxExtrapolationFactor + isolates};
    const AbundanceSummary summary = Summarize(counts);
    const double observed = ObservedCoverage(ExtrapolationBasis::Of(summary));
    // The last level is the list's own coverage when that is below 1; a list with full coverage
    // gets 0.5 a second time.
    const std::vector<double> levels{0.05, 0.5, 0.9, 0.999999, observed < 1.0 ? observed : 0.5};
    for (const bool coverageBand : {false, true}) {
        // The seed's low bit picks the variance, and the loop runs once without and once with
        // coverage bands.
        const HillOptions options{
            {0, 1, 2}, seed % 2 ? Variance::Conditional : Variance::Unconditional, 3, seed, coverageBand};
        const std::vector<HillRow> rows = HillCurve(counts, points, options);
        // Orders 0, 1 and 2 each get one row per point.
        Check(rows.size() == 3 * points.size(), "a Hill row per order and point");
        for (const HillRow& row : rows)
            CheckHillRow(row);
        for (const HillRow& row : HillAtCoverage(counts, levels, options))
            CheckHillRow(row);
        for (const HillEstimate& estimate : HillEstimates(counts, options)) {
            Check(std::isfinite(estimate.Observed) && AtMost(1.0, estimate.Observed), "an observed Hill number");
            // Only the order-2 asymptotic estimate may be missing, and then it must have no SE.
            if (!estimate.Estimate)
                Check(estimate.Order == 2 && !estimate.Se, "an estimate missing other than order 2's");
            else
                Check(std::isfinite(*estimate.Estimate) && AtMost(estimate.Observed, *estimate.Estimate),
                      "an asymptotic Hill number not finite or below the observed");
            CheckBand(estimate.Se, estimate.Lower, estimate.Upper);
        }
    }
}

} // namespace

// The first byte seeds the bootstrap; the rest is the list, split at line feeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The seed byte is required; an empty input tests nothing.
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string_view> lines;
    // The text is split at every LF with the CR kept. An empty text gives one empty line, and a
    // final LF adds an empty last line.
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    std::vector<std::uint64_t> counts;
    try {
        counts = ReadAbundanceList(lines);
    } catch (const ListError& error) {
        // A refused list must name its line in the message.
        Check(std::string_view(error.what()).starts_with("Line "), "a refusal that names no line");
        return 0;
    }
    const AbundanceSummary summary = Summarize(counts);
    Check(summary.Isolates <= MaxIsolates, "more isolates than the limit");
    const auto seen = static_cast<double>(summary.TypesSeen);
    CheckEstimators(counts, seen);
    // A list with no isolates only gets the estimator table checked; the curve and Hill checks
    // need a sample.
    if (summary.Isolates > 0) {
        CheckCurve(counts, summary.Isolates, seen, data[0]);
        CheckHill(counts, summary.Isolates, data[0]);
    }
    return 0;
}
