// Summarising counts into frequency classes.
#include "analysis/abundance.h"

#include "analysis/stop_request.h"

#include <algorithm>
#include <string>

namespace moskelt::analysis {

std::uint64_t AbundanceSummary::TypesSeenTimes(std::uint64_t count) const noexcept
{
    const auto place = std::lower_bound(Classes.begin(), Classes.end(), count,
                                        [](const FrequencyClass& c, std::uint64_t k) { return c.Count < k; });
    return place != Classes.end() && place->Count == count ? place->Types : 0;
}

AbundanceSummary Summarize(std::span<const std::uint64_t> counts)
{
    std::vector<std::uint64_t> seen;
    seen.reserve(counts.size());
    AbundanceSummary summary;
    StopPoll poll;
    for (const std::uint64_t count : counts) {
        poll.Step();
        if (count == 0)
            continue;
        if (count > MaxIsolates - summary.Isolates)
            throw AnalysisError("the isolates add up to more than " + std::to_string(MaxIsolates));
        summary.Isolates += count;
        seen.push_back(count);
    }
    std::sort(seen.begin(), seen.end());
    summary.TypesSeen = seen.size();
    for (const std::uint64_t count : seen) {
        poll.Step();
        if (summary.Classes.empty() || summary.Classes.back().Count != count)
            summary.Classes.push_back(FrequencyClass{count, 0});
        ++summary.Classes.back().Types;
    }
    return summary;
}

double SmallSampleFactor(std::uint64_t isolates) noexcept
{
    if (isolates == 0)
        return 0.0;
    return static_cast<double>(isolates - 1) / static_cast<double>(isolates);
}

} // namespace moskelt::analysis
