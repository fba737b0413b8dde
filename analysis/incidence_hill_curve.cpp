// Assembling the incidence Hill numbers' rows and their bootstrap bands.
#include "analysis/incidence_hill_curve.h"

#include "analysis/incidence_bootstrap.h"
#include "analysis/incidence_hill.h"
#include "analysis/incidence_sample.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace moskelt::analysis {

namespace {

// The diversity of an order at t units, or (AtCoverage) at the sample's own
// t for the coverage level `At`.
struct BootstrapValue {
    unsigned Order = 1;
    double At = 0.0;
    bool AtCoverage = false;
    bool CoverageItself = false; // the coverage at t = At rather than a diversity
};

// The SD of each value over the samples that have it; empty with fewer than two.
std::vector<std::optional<double>> BootstrapSds(const IncidenceSummary& summary,
                                                const std::vector<BootstrapValue>& values,
                                                const IncidenceHillOptions& options)
{
    std::vector<std::optional<double>> sd(values.size());
    if (options.BootstrapSamples < 2 || summary.Incidences == 0 || values.empty())
        return sd;
    IncidenceSampler sampler(summary, options.Seed);
    const auto maxExtra = static_cast<double>(summary.Units * MaxExtrapolationFactor);
    std::vector<std::uint64_t> seen(values.size(), 0);
    RunningSpread spread(values.size());
    std::vector<std::pair<double, std::optional<double>>> solved; // level, the sample's t for it
    for (std::uint32_t b = 0; b < options.BootstrapSamples; ++b) {
        ThrowIfStopRequested();
        ReportStep(options.BootstrapSamples);
        const IncidenceHillProfile sample(sampler.Next());
        solved.clear();
        for (std::size_t i = 0; i < values.size(); ++i) {
            // One value can cost a sum over every frequency of a large sample.
            ThrowIfStopRequested();
            const BootstrapValue& v = values[i];
            std::optional<double> units = v.At;
            if (v.AtCoverage) {
                auto found = std::find_if(solved.begin(), solved.end(), [&](const auto& s) { return s.first == v.At; });
                if (found == solved.end())
                    found = solved.insert(solved.end(), {v.At, sample.UnitsAtCoverage(v.At, maxExtra)});
                units = found->second;
            }
            if (units)
                spread.Add(i, v.CoverageItself ? sample.CoverageAt(*units) : sample.AtFraction(v.Order, *units),
                           ++seen[i]);
        }
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (seen[i] >= 2)
            sd[i] = spread.Sd(i, seen[i]);
    return sd;
}

void CheckOrders(const IncidenceHillOptions& options)
{
    for (const unsigned order : options.Orders)
        if (order > MaxHillOrder)
            throw AnalysisError("the order " + std::to_string(order) + " is not 0, 1 or 2");
}

// Held at 0 below: the expected incidences of a few units may be fewer than one.
void SetBand(HillRow& row, const std::optional<double>& se, double z)
{
    if (!se)
        return;
    const Band band = NormalBand(*row.Diversity, *se, z, 0.0, std::numeric_limits<double>::infinity());
    row.Se = *se;
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

} // namespace

std::vector<HillRow> IncidenceHillCurve(const IncidenceData& data, std::span<const std::uint64_t> points,
                                        const IncidenceHillOptions& options, std::span<const UnitTypes> units)
{
    const double z = BandZ(options.Confidence);
    CheckOrders(options);
    const bool zero = std::find(options.Orders.begin(), options.Orders.end(), 0u) != options.Orders.end();
    // Without order 0 its curve is wanted for the coverage alone: no SE to
    // compute, no band to draw.
    const IncidenceCurveOptions exact =
        zero ? IncidenceCurveOptions{options.Kind, options.BootstrapSamples, options.Seed, options.Confidence}
             : IncidenceCurveOptions{Variance::Unconditional, 0, options.Seed, options.Confidence};
    const std::vector<CurveRow> curve = IncidenceCurve(data, points, exact, units);

    const IncidenceHillProfile profile(SummarizeIncidence(data));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (order > 0)
            for (const std::uint64_t t : points)
                wanted.push_back({order, static_cast<double>(t), false});
    const std::size_t coverageFrom = wanted.size();
    if (options.CoverageBand)
        for (const std::uint64_t t : points)
            wanted.push_back({0, static_cast<double>(t), false, true});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        for (std::size_t p = 0; p < points.size(); ++p) {
            ThrowIfStopRequested();
            HillRow row;
            row.Order = order;
            row.M = static_cast<double>(points[p]);
            row.Method = curve[p].Method;
            row.Coverage = *curve[p].Coverage;
            if (order == 0) {
                row.Diversity = curve[p].Types;
                row.Se = curve[p].Se;
                row.Lower = curve[p].Lower;
                row.Upper = curve[p].Upper;
            } else {
                row.Diversity = profile.At(order, points[p]);
                SetBand(row, sd[next++], z);
            }
            if (options.CoverageBand)
                SetCoverageBand(row, sd[coverageFrom + p], z);
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillRow> IncidenceHillAtCoverage(const IncidenceData& data, std::span<const double> coverages,
                                             const IncidenceHillOptions& options)
{
    const double z = BandZ(options.Confidence);
    CheckOrders(options);
    const IncidenceHillProfile profile(SummarizeIncidence(data));
    const std::uint64_t t = data.Units;
    const auto maxExtra = static_cast<double>(t * MaxExtrapolationFactor);
    std::vector<std::optional<double>> units;
    for (const double level : coverages)
        units.push_back(profile.UnitsAtCoverage(level, maxExtra));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        for (const double level : coverages)
            wanted.push_back({order, level, true});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    const auto whole = static_cast<double>(t);
    for (const unsigned order : options.Orders) {
        for (std::size_t c = 0; c < coverages.size(); ++c) {
            const std::optional<double>& se = sd[next++];
            HillRow row;
            row.Order = order;
            row.Coverage = coverages[c];
            row.Reachable = units[c].has_value();
            if (row.Reachable) {
                row.M = *units[c];
                row.Method = row.M < whole    ? CurveMethod::Interpolated
                             : row.M == whole ? CurveMethod::Observed
                                              : CurveMethod::Extrapolated;
                row.Diversity = profile.AtFraction(order, row.M);
                SetBand(row, se, z);
            }
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace moskelt::analysis
