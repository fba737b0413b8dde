// Assembling the exact curve's rows.
#include "analysis/exact_curve.h"

#include "analysis/bootstrap.h"
#include "analysis/extrapolation.h"

#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

void SetBand(CurveRow& row, double se)
{
    if (std::isnan(se))
        return;
    row.Se = se;
    row.Lower = *row.Types - 1.96 * se;
    row.Upper = *row.Types + 1.96 * se;
}

} // namespace

void CheckCurvePoint(std::uint64_t m, std::uint64_t n)
{
    if (m == 0)
        throw AnalysisError("draws count from 1");
    if (m > n && m - n > n * MaxExtrapolationFactor)
        throw AnalysisError("the draw " + std::to_string(m) + " lies " + std::to_string(m - n) +
                            " isolates past the list's " + std::to_string(n) + "; at most " +
                            std::to_string(MaxExtrapolationFactor) + " times as many (" +
                            std::to_string(n * MaxExtrapolationFactor) + ") can be extrapolated");
}

std::vector<CurveRow> ExactCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                 const ExactOptions& options)
{
    const Rarefaction curve(Summarize(counts));
    const AbundanceSummary& summary = curve.Summary();
    const std::uint64_t n = summary.Isolates;
    std::vector<std::uint64_t> extras;
    for (const std::uint64_t m : points) {
        CheckCurvePoint(m, n);
        if (m > n)
            extras.push_back(m - n);
    }
    const std::vector<double> bootstrapSd =
        BootstrapExtrapolationSd(summary, extras, options.BootstrapSamples, options.Seed);

    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    std::vector<CurveRow> rows;
    rows.reserve(points.size());
    std::size_t extra = 0;
    for (const std::uint64_t m : points) {
        CurveRow row;
        row.M = m;
        if (m <= n) {
            const RarefactionPoint point = curve.At(m, options.Kind);
            row.Method = m == n ? CurveMethod::Observed : CurveMethod::Interpolated;
            row.Types = point.Types;
            row.Coverage = point.Coverage;
            SetBand(row, std::sqrt(point.Variance));
        } else {
            row.Method = CurveMethod::Extrapolated;
            row.Types = ExtrapolatedTypes(basis, m - n);
            row.Coverage = ExtrapolatedCoverage(basis, m - n);
            SetBand(row, bootstrapSd[extra++]);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace moskelt::analysis
