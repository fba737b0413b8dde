// One row of a curve, the common result of the exact curve and the
// simulations: a draw number, what kind of point it is, and one optional
// value per column. A column that does not apply to the computation is empty.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace moskelt::analysis {

enum class CurveMethod {
    Interpolated, // m < n
    Observed,     // m = n, the sample itself
    Extrapolated, // m > n, exact curve only
};

// "interpolated", "observed", "extrapolated".
std::string_view CurveMethodName(CurveMethod method) noexcept;

struct CurveRow {
    std::uint64_t M = 0; // draws (isolates taken)
    CurveMethod Method = CurveMethod::Interpolated;
    // Exact curve: the expected types; simulation: their mean over the repetitions.
    std::optional<double> Types;
    // Exact curve: the standard error of the expectation (see Variance), of
    // the bootstrap for extrapolated rows; simulation: the standard error of
    // the mean, SD / sqrt(R), empty for one repetition.
    std::optional<double> Se;
    // Exact curve: Types -+ z Se within [1, m]; simulation: the 2.5% and 97.5% quantiles
    // of the repetitions (R's default quantile, type 7).
    std::optional<double> Lower;
    std::optional<double> Upper;
    // Simulation only: SD (n - 1 in the denominator; empty for one
    // repetition), smallest and largest value over the repetitions.
    std::optional<double> Sd;
    std::optional<double> Min;
    std::optional<double> Max;
    // Exact curve only: the sample coverage at m.
    std::optional<double> Coverage;
};

} // namespace moskelt::analysis
