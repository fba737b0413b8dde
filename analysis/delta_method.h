// What the richness estimators of abundance and of incidence data share: the
// delta-method standard error over the rare frequency counts and the
// log-normal interval around the types seen.
#pragma once

#include <array>
#include <cstddef>
#include <optional>

namespace moskelt::analysis {

// The estimators look at the counts of types seen 1 .. 10 times (or found
// in 1 .. 10 units) only.
inline constexpr std::size_t RareLimit = 10;
using PerCount = std::array<double, RareLimit + 1>; // index k = 1 .. 10; 0 unused

// An estimate S_obs + Types, with dTypes/df_k for the counts it depends on.
struct AddedTypes {
    double Types = 0.0;
    PerCount Slopes{};
};

struct DeltaEstimate {
    double Value = 0.0;
    double Se = 0.0;
    double Lower = 0.0;
    double Upper = 0.0;
};

// seen = S_obs, counts[k] = f_k. Var = sum_k f_k (1 + t_k)^2 - (sum_k f_k (1 + t_k))^2 / S
// over every count k (the multinomial covariance cov(f_i, f_j) = f_i (d_ij - f_j / S),
// S the estimate); counts past 10 have t_k = 0 and enter through S_obs. The
// interval is log-normal: with T = S - S_obs and K = exp(z sqrt(ln(1 + Var / T^2))),
// [S_obs + T / K, S_obs + T K]; [S_obs, S_obs] when T = 0; the normal
// S -+ z SE when the estimate falls below S_obs.
DeltaEstimate EstimateWithInterval(double seen, const PerCount& counts, const AddedTypes& added, double z);

// The coverage-based estimate of the rare types (ACE of Chao and Lee 1992,
// and ICE, its incidence form), as what it adds to S_obs with its slopes:
// with S_rare = sum f_k, N = sum k f_k, C = 1 - f1 / N over k = 1 .. 10 and
// g = max(factor S_rare sum k (k - 1) f_k / (C N (N - shift)) - 1, 0),
// S_rare / C + f1 / C g - S_rare. ACE takes factor 1 and shift 1, ICE
// T / (T - 1) and shift 0. Nothing when C = 0; 0 added without rare types.
std::optional<AddedTypes> RareCoverageEstimate(const PerCount& counts, double factor, double shift);

} // namespace moskelt::analysis
