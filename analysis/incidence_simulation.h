// The sample-based curve by simulation: the sampling units taken in a seeded
// random order, R times (vegan's specaccum(method = "random")), with the
// spread of the types found after each number of units.
#pragma once

#include "analysis/curve_row.h"
#include "analysis/incidence.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct UnitSimulationOptions {
    std::uint32_t Repetitions = 1;
    // The state engine/'s SeededGenerator starts from, once for all repetitions.
    std::uint32_t Seed = 0;
};

// One row per point (ascending, each from 1 to T; T gives the observed row),
// with the statistics SimulateCurve gives (mean, Se = SD / sqrt(R), Sd, Min,
// Max, the 2.5% and 97.5% quantiles). Each repetition starts from the units
// in the order given; for i from T - 1 down to 0 it takes j = NextBelow(i + 1)
// and the unit at j comes next, its place taken by the unit at i (Fisher-Yates
// from the back). Memory O(types + units + points x R); time O(the units'
// types) per repetition. Raises AnalysisError for no units, points out of
// order or range, no repetitions, more than MaxSimulationValues values, more
// than 2^32 - 1 units or a type past typeCount.
std::vector<CurveRow> SimulateUnits(std::span<const UnitTypes> units, std::size_t typeCount,
                                    std::span<const std::uint64_t> points, const UnitSimulationOptions& options);

} // namespace moskelt::analysis
