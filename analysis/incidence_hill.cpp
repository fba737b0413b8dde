// The incidence Hill numbers of one assemblage, summed over its distinct frequencies.
#include "analysis/incidence_hill.h"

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
    : summary_(std::move(summary)), list_(summary_.AsAbundance())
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
        entropyBeforeT_ = Interpolated(summary_.Units - 1);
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
    CheckOrder(order);
    if (units == 0 || summary_.Incidences == 0)
        return 0.0;
    if (units == summary_.Units)
        return Observed(order);
    if (order == 0)
        return *list_.At(0, static_cast<double>(units));
    if (order == 2)
        return Simpson(static_cast<double>(units));
    return units < summary_.Units ? Interpolated(units) : Extrapolated(units - summary_.Units);
}

double IncidenceHillProfile::Interpolated(std::uint64_t units) const
{
    const double expected = static_cast<double>(units) * static_cast<double>(summary_.Incidences) /
                            static_cast<double>(summary_.Units); // U_t
    long double sum = 0.0L;
    for (const FrequencyClass& c : summary_.Classes)
        sum += static_cast<long double>(c.Types) * ExpectedCountLogCount(summary_.Units, c.Count, units);
    return std::exp(std::log(expected) - static_cast<double>(sum) / expected);
}

double IncidenceHillProfile::Extrapolated(std::uint64_t extra) const
{
    const double observed = Observed(1);
    if (summary_.Units == 1)
        return observed;
    return ExtrapolatedShannon(observed, entropyBeforeT_, entropyAsymptote_, static_cast<double>(extra));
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
