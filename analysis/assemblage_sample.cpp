// Drawing whole samples of the estimated assemblage.
#include "analysis/assemblage_sample.h"

#include <algorithm>

namespace moskelt::analysis {

// The assemblage is estimated only for a non-empty list, since EstimatedAssemblage divides by n.
// With no groups, Next returns an empty summary.
AssemblageSampler::AssemblageSampler(const AbundanceSummary& summary, std::uint64_t seed)
    : groups_(summary.Isolates > 0 ? EstimatedAssemblage(summary) : std::vector<AssemblageGroup>{}),
      isolates_(summary.Isolates),
      variates_(seed)
{
}

AbundanceSummary AssemblageSampler::Next()
{
    std::vector<std::uint64_t> counts;
    std::uint64_t left = isolates_;
    // GroupIsolates gives the last group everything left, so left reaches 0 by the end and the
    // loop may stop earlier.
    for (std::size_t i = 0; i < groups_.size() && left > 0; ++i) {
        const AssemblageGroup& g = groups_[i];
        const std::uint64_t taken = GroupIsolates(groups_, i, left, variates_);
        left -= taken;
        if (taken == 0)
            continue;
        if (taken <= g.Types) {
            // byCount[c] types hold c + 1 isolates so far; an isolate lands on
            // one of them, or on a type without any yet.
            std::vector<std::uint64_t> byCount;
            for (std::uint64_t j = 0; j < taken; ++j) {
                // The first values of u stand for the types already holding isolates, taken by
                // ascending count; the remaining values stand for untouched types.
                std::uint64_t u = variates_.Below(g.Types);
                std::size_t c = 0;
                // With 10 types and byCount {2, 1}, u = 2 passes the two types holding 1 isolate
                // and hits the type holding 2, which then holds 3. With u = 5, u runs past all
                // three touched types and a new type is started.
                for (; c < byCount.size() && u >= byCount[c]; ++c)
                    u -= byCount[c];
                if (c == byCount.size()) {
                    if (byCount.empty())
                        byCount.push_back(0);
                    ++byCount[0];
                    continue;
                }
                --byCount[c];
                if (c + 1 == byCount.size())
                    byCount.push_back(0);
                ++byCount[c + 1];
            }
            for (std::size_t c = 0; c < byCount.size(); ++c)
                counts.insert(counts.end(), byCount[c], c + 1);
            continue;
        }
        std::uint64_t rest = taken;
        for (std::uint64_t t = 0; t < g.Types && rest > 0; ++t) {
            // Type t takes a binomial share of the rest with chance 1 / (types left), which makes
            // the split multinomial with equal chances. Any zero counts pushed here are dropped by
            // Summarize.
            const std::uint64_t here =
                t + 1 == g.Types ? rest : variates_.Binomial(rest, 1.0 / static_cast<double>(g.Types - t));
            rest -= here;
            counts.push_back(here);
        }
    }
    return Summarize(counts);
}

} // namespace moskelt::analysis
