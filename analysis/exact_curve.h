// The exact curve of the classical model: the expected types at each point up
// to the sample, and past it the extrapolation with its bootstrap band.
#pragma once

#include "analysis/curve_row.h"
#include "analysis/normal_band.h"
#include "analysis/rarefaction.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

// Extrapolation is reliable to about twice the sample (past it the
// prediction's bias grows large) and refused past ten times.
inline constexpr std::uint64_t ReliableExtrapolationFactor = 2;
inline constexpr std::uint64_t MaxExtrapolationFactor = 10;
inline constexpr std::uint32_t DefaultBootstrapSamples = 200;

// Raises AnalysisError for a point of 0 or past n * MaxExtrapolationFactor
// on a list of n isolates.
void CheckCurvePoint(std::uint64_t point, std::uint64_t isolates);

struct ExactOptions {
    Variance Kind = Variance::Unconditional;                  // of the points up to n
    std::uint32_t BootstrapSamples = DefaultBootstrapSamples; // for the extrapolated points; below 2: no band
    std::uint64_t Seed = 0;                                   // of the bootstrap
    double Confidence = DefaultConfidence;                    // of the bands (normal_band.h)
};

// One row per point, in the order given. A point m <= n (the isolates) is
// interpolated (observed at m = n): Types = E[S_m], Se = sqrt(variance),
// Coverage = the sample coverage. A point past n is extrapolated: Types =
// S(n + m*), Se = the joined SD below (empty with fewer than 2 samples),
// Coverage = C(n + m*). The SE past n is the analytic one at n (of the
// variance asked) widened by the bootstrap's gain from n (JoinedSe in
// normal_band.h): a band without a jump at n, and each row the same whatever other
// points are asked for. Lower/Upper = Types -+ z Se, held within 1 and m types.
// Sd/Min/Max stay empty. Costs O(distinct counts) per point (see Variance
// for the conditional one) plus the bootstrap, memory O(types + points).
// Raises AnalysisError for a point of 0, a point past n * MaxExtrapolationFactor,
// or counts adding up to more than MaxIsolates; StopRequested on request.
std::vector<CurveRow> ExactCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                 const ExactOptions& options = {});

} // namespace moskelt::analysis
