// Drawing whole samples of the estimated incidence assemblage.
#include "analysis/incidence_sample.h"

#include "analysis/stop_request.h"

#include <algorithm>
#include <cmath>

namespace moskelt::analysis {

IncidenceSampler::IncidenceSampler(const IncidenceSummary& summary, std::uint64_t seed)
    : chances_(EstimatedIncidenceChances(summary)), units_(summary.Units), variates_(seed)
{
}

IncidenceSummary IncidenceSampler::Next()
{
    IncidenceData sample{units_, {}};
    const double t = static_cast<double>(units_);
    StopPoll poll;
    for (const IncidenceChance& c : chances_) {
        poll.Step();
        if (!(c.Chance < 1.0)) {
            sample.Frequencies.insert(sample.Frequencies.end(), c.Types, units_);
            continue;
        }
        const double logMiss = std::log1p(-c.Chance);
        const double found = -std::expm1(t * logMiss);
        const std::uint64_t types = variates_.Binomial(c.Types, found);
        for (std::uint64_t i = 0; i < types; ++i) {
            poll.Step();
            const double before = std::floor(std::log1p(-variates_.Uniform() * found) / logMiss);
            const std::uint64_t missed = std::min(static_cast<std::uint64_t>(before), units_ - 1);
            sample.Frequencies.push_back(1 + variates_.Binomial(units_ - 1 - missed, c.Chance));
        }
    }
    return SummarizeIncidence(sample);
}

} // namespace moskelt::analysis
