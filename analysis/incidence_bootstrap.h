// The band of the extrapolated sample-based curve: the bootstrap of Chao et
// al. (2014) for incidence data.
#pragma once

#include "analysis/incidence.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

// Types that share one chance of being found in a unit.
struct IncidenceChance {
    std::uint64_t Types = 0;
    double Chance = 0.0;
};

// The assemblage the bootstrap draws from (see below): one entry per
// frequency class of the seen types, in their order, then the unseen types
// when Q0 > 0. The bootstrap of the Hill numbers draws from it too.
std::vector<IncidenceChance> EstimatedIncidenceChances(const IncidenceSummary& summary);

// The SD of S(T + t*) over `samples` bootstrap samples, one value per extra
// in the order given; NaN for every extra when samples < 2.
//
// The assemblage is estimated first: a seen type found in Y units is found
// in a unit with the chance (Y/T)(1 - w (1 - Y/T)^T), w = (Q1/T) B /
// sum_i (Y_i/T)(1 - Y_i/T)^T (0 when Q0 = 0), and ceil(Q0) unseen types share
// the chance (Q1/T) B equally (B and Q0 as in extrapolation.h with T for n).
// Each bootstrap sample finds each type in a Binomial(T, chance) number of
// units, independently, and its S(T + t*) is computed from its own types
// seen, Q1 and Q2. Only those three numbers matter, so the types of one
// chance are split into seen, once and twice by three binomial draws: a
// sample costs O(distinct frequencies), never O(types) or O(T).
std::vector<double> BootstrapIncidenceSd(const IncidenceSummary& summary, std::span<const std::uint64_t> extras,
                                         std::uint32_t samples, std::uint64_t seed);

} // namespace moskelt::analysis
