// The bootstrap of the extrapolated sample-based curve.
#include "analysis/incidence_bootstrap.h"

#include "analysis/extrapolation.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moskelt::analysis {

namespace {

// Types that share one chance of being found in a unit, with what follows
// from it for T units: the chances of being found at all, exactly once
// among the found, and exactly twice among those found more than once.
struct Group {
    std::uint64_t Types = 0;
    double Found = 0.0;
    double OnceIfFound = 0.0;
    double TwiceIfMore = 0.0;
};

// (1 - p)^e, 1 for e = 0 whatever p is.
double Missing(double p, double e) noexcept
{
    // The e = 0 branch matters when p = 1: there log1p(-1) is minus infinity, and 0 times that
    // would give NaN instead of 1.
    return e == 0.0 ? 1.0 : std::exp(e * std::log1p(-p));
}

Group GroupOf(std::uint64_t types, double chance, double units)
{
    Group group;
    group.Types = types;
    // 1 - (1 - p)^T is computed through expm1 and log1p, so it stays accurate when p is tiny.
    group.Found = -std::expm1(units * std::log1p(-chance));
    // The binomial chances of exactly one and exactly two units out of T. For example, T = 2 and p
    // = 0.5 give Found 0.75, once 0.5, twice 0.25 and more 0.25, hence OnceIfFound 2/3 and
    // TwiceIfMore 1.
    const double once = units * chance * Missing(chance, units - 1.0);
    const double twice = units * (units - 1.0) / 2.0 * chance * chance * Missing(chance, units - 2.0);
    const double more = group.Found - once;
    // Both ratios are clamped against rounding. They are 0 when their denominator vanishes, as for
    // a chance of 0.
    group.OnceIfFound = group.Found > 0.0 ? std::clamp(once / group.Found, 0.0, 1.0) : 0.0;
    group.TwiceIfMore = more > 0.0 ? std::clamp(twice / more, 0.0, 1.0) : 0.0;
    return group;
}

} // namespace

std::vector<IncidenceChance> EstimatedIncidenceChances(const IncidenceSummary& summary)
{
    const AbundanceSummary asList = summary.AsAbundance();
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(asList);
    const double t = static_cast<double>(summary.Units);
    const double undetected = UndetectedTypes(basis);
    // The total chance that the unseen types share, (Q1/T) B.
    const double missing = static_cast<double>(basis.Singletons) / t * UndetectedWeight(basis);

    std::vector<double> unseenChance(summary.Classes.size());
    double weightSum = 0.0;
    for (std::size_t i = 0; i < summary.Classes.size(); ++i) {
        const double share = static_cast<double>(summary.Classes[i].Count) / t;
        unseenChance[i] = Missing(share, t);
        // weightSum is the denominator of w: the sum over classes of Q_k (k/T)(1 - k/T)^T.
        weightSum += static_cast<double>(summary.Classes[i].Types) * share * unseenChance[i];
    }
    // With no undetected types, w stays 0 and each seen class keeps the chance Y/T.
    const double w = undetected > 0.0 && weightSum > 0.0 ? missing / weightSum : 0.0;

    std::vector<IncidenceChance> chances;
    for (std::size_t i = 0; i < summary.Classes.size(); ++i) {
        const double share = static_cast<double>(summary.Classes[i].Count) / t;
        chances.push_back({summary.Classes[i].Types, share * (1.0 - w * unseenChance[i])});
    }
    if (undetected > 0.0) {
        // Capped at 2^62 so the cast to uint64 fits. Each of those types gets an equal share of
        // the missing chance.
        const double ceiling = std::min(std::ceil(undetected), 0x1.0p62);
        chances.push_back({static_cast<std::uint64_t>(ceiling), missing / ceiling});
    }
    return chances;
}

std::vector<double> BootstrapIncidenceSd(const IncidenceSummary& summary, std::span<const std::uint64_t> extras,
                                         std::uint32_t samples, std::uint64_t seed)
{
    // Every extra starts as NaN, which is what the caller sees when there is no bootstrap.
    std::vector<double> sd(extras.size(), std::numeric_limits<double>::quiet_NaN());
    if (samples < 2 || extras.empty())
        return sd;
    std::vector<Group> groups;
    for (const IncidenceChance& c : EstimatedIncidenceChances(summary))
        groups.push_back(GroupOf(c.Types, c.Chance, static_cast<double>(summary.Units)));
    Variates variates(seed);
    RunningSpread spread(extras.size());
    for (std::uint32_t b = 0; b < samples; ++b) {
        // Every sample keeps the real T and rebuilds its types seen, Q1 and Q2 from the draws.
        ExtrapolationBasis basis{summary.Units, 0, 0, 0};
        for (const Group& g : groups) {
            const std::uint64_t found = variates.Binomial(g.Types, g.Found);
            const std::uint64_t once = variates.Binomial(found, g.OnceIfFound);
            basis.TypesSeen += found;
            basis.Singletons += once;
            // The types found but not once were found at least twice, so Q2 is drawn among them.
            basis.Doubletons += variates.Binomial(found - once, g.TwiceIfMore);
        }
        for (std::size_t e = 0; e < extras.size(); ++e)
            spread.Add(e, ExtrapolatedTypes(basis, extras[e]), b + 1);
    }
    for (std::size_t e = 0; e < extras.size(); ++e)
        sd[e] = spread.Sd(e, samples);
    return sd;
}

} // namespace moskelt::analysis
