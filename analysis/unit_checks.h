// The refusals shared by the computations that take the units in random
// orders: the points to report and the types the units name.
#pragma once

#include "analysis/incidence.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace moskelt::analysis {

// Raises AnalysisError unless the points rise from 1 to `units`.
void CheckUnitPoints(std::span<const std::uint64_t> points, std::uint64_t units);

// Raises AnalysisError for a type at typeCount or past it.
void CheckUnitTypes(std::span<const UnitTypes> units, std::size_t typeCount);

} // namespace moskelt::analysis
