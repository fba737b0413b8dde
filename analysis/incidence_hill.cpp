// The incidence Hill numbers of one assemblage, summed over its distinct frequencies.
#include "analysis/incidence_hill.h"

#include "analysis/extrapolation.h"
#include "analysis/incidence_curve.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace moskelt::analysis {

namespace {

void CheckOrder(unsigned order)
{
    if (order > MaxHillOrder)
        throw AnalysisError("the order " + std::to_string(order) + " is not 0, 1 or 2");
}

} // namespace

IncidenceHillProfile::IncidenceHillProfile(IncidenceSummary summary)
    : summary_(std::move(summary)), list_(summary_.AsAbundance()), curve_(summary_.AsAbundance())
{
    for (const FrequencyClass& c : summary_.Classes) {
        const double k = static_cast<double>(c.Count);
        const double q = static_cast<double>(c.Types);
        logYLogY_ += q * k * std::log(k);
        pairs_ += q * k * (k - 1.0);
    }
    // What every extrapolated value of order 1 needs.
    if (summary_.Units > 1 && summary_.Incidences > 0) {
        entropyAsymptote_ = *Asymptotic(1);
        entropyBeforeT_ = Shannon(summary_.Units - 1);
    }
}

double IncidenceHillProfile::Observed(unsigned order) const
{
    CheckOrder(order);
    if (summary_.Incidences == 0)
        return 0.0;
    const double u = static_cast<double>(summary_.Incidences);
    if (order == 0)
        return static_cast<double>(summary_.TypesSeen);
    if (order == 1)
        return std::exp(std::log(u) - logYLogY_ / u);
    return u * u / (pairs_ + u); // sum Y^2 = sum Y (Y - 1) + U
}

std::optional<double> IncidenceHillProfile::Asymptotic(unsigned order) const
{
    CheckOrder(order);
    if (summary_.Incidences == 0)
        return 0.0;
    if (order == 0)
        return list_.Asymptotic(0);
    const double t = static_cast<double>(summary_.Units);
    const double u = static_cast<double>(summary_.Incidences);
    if (order == 2) {
        if (pairs_ == 0.0)
            return std::nullopt;
        return (1.0 - 1.0 / t) * u * u / pairs_;
    }
    const double bracket = std::log(*list_.Asymptotic(1));
    return std::exp(t / u * bracket + std::log(u / t));
}

double IncidenceHillProfile::At(unsigned order, std::uint64_t units) const
{
    return AtFraction(order, static_cast<double>(units));
}

double IncidenceHillProfile::AtFraction(unsigned order, double units) const
{
    CheckOrder(order);
    if (!(units >= 1.0) || summary_.Incidences == 0)
        return 0.0;
    const double t = static_cast<double>(summary_.Units);
    if (units == t)
        return Observed(order);
    if (units > t) {
        if (order == 0)
            return *list_.At(0, units);
        // Each order at most the one below it, as for the abundance curve.
        const double below = AtFraction(order - 1, units);
        if (order == 2)
            return std::min(Simpson(units), below);
        const double observed = Observed(1);
        if (summary_.Units == 1)
            return std::min(observed, below);
        return std::min(ExtrapolatedShannon(observed, entropyBeforeT_, entropyAsymptote_, units - t), below);
    }
    return BetweenWholeSizes(units, [&](std::uint64_t t) { return Interpolated(order, t); });
}

double IncidenceHillProfile::CoverageAt(double units) const
{
    if (summary_.Incidences == 0)
        return 1.0;
    const std::uint64_t t = summary_.Units;
    if (units >= static_cast<double>(t)) {
        // (Q1/U) B^(t* + 1) uncovered, formed as the sample-based curve forms it.
        const double weight = UndetectedWeight(ExtrapolationBasis::Of(curve_.Summary()));
        const double missing = curve_.At(t, Variance::Unconditional).Missing;
        return IncidenceCoverage(summary_, missing * std::pow(weight, units - static_cast<double>(t)));
    }
    if (!(units > 0.0))
        return 0.0;
    return BetweenWholeSizes(units, [&](std::uint64_t t) {
        return IncidenceCoverage(summary_, curve_.At(t, Variance::Unconditional).Missing);
    });
}

std::optional<double> IncidenceHillProfile::UnitsAtCoverage(double coverage, double maxExtra) const
{
    if (summary_.Incidences == 0 || !(coverage > 0.0 && coverage < 1.0))
        return std::nullopt;
    const double t = static_cast<double>(summary_.Units);
    const double observed = CoverageAt(t);
    if (coverage == observed)
        return t;
    if (coverage > observed) {
        // 1 - (Q1/U) B^(t* + 1) = C; observed < 1 means Q1 > 0 and 0 < B < 1.
        const ExtrapolationBasis basis = ExtrapolationBasis::Of(list_.Summary());
        const double share = static_cast<double>(basis.Singletons) / static_cast<double>(summary_.Incidences);
        const double extra = (std::log1p(-coverage) - std::log(share)) / LogUndetectedWeight(basis) - 1.0;
        if (!(extra <= maxExtra))
            return NearCoverageLimit(coverage, CoverageAt(t + maxExtra)) ? std::optional<double>(t + maxExtra)
                                                                         : std::nullopt;
        return t + std::max(extra, 0.0);
    }
    if (CoverageAt(1.0) > coverage)
        return NearCoverageLimit(coverage, CoverageAt(1.0)) ? std::optional<double>(1.0) : std::nullopt;
    // The largest whole t below T whose coverage is at most the level.
    std::uint64_t low = 1;
    std::uint64_t high = summary_.Units; // its coverage is above the level
    while (high - low > 1) {
        const std::uint64_t middle = low + (high - low) / 2;
        (CoverageAt(static_cast<double>(middle)) <= coverage ? low : high) = middle;
    }
    const double from = CoverageAt(static_cast<double>(low));
    const double to = CoverageAt(static_cast<double>(high));
    const double fraction = to > from ? (coverage - from) / (to - from) : 0.0;
    return static_cast<double>(low) + fraction;
}

double IncidenceHillProfile::Interpolated(unsigned order, std::uint64_t units) const
{
    if (units == summary_.Units)
        return Observed(order);
    if (order == 0)
        return *list_.At(0, static_cast<double>(units));
    if (order == 2)
        return Simpson(static_cast<double>(units));
    return Shannon(units);
}

double IncidenceHillProfile::Shannon(std::uint64_t units) const
{
    const double expected = static_cast<double>(units) * static_cast<double>(summary_.Incidences)
                            / static_cast<double>(summary_.Units); // U_t
    long double sum = 0.0L;
    for (const FrequencyClass& c : summary_.Classes)
        sum += static_cast<long double>(c.Types) * ExpectedCountLogCount(summary_.Units, c.Count, units);
    return std::exp(std::log(expected) - static_cast<double>(sum) / expected);
}

double IncidenceHillProfile::Simpson(double units) const
{
    const double t = static_cast<double>(summary_.Units);
    const double u = static_cast<double>(summary_.Incidences);
    const double expected = units * u / t;
    // Without a type found twice the pair term is 0, which also spares 0/0 with one unit.
    const double pairTerm = pairs_ == 0.0 ? 0.0 : (units - 1.0) / units * t / (t - 1.0) * pairs_ / (u * u);
    return 1.0 / (1.0 / expected + pairTerm);
}

} // namespace moskelt::analysis
