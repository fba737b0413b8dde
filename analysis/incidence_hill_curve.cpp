// Assembling the incidence Hill numbers' rows and their bootstrap bands.
#include "analysis/incidence_hill_curve.h"

#include "analysis/incidence_bootstrap.h"
#include "analysis/incidence_hill.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

// Whole bootstrap samples of the estimated assemblage: how many units each
// type is found in.
class IncidenceSampler {
public:
    IncidenceSampler(const IncidenceSummary& summary, std::uint64_t seed)
        : chances_(EstimatedIncidenceChances(summary)), units_(summary.Units), variates_(seed)
    {
    }

    // How many types of a chance are found at all is one binomial draw; each
    // found type then has its first unit drawn by inverting the geometric
    // law held to the T units (so that an unseen group of very many types,
    // each very rarely found, costs only the types found) and the units after
    // that first one as a binomial.
    IncidenceSummary Next()
    {
        IncidenceData sample{units_, {}};
        const double t = static_cast<double>(units_);
        for (const IncidenceChance& c : chances_) {
            if (!(c.Chance < 1.0)) {
                sample.Frequencies.insert(sample.Frequencies.end(), c.Types, units_);
                continue;
            }
            const double logMiss = std::log1p(-c.Chance);
            const double found = -std::expm1(t * logMiss);
            const std::uint64_t types = variates_.Binomial(c.Types, found);
            for (std::uint64_t i = 0; i < types; ++i) {
                const double before = std::floor(std::log1p(-variates_.Uniform() * found) / logMiss);
                const std::uint64_t missed = std::min(static_cast<std::uint64_t>(before), units_ - 1);
                sample.Frequencies.push_back(1 + variates_.Binomial(units_ - 1 - missed, c.Chance));
            }
        }
        return SummarizeIncidence(sample);
    }

private:
    std::vector<IncidenceChance> chances_;
    std::uint64_t units_;
    Variates variates_;
};

struct BootstrapValue {
    unsigned Order = 1;
    double Units = 0.0;
};

// The SD of each value over the samples; empty with fewer than two samples.
std::vector<std::optional<double>> BootstrapSds(const IncidenceSummary& summary,
                                                const std::vector<BootstrapValue>& values,
                                                const IncidenceHillOptions& options)
{
    std::vector<std::optional<double>> sd(values.size());
    if (options.BootstrapSamples < 2 || summary.Incidences == 0 || values.empty())
        return sd;
    IncidenceSampler sampler(summary, options.Seed);
    RunningSpread spread(values.size());
    for (std::uint32_t b = 0; b < options.BootstrapSamples; ++b) {
        const IncidenceHillProfile sample(sampler.Next());
        for (std::size_t i = 0; i < values.size(); ++i)
            spread.Add(i, sample.AtFraction(values[i].Order, values[i].Units), b + 1);
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        sd[i] = spread.Sd(i, options.BootstrapSamples);
    return sd;
}

void CheckOrders(const IncidenceHillOptions& options)
{
    for (const unsigned order : options.Orders)
        if (order > MaxHillOrder)
            throw AnalysisError("the order " + std::to_string(order) + " is not 0, 1 or 2");
}

void SetBand(HillRow& row, const std::optional<double>& se, double z)
{
    if (!se)
        return;
    row.Se = *se;
    const Band band = NormalBand(*row.Diversity, *se, z);
    row.Lower = band.Lower;
    row.Upper = band.Upper;
}

} // namespace

std::vector<HillRow> IncidenceHillCurve(const IncidenceData& data, std::span<const std::uint64_t> points,
                                        const IncidenceHillOptions& options, std::span<const UnitTypes> units)
{
    CheckOrders(options);
    const bool zero = std::find(options.Orders.begin(), options.Orders.end(), 0u) != options.Orders.end();
    // Without order 0 its curve is wanted for the coverage alone: no SE to
    // compute, no band to draw.
    const IncidenceCurveOptions exact = zero ? IncidenceCurveOptions{options.Kind, options.BootstrapSamples, options.Seed, options.Confidence}
                                             : IncidenceCurveOptions{Variance::Unconditional, 0, options.Seed, options.Confidence};
    const std::vector<CurveRow> curve = IncidenceCurve(data, points, exact, units);

    const IncidenceHillProfile profile(SummarizeIncidence(data));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (order > 0)
            for (const std::uint64_t t : points)
                wanted.push_back({order, static_cast<double>(t)});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    for (const unsigned order : options.Orders) {
        for (std::size_t p = 0; p < points.size(); ++p) {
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
                SetBand(row, sd[next++], BandZ(options.Confidence));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

std::vector<HillRow> IncidenceHillAtCoverage(const IncidenceData& data, std::span<const double> coverages,
                                             const IncidenceHillOptions& options)
{
    CheckOrders(options);
    const IncidenceHillProfile profile(SummarizeIncidence(data));
    const std::uint64_t t = data.Units;
    const auto maxExtra = static_cast<double>(t * MaxExtrapolationFactor);
    std::vector<std::optional<double>> units;
    for (const double level : coverages)
        units.push_back(profile.UnitsAtCoverage(level, maxExtra));
    std::vector<BootstrapValue> wanted;
    for (const unsigned order : options.Orders)
        if (order > 0)
            for (const std::optional<double>& at : units)
                if (at)
                    wanted.push_back({order, *at});
    const std::vector<std::optional<double>> sd = BootstrapSds(profile.Summary(), wanted, options);

    std::vector<HillRow> rows;
    std::size_t next = 0;
    const auto whole = static_cast<double>(t);
    for (const unsigned order : options.Orders) {
        for (std::size_t c = 0; c < coverages.size(); ++c) {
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
                if (order > 0)
                    SetBand(row, sd[next++], BandZ(options.Confidence));
            }
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace moskelt::analysis
