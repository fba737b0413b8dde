// Incidence data: in how many of T sampling units (plots, traps, cores) each
// type was found, as a table's samples or a frequency list give it.
#pragma once

#include "analysis/abundance.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

// The types found in one sampling unit, as places in the table's type order
// (below the table's type count), each at most once: a table sample's types
// with a count above 0.
using UnitTypes = std::span<const std::uint32_t>;

struct IncidenceData {
    std::uint64_t Units = 0;                // T
    std::vector<std::uint64_t> Frequencies; // Y_i: the units type i was found in, per type; zeros allowed
};

// Y_i of each of typeCount types over the units. Memory O(types), one pass
// over the units' types. Raises AnalysisError for a type past typeCount.
IncidenceData CountIncidence(std::span<const UnitTypes> units, std::size_t typeCount);

// What the formulas need of incidence data. Classes[k].Count is a number of
// units k, Classes[k].Types the types found in exactly k units (Q_k).
struct IncidenceSummary {
    std::uint64_t Units = 0;             // T
    std::uint64_t Incidences = 0;        // U = sum Y_i
    std::uint64_t TypesSeen = 0;         // S_obs, the types with Y_i > 0
    std::vector<FrequencyClass> Classes; // by ascending number of units, none of 0

    // Q_k: the types found in exactly k units.
    std::uint64_t TypesInUnits(std::uint64_t units) const noexcept;

    // The same numbers as an abundance summary with T in place of the
    // isolates and Y_i in place of the counts: the sample-based curve is the
    // classical curve of that list (Colwell et al. 2012), and so are the
    // extrapolated types (Chao et al. 2014).
    AbundanceSummary AsAbundance() const;
};

// Raises AnalysisError when there are no units, a frequency is above T, or
// U is above MaxIsolates. Costs a sort of the frequencies.
IncidenceSummary SummarizeIncidence(const IncidenceData& data);

} // namespace moskelt::analysis
