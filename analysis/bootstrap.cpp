// The bootstrap of the extrapolated curve.
#include "analysis/bootstrap.h"

#include "analysis/extrapolation.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace moskelt::analysis {

namespace {

using Group = AssemblageGroup;

// What a sample shows: the types seen, once and twice.
struct Seen {
    std::uint64_t Types = 0;
    std::uint64_t Once = 0;
    std::uint64_t Twice = 0;

    void Add(std::uint64_t isolates, std::uint64_t types = 1)
    {
        if (isolates == 0)
            return;
        Types += types;
        Once += isolates == 1 ? types : 0;
        Twice += isolates == 2 ? types : 0;
    }
};

// With this many isolates per type or more, the chance that one of a group's
// types shows fewer than 3 is below 10^-24 per type.
constexpr std::uint64_t SureMean = 64;

// Spreads isolates over `types` equally likely types.
void Spread(std::uint64_t isolates, std::uint64_t types, Variates& variates, Seen& seen, StopPoll& poll)
{
    if (isolates == 0)
        return;
    if (isolates / SureMean >= types) {
        seen.Types += types;
        return;
    }
    if (isolates <= types) {
        // Isolate by isolate: each lands on a type with 1, 2, ... isolates
        // (holding[c] types hold c; u picks among them in that order), or on
        // one with none yet.
        std::vector<std::uint64_t> holding(3, 0);
        std::uint64_t touched = 0;
        for (std::uint64_t i = 0; i < isolates; ++i) {
            poll.Step();
            const std::uint64_t u = variates.Below(types);
            if (u >= touched) {
                ++holding[1];
                ++touched;
                continue;
            }
            std::uint64_t c = 1;
            std::uint64_t below = holding[1];
            while (u >= below)
                below += holding[++c];
            --holding[c];
            if (c + 1 == holding.size())
                holding.push_back(0);
            ++holding[c + 1];
        }
        for (std::uint64_t c = 1; c < holding.size(); ++c)
            seen.Add(c, holding[c]);
        return;
    }
    std::uint64_t left = isolates;
    for (std::uint64_t t = 0; t < types; ++t) {
        poll.Step();
        const std::uint64_t here =
            t + 1 == types ? left : variates.Binomial(left, 1.0 / static_cast<double>(types - t));
        left -= here;
        seen.Add(here);
    }
}

// Adds a sample of `isolates` drawn from the groups to seen.
Seen Sample(const std::vector<Group>& groups, std::uint64_t isolates, Variates& variates, StopPoll& poll, Seen seen)
{
    std::uint64_t left = isolates;
    for (std::size_t i = 0; i < groups.size() && left > 0; ++i) {
        const std::uint64_t taken = GroupIsolates(groups, i, left, variates);
        left -= taken;
        Spread(taken, groups[i].Types, variates, seen, poll);
    }
    return seen;
}

} // namespace

std::uint64_t GroupIsolates(const std::vector<AssemblageGroup>& groups, std::size_t group, std::uint64_t left,
                            Variates& variates)
{
    if (group + 1 == groups.size())
        return left;
    const AssemblageGroup& g = groups[group];
    const long double chance = static_cast<long double>(g.Types) * g.Chance / g.Rest;
    return variates.Binomial(left, static_cast<double>(std::min(chance, 1.0L)));
}

std::vector<AssemblageGroup> EstimatedAssemblage(const AbundanceSummary& summary)
{
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    const double n = static_cast<double>(summary.Isolates);
    const double undetected = UndetectedTypes(basis);
    const double missing = static_cast<double>(basis.Singletons) / n * UndetectedWeight(basis); // 1 - C_n

    // (1 - X/n)^n per class, and their weighted sum.
    std::vector<double> unseenChance(summary.Classes.size());
    double weightSum = 0.0;
    for (std::size_t i = 0; i < summary.Classes.size(); ++i) {
        const double share = static_cast<double>(summary.Classes[i].Count) / n;
        unseenChance[i] = std::exp(n * std::log1p(-share));
        weightSum += static_cast<double>(summary.Classes[i].Types) * share * unseenChance[i];
    }
    const double w = undetected > 0.0 && weightSum > 0.0 ? missing / weightSum : 0.0;

    std::vector<Group> groups;
    for (std::size_t i = 0; i < summary.Classes.size(); ++i) {
        const double share = static_cast<double>(summary.Classes[i].Count) / n;
        groups.push_back(Group{summary.Classes[i].Types, share * (1.0 - w * unseenChance[i])});
    }
    if (undetected > 0.0) {
        // So many unseen types can only come from absurd lists; their count is
        // kept within 64 bits, which leaves every draw as it would be.
        const double ceiling = std::min(std::ceil(undetected), 0x1.0p62);
        const auto unseen = static_cast<std::uint64_t>(ceiling);
        groups.push_back(Group{unseen, missing / ceiling});
    }
    std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.Chance < b.Chance; });
    long double rest = 0.0L;
    for (std::size_t i = groups.size(); i-- > 0;) {
        rest += static_cast<long double>(groups[i].Types) * groups[i].Chance;
        groups[i].Rest = rest;
    }
    return groups;
}

std::vector<double> BootstrapExtrapolationSd(const AbundanceSummary& summary, std::span<const std::uint64_t> extras,
                                             std::uint32_t samples, std::uint64_t seed)
{
    std::vector<double> sd(extras.size(), std::numeric_limits<double>::quiet_NaN());
    if (samples < 2 || summary.Isolates == 0 || extras.empty())
        return sd;
    const std::vector<Group> groups = EstimatedAssemblage(summary);
    Variates variates(seed);
    RunningSpread spread(extras.size());
    StopPoll poll;
    for (std::uint32_t b = 0; b < samples; ++b) {
        ThrowIfStopRequested();
        const Seen seen = Sample(groups, summary.Isolates, variates, poll, Seen{});
        const ExtrapolationBasis basis{summary.Isolates, seen.Types, seen.Once, seen.Twice};
        for (std::size_t e = 0; e < extras.size(); ++e)
            spread.Add(e, ExtrapolatedTypes(basis, extras[e]), b + 1);
    }
    for (std::size_t e = 0; e < extras.size(); ++e)
        sd[e] = spread.Sd(e, samples);
    return sd;
}

} // namespace moskelt::analysis
