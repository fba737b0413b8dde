// Summarising counts into frequency classes.
#include "analysis/abundance.h"

#include "analysis/stop_request.h"

#include <algorithm>
#include <string>

namespace moskelt::analysis {

// Classes is sorted by ascending Count and holds no two classes of the same Count, because
// Summarize builds it that way, so a binary search finds the one class that can match.
std::uint64_t AbundanceSummary::TypesSeenTimes(std::uint64_t count) const noexcept
{
    // lower_bound returns the first class whose Count is at least count. With classes {1: 5 types}
    // and {3: 2 types}, a count of 2 lands on the class of Count 3, which does not match, so the
    // result is 0.
    const auto place = std::lower_bound(Classes.begin(), Classes.end(), count,
                                        [](const FrequencyClass& c, std::uint64_t k) { return c.Count < k; });
    return place != Classes.end() && place->Count == count ? place->Types : 0;
}

namespace {

// std::sort in blocks, then the blocks merged, with a stop check between the
// steps: one sort of 10^7 counts would not heed a stop for about a second.
void SortHeedingStops(std::vector<std::uint64_t>& values)
{
    // Each block holds 2^18 counts, and a stop is checked before each block is sorted.
    constexpr std::size_t Block = std::size_t{1} << 18;
    const auto at = [&values](std::size_t place) {
        // Positions past the end are clamped to end(), so the last partial block and any merge
        // range that overruns stop at the last value.
        return values.begin() + static_cast<std::ptrdiff_t>(std::min(place, values.size()));
    };
    for (std::size_t start = 0; start < values.size(); start += Block) {
        ThrowIfStopRequested();
        std::sort(at(start), at(start + Block));
    }
    for (std::size_t width = Block; width < values.size(); width *= 2) {
        // The condition start + width < size keeps the right run non-empty. With 600,000 values,
        // width 262,144 merges the first two blocks and leaves the third alone. Width 524,288 then
        // merges [0, 524,288) with the remaining 75,712 values.
        for (std::size_t start = 0; start + width < values.size(); start += 2 * width) {
            ThrowIfStopRequested();
            std::inplace_merge(at(start), at(start + width), at(start + 2 * width));
        }
    }
}

} // namespace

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
        // The limit is tested by subtraction, so the check cannot overflow, and Isolates never
        // exceeds MaxIsolates.
        if (count > MaxIsolates - summary.Isolates)
            throw AnalysisError("the isolates add up to more than " + std::to_string(MaxIsolates));
        summary.Isolates += count;
        seen.push_back(count);
    }
    SortHeedingStops(seen);
    summary.TypesSeen = seen.size();
    for (const std::uint64_t count : seen) {
        poll.Step();
        // Sorting puts equal counts next to each other, so each run of equal counts becomes one
        // class in ascending order. The counts 3, 1, 1 sort to 1, 1, 3 and give the classes {1, 2}
        // and {3, 1}.
        if (summary.Classes.empty() || summary.Classes.back().Count != count)
            summary.Classes.push_back(FrequencyClass{count, 0});
        ++summary.Classes.back().Types;
    }
    return summary;
}

double SmallSampleFactor(std::uint64_t isolates) noexcept
{
    // Without this test, isolates - 1 would wrap around for 0.
    if (isolates == 0)
        return 0.0;
    return static_cast<double>(isolates - 1) / static_cast<double>(isolates);
}

} // namespace moskelt::analysis
