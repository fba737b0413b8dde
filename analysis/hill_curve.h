// Hill numbers of order 0, 1 and 2 as rows: the size-based curve, the values
// at given coverages, the observed and asymptotic values, each with its
// bootstrap band, and the common size and coverage that standardise a
// table's samples. Plain values in, plain rows out, for the command line.
#pragma once

#include "analysis/curve_row.h"
#include "analysis/normal_band.h"
#include "analysis/exact_curve.h"
#include "analysis/rarefaction.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct HillOptions {
    std::vector<unsigned> Orders{0};                          // each 0, 1 or 2, in the order the rows come
    Variance Kind = Variance::Unconditional;                  // of order 0's size-based band up to n
    std::uint32_t BootstrapSamples = DefaultBootstrapSamples; // below 2: no bootstrap bands
    std::uint64_t Seed = 0;
    // The size-based rows also get the band of their coverage (HillRow::CoverageSe ...).
    bool CoverageBand = false;
    double Confidence = DefaultConfidence; // of the bands (normal_band.h)
};

// The bands, one rule per curve, so that a row is the same whatever other
// rows are asked for (given the seed and the bootstrap samples):
// - size-based, order 0: the exact curve's (ExactCurve: the analytic SE up
//   to n, widened past n by the bootstrap's gain from n);
// - size-based, orders 1 and 2, and the coverage at a size: the SD at m over
//   the bootstrap samples of the estimated assemblage (AssemblageSampler);
// - coverage-based, every order: the SD over the same samples of each
//   sample's diversity at its own size for the level (each sample's size
//   re-solved, so the SD is that of the diversity at that coverage); a
//   sample that cannot reach the level is left out;
// - asymptotic estimates, every order: the SD of each sample's estimate.
// Abundance bands are held within 1 and m (what m isolates can show, for
// every order); an estimate's lower end at 1.
struct HillRow {
    unsigned Order = 0;
    double M = 0.0; // the sample size; fractional only for a coverage's
    CurveMethod Method = CurveMethod::Interpolated;
    // False for a coverage no size up to n * MaxExtrapolationFactor reaches
    // (nor one isolate); then M is 0 and every optional is empty.
    bool Reachable = true;
    std::optional<double> Diversity;
    // The SE of the diversity (see above), and Diversity -+ z Se.
    std::optional<double> Se;
    std::optional<double> Lower;
    std::optional<double> Upper;
    double Coverage = 0.0; // the coverage at M; for a coverage-based row, the level asked
    // Size-based rows with HillOptions::CoverageBand: the bootstrap SD of the
    // coverage at M, and Coverage -+ Z CoverageSe within 0 .. 1.
    std::optional<double> CoverageSe;
    std::optional<double> CoverageLower;
    std::optional<double> CoverageUpper;
};

// Sets the row's coverage band from se, the bootstrap SD of its coverage
// (nothing when se is empty).
void SetCoverageBand(HillRow& row, const std::optional<double>& se, double z);

// Order by order, one row per point in the order given. Order 0's rows equal
// ExactCurve's. Raises AnalysisError for an order past 2 and for the points
// ExactCurve refuses.
std::vector<HillRow> HillCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                               const HillOptions& options = {});

// Order by order, one row per coverage level in the order given: the
// diversity at the size whose coverage is the level (see
// HillProfile::SizeAtCoverage), its band the SD of the diversity at that
// coverage over the bootstrap samples (see HillOptions).
// Raises AnalysisError for an order past 2 or a level outside (0, 1).
std::vector<HillRow> HillAtCoverage(std::span<const std::uint64_t> counts, std::span<const double> coverages,
                                    const HillOptions& options = {});

struct HillEstimate {
    unsigned Order = 0;
    double Observed = 0.0;
    std::optional<double> Estimate; // empty: none (order 2 when every type is a singleton)
    std::optional<double> Se;       // the bootstrap SD of the estimate
    std::optional<double> Lower;    // Estimate -+ z Se, the lower end at least 1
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
