// Whole bootstrap samples of the estimated incidence assemblage (see
// incidence_bootstrap.h): the units each type is found in, for statistics
// that need more of a sample than its types seen, Q1 and Q2.
#pragma once

#include "analysis/incidence.h"
#include "analysis/incidence_bootstrap.h"
#include "analysis/random_variates.h"

#include <cstdint>
#include <vector>

namespace moskelt::analysis {

class IncidenceSampler {
public:
    // Samples of the summary's T units; draws from Variates seeded with `seed`.
    IncidenceSampler(const IncidenceSummary& summary, std::uint64_t seed);

    // The next sample, summarised. How many types of a chance are found at
    // all is one binomial draw; each found type then has its first unit
    // drawn by inverting the geometric law held to the T units (so that an
    // unseen group of very many types, each very rarely found, costs only the
    // types found) and the units after that first one as a binomial.
    IncidenceSummary Next();

private:
    std::vector<IncidenceChance> chances_;
    std::uint64_t units_;
    Variates variates_;
};

} // namespace moskelt::analysis
