// The incidence estimators as units accumulate: each estimator's mean and
// SD after t units over seeded random orders of the units, as vegan's
// poolaccum gives them (its S, chao, jack1 and jack2 are observed, chao2,
// jack1 and jack2 here).
#pragma once

#include "analysis/incidence.h"
#include "analysis/incidence_estimators.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct AccumulationOptions {
    std::uint32_t Permutations = 100; // random orders of the units, at least 1
    // The state engine/'s SeededGenerator starts from, once for all orders:
    // the orders are SimulateUnits' with the same seed.
    std::uint32_t Seed = 0;
};

struct AccumulationRow {
    std::uint64_t Units = 0; // t
    IncidenceEstimator Estimator = IncidenceEstimator::Observed;
    // Over the orders where the estimator is defined after t units (ICE is
    // not always): the mean, and the SD with n - 1 in the denominator (empty
    // with fewer than two such orders).
    std::optional<double> Mean;
    std::optional<double> Sd;
};

// For each point t (ascending, each from 1 to T), one row per estimator in
// IncidenceEstimator's order, each computed as EstimateIncidenceRichness
// computes it for the first t units of an order. Orders are drawn as
// SimulateUnits draws them (Fisher-Yates from the back). Time O(the units'
// types + points x T) per order, memory O(types + units + points); each order
// heeds the stop check. Raises AnalysisError as SimulateUnits does for no
// units, points out of order or range, no permutations, more than 2^32 - 1
// units or a type past typeCount.
std::vector<AccumulationRow> AccumulateEstimators(std::span<const UnitTypes> units, std::size_t typeCount,
                                                  std::span<const std::uint64_t> points,
                                                  const AccumulationOptions& options);

} // namespace moskelt::analysis
