// The incidence Hill numbers of order 0, 1 and 2 as rows: the curve of each
// order over t units, with the coverage there and a band, and the values at
// given coverages, for the command line.
#pragma once

#include "analysis/hill_curve.h"
#include "analysis/incidence.h"
#include "analysis/incidence_curve.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct IncidenceHillOptions {
    std::vector<unsigned> Orders{0};                          // each 0, 1 or 2, in the order the rows come
    Variance Kind = Variance::Unconditional;                  // order 0 up to T
    std::uint32_t BootstrapSamples = DefaultBootstrapSamples; // below 2: no bands of orders 1 and 2
    std::uint64_t Seed = 0;
    double Confidence = DefaultConfidence; // of the bands (normal_band.h)
};

// Order by order, one row per point t (units) in the order given; HillRow::M
// holds t. Order 0's rows are IncidenceCurve's (its types, band and
// coverage); every order's coverage at t is theirs. Orders 1 and 2 take
// IncidenceHillProfile::At, and as `Se` the SD of that value at the same t
// over the bootstrap samples: each draws every type's units as
// Binomial(T, chance) from the assemblage the sample-based curve's band
// estimates (EstimatedIncidenceChances), the types of the estimated unseen
// included, at a cost of O(the types found) per sample. `units` is needed
// for order 0's conditional variance only. Raises AnalysisError for an order
// past 2 and for what IncidenceCurve refuses.
std::vector<HillRow> IncidenceHillCurve(const IncidenceData& data, std::span<const std::uint64_t> points,
                                        const IncidenceHillOptions& options = {},
                                        std::span<const UnitTypes> units = {});

// Order by order, one row per coverage level in the order given: the
// diversity at the t whose coverage is the level
// (IncidenceHillProfile::UnitsAtCoverage, up to T * MaxExtrapolationFactor
// past T), orders 1 and 2 with the bootstrap SD at that t as their band,
// order 0 without one. A level no t reaches (or outside (0, 1)) gives a row
// marked unreachable. Raises AnalysisError for an order past 2 and for data
// SummarizeIncidence refuses.
std::vector<HillRow> IncidenceHillAtCoverage(const IncidenceData& data, std::span<const double> coverages,
                                             const IncidenceHillOptions& options = {});

} // namespace moskelt::analysis
