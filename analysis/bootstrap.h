// The band of the extrapolated curve: iNEXT's bootstrap (Chao et al. 2014).
#pragma once

#include "analysis/abundance.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

// Types of one chance in the estimated assemblage (described below).
struct AssemblageGroup {
    std::uint64_t Types = 0;
    double Chance = 0.0;     // of one type
    long double Rest = 0.0L; // the chance of this group and all after it
};

// The estimated assemblage, by ascending chance.
std::vector<AssemblageGroup> EstimatedAssemblage(const AbundanceSummary& summary);

class Variates;

// The isolates of a sample that fall in group `group`, given that `left` are
// left after the earlier groups: a binomial draw, or all that are left for the last group.
std::uint64_t GroupIsolates(const std::vector<AssemblageGroup>& groups, std::size_t group, std::uint64_t left,
                            Variates& variates);

// The SD of S(n + m*) (see extrapolation.h) over `samples` bootstrap samples,
// one value per extra, in the order given; NaN for every extra when samples < 2.
//
// The assemblage is estimated first: a seen type of X isolates gets the
// chance (X/n)(1 - w (1 - X/n)^n), with w = (f1/n) B / sum_i (X_i/n)(1 - X_i/n)^n
// (0 when f0 = 0), and ceil(f0) unseen types share the chance (f1/n) B
// equally. Each bootstrap sample takes n isolates from it (multinomially) and
// its S(n + m*) is computed from its own types seen, singletons and doubletons.
//
// Only those three numbers of a sample matter, so types of equal chance are
// drawn together: the group's isolates by a binomial given what the earlier
// groups took, then spread over its types one isolate (when the group has no
// more isolates than types) or one type (otherwise) at a time. A group whose
// isolates are at least 64 times its types has every type seen 3 times or
// more: it is counted so without drawing (the chance of anything else is
// below 10^-24 per type). A sample thus costs about O(types seen + f1) at the
// worst, never O(n).
// Draws come from Variates seeded with `seed`.
std::vector<double> BootstrapExtrapolationSd(const AbundanceSummary& summary, std::span<const std::uint64_t> extras,
                                             std::uint32_t samples, std::uint64_t seed);

} // namespace moskelt::analysis
