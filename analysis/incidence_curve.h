// The sample-based curve: the expected types in t of the T sampling units,
// with its variance and the coverage there (Colwell et al. 2012), and past T
// the extrapolation with its bootstrap band (Chao et al. 2014).
#pragma once

#include "analysis/curve_row.h"
#include "analysis/exact_curve.h"
#include "analysis/incidence.h"
#include "analysis/normal_band.h"
#include "analysis/rarefaction.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

struct IncidenceCurveOptions {
    // Of the points up to T:
    // Unconditional: Colwell et al. (2012), sum_k (1 - a_kt)^2 Q_k - E[S_t]^2 / S_est,
    //   a_kt = C(T-k, t) / C(T, t), S_est = the chao2 estimate; O(distinct frequencies) per point.
    // Conditional: the spread of subsets of these very units, as vegan's
    //   specaccum(method = "exact") gives it (Kindt's approximation; the exact
    //   one needs every pair of types): sum_i v_i + sum_(i != j) r_ij sqrt(v_i v_j),
    //   v_i = a_it (1 - a_it), r_ij the correlation of types i and j over the
    //   units (0 for a type found in every unit). This is the variance over the
    //   units of z_u = sum of w_i over the types of unit u, w_i = sqrt(v_i / (p_i (1 - p_i))),
    //   p_i = Y_i / T, so it costs O(the units' types) per point and needs the units.
    Variance Kind = Variance::Unconditional;
    std::uint32_t BootstrapSamples = 200;  // for the extrapolated points; below 2: no band
    std::uint64_t Seed = 0;                // of the bootstrap
    double Confidence = DefaultConfidence; // of the bands (normal_band.h)
};

// One row per point t (units), in the order given; CurveRow::M holds t. A
// point t <= T is interpolated (observed at t = T): Types = E[S_t], Se =
// sqrt(variance), Lower/Upper = Types -+ z Se (held at 0 below), Coverage = the incidence
// coverage 1 - sum_i (Y_i / U) C(T - Y_i, t) / C(T - 1, t), at t = T the
// estimate 1 - (Q1 / U) B. A point past T is extrapolated: Types =
// S_obs + Q0 (1 - B^t*), Se = the SE at T widened by the bootstrap's gain
// from T (JoinedSe in normal_band.h, so no jump at T), Coverage = 1 - (Q1 / U) B^(t* + 1),
// t* = t - T (Q0 and B are extrapolation.h's with T, Q1, Q2 for n, f1, f2).
// Sd/Min/Max stay empty. `units` (the units the data was counted from) is
// needed for the conditional variance only. Memory O(types + units + points).
// Raises AnalysisError for a point of 0, a point past T * MaxExtrapolationFactor,
// the conditional variance without the units, or data SummarizeIncidence refuses.
std::vector<CurveRow> IncidenceCurve(const IncidenceData& data, std::span<const std::uint64_t> points,
                                     const IncidenceCurveOptions& options = {}, std::span<const UnitTypes> units = {});

// The incidence coverage from what the classical curve of AsAbundance()'s
// list leaves uncovered (RarefactionPoint::Missing): the same sum over U
// incidences instead of T units, 1 - missing T / U.
double IncidenceCoverage(const IncidenceSummary& summary, double listMissing) noexcept;

} // namespace moskelt::analysis
