// The shared refusals of the unit orders.
#include "analysis/unit_checks.h"

#include <string>

namespace moskelt::analysis {

void CheckUnitPoints(std::span<const std::uint64_t> points, std::uint64_t units)
{
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i] == 0 || points[i] > units || (i > 0 && points[i] <= points[i - 1]))
            throw AnalysisError("the units to report must rise from 1 to the data's " + std::to_string(units)
                                + " units; " + std::to_string(points[i]) + " does not");
}

void CheckUnitTypes(std::span<const UnitTypes> units, std::size_t typeCount)
{
    for (const UnitTypes unit : units)
        for (const std::uint32_t type : unit)
            if (type >= typeCount)
                throw AnalysisError("a unit names type " + std::to_string(type) + " of only "
                                    + std::to_string(typeCount));
}

} // namespace moskelt::analysis
