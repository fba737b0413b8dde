// The extrapolation formulas and their zero cases.
#include "analysis/extrapolation.h"

#include <cmath>

namespace moskelt::analysis {

namespace {

// log B, exact near B = 1: B = 1 - f1 / (n f0 + f1). -infinity when B = 0.
double LogUndetectedWeight(const ExtrapolationBasis& basis, double undetected) noexcept
{
    if (basis.Singletons == 0)
        return 0.0;
    const double f1 = static_cast<double>(basis.Singletons);
    return std::log1p(-f1 / (static_cast<double>(basis.Isolates) * undetected + f1));
}

} // namespace

ExtrapolationBasis ExtrapolationBasis::Of(const AbundanceSummary& summary) noexcept
{
    return ExtrapolationBasis{summary.Isolates, summary.TypesSeen, summary.TypesSeenTimes(1),
                              summary.TypesSeenTimes(2)};
}

double UndetectedTypes(const ExtrapolationBasis& basis) noexcept
{
    const double a = SmallSampleFactor(basis.Isolates);
    const double f1 = static_cast<double>(basis.Singletons);
    const double f2 = static_cast<double>(basis.Doubletons);
    if (basis.Doubletons == 0)
        return basis.Singletons == 0 ? 0.0 : a * f1 * (f1 - 1.0) / 2.0;
    return a * f1 * f1 / (2.0 * f2);
}

double UndetectedWeight(const ExtrapolationBasis& basis) noexcept
{
    if (basis.Singletons == 0)
        return 1.0;
    const double nf0 = static_cast<double>(basis.Isolates) * UndetectedTypes(basis);
    return nf0 / (nf0 + static_cast<double>(basis.Singletons));
}

double ObservedCoverage(const ExtrapolationBasis& basis) noexcept
{
    return ExtrapolatedCoverage(basis, 0);
}

double ExtrapolatedTypes(const ExtrapolationBasis& basis, std::uint64_t extra) noexcept
{
    return FractionalExtrapolatedTypes(basis, static_cast<double>(extra));
}

double ExtrapolatedCoverage(const ExtrapolationBasis& basis, std::uint64_t extra) noexcept
{
    return FractionalExtrapolatedCoverage(basis, static_cast<double>(extra));
}

double FractionalExtrapolatedTypes(const ExtrapolationBasis& basis, double extra) noexcept
{
    const double seen = static_cast<double>(basis.TypesSeen);
    const double undetected = UndetectedTypes(basis);
    if (undetected == 0.0 || extra == 0.0)
        return seen;
    // 1 - B^m*, exact when B^m* is near 1.
    return seen - undetected * std::expm1(extra * LogUndetectedWeight(basis, undetected));
}

double FractionalExtrapolatedCoverage(const ExtrapolationBasis& basis, double extra) noexcept
{
    if (basis.Isolates == 0 || basis.Singletons == 0)
        return 1.0;
    const double logWeight = LogUndetectedWeight(basis, UndetectedTypes(basis));
    const double share = static_cast<double>(basis.Singletons) / static_cast<double>(basis.Isolates);
    return 1.0 - share * std::exp((extra + 1.0) * logWeight);
}

double LogUndetectedWeight(const ExtrapolationBasis& basis) noexcept
{
    return LogUndetectedWeight(basis, UndetectedTypes(basis));
}

} // namespace moskelt::analysis
