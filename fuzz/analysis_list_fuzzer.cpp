// Fuzzes the list with 64-bit counts and what is computed from it without
// simulating: the estimator table and the exact curve at a few points, with
// both variances, the coverage and the extrapolation with a small bootstrap.
// A list is either refused with a message naming its line, or every number
// computed from it is finite and where it must be.
#include "analysis/abundance.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/list_reading.h"
#include "fuzz/estimator_invariants.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

using namespace moskelt::analysis;

using fuzz::AtMost;
using fuzz::Check;

void CheckEstimators(const std::vector<std::uint64_t>& counts, double seen)
{
    fuzz::CheckEstimatorTable(EstimateRichness(counts), seen, Estimator::Observed, Estimator::Jack2, Estimator::Ace);
}

void CheckCurve(const std::vector<std::uint64_t>& counts, std::uint64_t isolates, double seen, std::uint8_t seed)
{
    std::vector<std::uint64_t> points{1, isolates / 3 + 1, isolates / 2 + 1, isolates};
    points.push_back(isolates + isolates / 7 + 1);
    points.push_back(isolates * MaxExtrapolationFactor + isolates);
    for (const Variance variance : {Variance::Unconditional, Variance::Conditional}) {
        const std::vector<CurveRow> rows = ExactCurve(counts, points, {variance, 3, seed});
        Check(rows.size() == points.size(), "a row per point");
        double previous = 0.0;
        for (const CurveRow& row : rows) {
            Check(row.Types && std::isfinite(*row.Types), "expected types not finite");
            Check(AtMost(previous, *row.Types), "the curve falls");
            previous = *row.Types;
            if (row.M <= isolates)
                Check(AtMost(*row.Types, seen) && AtMost(std::fmin(static_cast<double>(row.M), 1.0), *row.Types),
                      "expected types outside 1 .. types seen");
            Check(row.Coverage && AtMost(0.0, *row.Coverage) && AtMost(*row.Coverage, 1.0), "coverage outside 0 .. 1");
            if (row.Se)
                Check(std::isfinite(*row.Se) && *row.Se >= 0.0, "a standard error is not finite");
        }
    }
}

} // namespace

// The first byte seeds the bootstrap; the rest is the list, split at line feeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<std::string_view> lines;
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
        Check(std::string_view(error.what()).starts_with("Line "), "a refusal that names no line");
        return 0;
    }
    const AbundanceSummary summary = Summarize(counts);
    Check(summary.Isolates <= MaxIsolates, "more isolates than the limit");
    const auto seen = static_cast<double>(summary.TypesSeen);
    CheckEstimators(counts, seen);
    if (summary.Isolates > 0)
        CheckCurve(counts, summary.Isolates, seen, data[0]);
    return 0;
}
