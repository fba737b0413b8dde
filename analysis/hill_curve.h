// Hill numbers of order 0, 1 and 2 as rows: the size-based curve, the values
// at given coverages, the observed and asymptotic values, each with its
// bootstrap band, and the common size and coverage that standardise a
// table's samples. Plain values in, plain rows out, for the command line.
#pragma once

#include "analysis/curve_row.h"
#include "analysis/exact_curve.h"
#include "analysis/rarefaction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct HillOptions {
    std::vector<unsigned> Orders{0}; // each 0, 1 or 2, in the order the rows come
    Variance Kind = Variance::Unconditional; // order 0 below n, when it is not bootstrapped
    std::uint32_t BootstrapSamples = DefaultBootstrapSamples; // below 2: no bands
    std::uint64_t Seed = 0;
    // Order 0 takes its bands from the whole-sample bootstrap too; otherwise
    // its size-based rows are the exact curve's (analytic below n, the
    // richness bootstrap past it) and its other rows have no band.
    bool BootstrapOrderZero = false;
    double Confidence = DefaultConfidence; // of the bands (normal_band.h)
};

struct HillRow {
    unsigned Order = 0;
    double M = 0.0; // the sample size; fractional only for a coverage's
    CurveMethod Method = CurveMethod::Interpolated;
    // False for a coverage no size up to n * MaxExtrapolationFactor reaches
    // (nor one isolate); then M is 0 and every optional is empty.
    bool Reachable = true;
    std::optional<double> Diversity;
    // The bootstrap SD of the diversity at M, and Diversity -+ z Se.
    std::optional<double> Se;
    std::optional<double> Lower;
    std::optional<double> Upper;
    double Coverage = 0.0; // the coverage at M; for a coverage-based row, the level asked
};

// Order by order, one row per point in the order given. Order 0's rows equal
// ExactCurve's. Raises AnalysisError for an order past 2 and for the points
// ExactCurve refuses.
std::vector<HillRow> HillCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                               const HillOptions& options = {});

// Order by order, one row per coverage level in the order given: the
// diversity at the size whose coverage is the level (see
// HillProfile::SizeAtCoverage), its band the bootstrap SD at that size.
// Raises AnalysisError for an order past 2 or a level outside (0, 1).
std::vector<HillRow> HillAtCoverage(std::span<const std::uint64_t> counts, std::span<const double> coverages,
                                    const HillOptions& options = {});

struct HillEstimate {
    unsigned Order = 0;
    double Observed = 0.0;
    std::optional<double> Estimate; // empty: none (order 2 when every type is a singleton)
    std::optional<double> Se;       // the bootstrap SD of the estimate
    std::optional<double> Lower;    // Estimate -+ z Se
    std::optional<double> Upper;
};

// One per order of the options, in their order.
std::vector<HillEstimate> HillEstimates(std::span<const std::uint64_t> counts, const HillOptions& options = {});

// The levels that standardise samples (Chao et al. 2014): the smallest of
// their doubled sizes, and the lowest of their coverages at their doubled
// sizes. Empty samples are left out; 0 when every sample is empty.
std::uint64_t StandardSize(std::span<const std::vector<std::uint64_t>> samples);
double StandardCoverage(std::span<const std::vector<std::uint64_t>> samples);

} // namespace moskelt::analysis
