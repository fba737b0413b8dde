// Assembling the exact curve's rows.
#include "analysis/exact_curve.h"

#include "analysis/normal_band.h"
#include "analysis/bootstrap.h"
#include "analysis/extrapolation.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

// The band, held within what m draws can show: at least 1 type, at most m.
void SetBand(CurveRow& row, double se, double z)
{
    if (std::isnan(se))
        return;
    const Band band = NormalBand(*row.Types, se, z, 1.0, static_cast<double>(row.M)); // m >= 1 here
    row.Se = se;
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

} // namespace

void CheckCurvePoint(std::uint64_t m, std::uint64_t n)
{
    if (m == 0)
        throw AnalysisError("draws count from 1");
    if (m > n && m - n > n * MaxExtrapolationFactor)
        throw AnalysisError("the draw " + std::to_string(m) + " lies " + std::to_string(m - n)
                            + " isolates past the list's " + std::to_string(n) + "; at most "
                            + std::to_string(MaxExtrapolationFactor) + " times as many ("
                            + std::to_string(n * MaxExtrapolationFactor) + ") can be extrapolated");
}

std::vector<CurveRow> ExactCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                 const ExactOptions& options)
{
    const double z = BandZ(options.Confidence);
    const Rarefaction curve(Summarize(counts));
    const AbundanceSummary& summary = curve.Summary();
    const std::uint64_t n = summary.Isolates;
    std::vector<std::uint64_t> extras;
    for (const std::uint64_t m : points) {
        CheckCurvePoint(m, n);
        if (m > n)
            extras.push_back(m - n);
    }
    // Past n the band is the analytic one at n widened by what the bootstrap
    // gains from n on (JoinedSe), so that every point's band is its own,
    // whatever other points are asked for, and runs on across n.
    if (!extras.empty())
        extras.push_back(0);
    const std::vector<double> bootstrapSd =
        BootstrapExtrapolationSd(summary, extras, options.BootstrapSamples, options.Seed);
    const double analyticAtN = std::sqrt(curve.At(n, options.Kind).Variance);

    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    std::vector<CurveRow> rows;
    rows.reserve(points.size());
    std::size_t extra = 0;
    for (const std::uint64_t m : points) {
        ThrowIfStopRequested();
        CurveRow row;
        row.M = m;
        if (m <= n) {
            const RarefactionPoint point = curve.At(m, options.Kind);
            row.Method = m == n ? CurveMethod::Observed : CurveMethod::Interpolated;
            row.Types = point.Types;
            row.Coverage = point.Coverage;
            SetBand(row, std::sqrt(point.Variance), z);
        } else {
            row.Method = CurveMethod::Extrapolated;
            row.Types = ExtrapolatedTypes(basis, m - n);
            row.Coverage = ExtrapolatedCoverage(basis, m - n);
            SetBand(row, JoinedSe(analyticAtN, bootstrapSd.back(), bootstrapSd[extra++]), z);
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace moskelt::analysis
