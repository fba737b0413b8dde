// The incidence modes of moskelt-curve (--incidence with --exact, --orders,
// --at-coverage, --at-size, --model units or --estimate): their records in the list of modes, the readers of
// their options and their rows on one assemblage of sampling units.
#pragma once

#include "cli/curve_modes.h"

#include <optional>
#include <string>

namespace moskelt::cli {

std::optional<std::string> readGroups(const std::string& value, ModeOptions& options);
std::optional<std::string> readFrequencyList(const std::string& value, ModeOptions& options);

extern const CurveMode IncidenceEstimate;
extern const CurveMode IncidenceSimulation;
extern const CurveMode IncidenceAtCoverage;
extern const CurveMode IncidenceAtSize;
extern const CurveMode IncidenceOrders;
extern const CurveMode IncidenceExact;

} // namespace moskelt::cli
