// Whole bootstrap samples of the estimated assemblage (see bootstrap.h): the
// count of every type a sample shows, for statistics that need more of a
// sample than its types seen, singletons and doubletons.
#pragma once

#include "analysis/abundance.h"
#include "analysis/bootstrap.h"
#include "analysis/random_variates.h"

#include <cstdint>
#include <vector>

namespace moskelt::analysis {

class AssemblageSampler {
public:
    // Samples of the list's n isolates; draws from Variates seeded with `seed`.
    AssemblageSampler(const AbundanceSummary& summary, std::uint64_t seed);

    // The next sample, summarised. Each group's isolates are drawn by a
    // binomial given what the earlier groups took, then spread over its
    // types one isolate at a time when they are fewer than the types (so an
    // unseen group of many types costs its isolates, not its types), else
    // type by type. A sample costs O(types seen + f0 + sample's types).
    AbundanceSummary Next();

private:
    std::vector<AssemblageGroup> groups_;
    std::uint64_t isolates_;
    Variates variates_;
};

} // namespace moskelt::analysis
