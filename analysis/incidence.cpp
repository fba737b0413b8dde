// Incidence counts from the units and their summary.
#include "analysis/incidence.h"

#include <algorithm>
#include <string>

namespace moskelt::analysis {

// Counts Y_i in one pass: each type a unit names adds one to that type's frequency. A unit is
// expected to name a type at most once, because a repeat would be counted twice.
IncidenceData CountIncidence(std::span<const UnitTypes> units, std::size_t typeCount)
{
    IncidenceData data;
    data.Units = units.size();
    data.Frequencies.assign(typeCount, 0);
    for (const UnitTypes unit : units) {
        for (const std::uint32_t type : unit) {
            // Types index Frequencies directly, so an index at or past typeCount is refused before
            // anything is incremented.
            if (type >= typeCount)
                throw AnalysisError("a unit names type " + std::to_string(type) + " of only "
                                    + std::to_string(typeCount));
            ++data.Frequencies[type];
        }
    }
    return data;
}

std::uint64_t IncidenceSummary::TypesInUnits(std::uint64_t units) const noexcept
{
    // Classes are sorted by ascending Count, so a binary search finds the class. A count that no
    // class has gives 0, and so does 0 itself, because no class of 0 is ever built.
    const auto found = std::lower_bound(Classes.begin(), Classes.end(), units,
                                        [](const FrequencyClass& c, std::uint64_t k) { return c.Count < k; });
    return found != Classes.end() && found->Count == units ? found->Types : 0;
}

AbundanceSummary IncidenceSummary::AsAbundance() const
{
    return AbundanceSummary{Units, TypesSeen, Classes};
}

IncidenceSummary SummarizeIncidence(const IncidenceData& data)
{
    if (data.Units == 0)
        throw AnalysisError("there are no sampling units");
    if (data.Units > MaxIsolates)
        throw AnalysisError("there are more than " + std::to_string(MaxIsolates) + " sampling units");
    IncidenceSummary summary;
    summary.Units = data.Units;
    std::vector<std::uint64_t> seen;
    for (const std::uint64_t y : data.Frequencies) {
        if (y > data.Units)
            throw AnalysisError("a type is found in " + std::to_string(y) + " units of only "
                                + std::to_string(data.Units));
        // Types found in no unit become neither a class nor part of S_obs or U.
        if (y == 0)
            continue;
        // Written as a subtraction because Incidences never exceeds MaxIsolates, so the right side
        // cannot wrap. The running sum therefore never passes the limit.
        if (y > MaxIsolates - summary.Incidences)
            throw AnalysisError("the incidences add up to more than " + std::to_string(MaxIsolates));
        summary.Incidences += y;
        seen.push_back(y);
    }
    summary.TypesSeen = seen.size();
    std::sort(seen.begin(), seen.end());
    // Equal frequencies lie next to each other after the sort, so one pass groups them. For
    // example, frequencies {3, 1, 3, 0} give seen {1, 3, 3} and the classes (1: 1 type) and (3: 2
    // types).
    for (const std::uint64_t y : seen) {
        if (summary.Classes.empty() || summary.Classes.back().Count != y)
            summary.Classes.push_back(FrequencyClass{y, 0});
        ++summary.Classes.back().Types;
    }
    return summary;
}

} // namespace moskelt::analysis
