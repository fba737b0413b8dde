// Estimates of how many types the assemblage holds in all, seen or not, from
// one abundance list: Chao1 and its bias-corrected and improved forms, ACE and
// the abundance jackknives, each with a standard error and a 95% interval.
#pragma once

#include "analysis/normal_band.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

// In the order of the table's rows. Notation: n isolates, S_obs types seen,
// f_k types seen exactly k times, A = (n - 1) / n.
enum class Estimator {
    Observed,           // S_obs
    Chao1,              // S_obs + A f1^2 / (2 f2); when f2 = 0, S_obs + A f1 (f1 - 1) / 2
    Chao1BiasCorrected, // S_obs + A f1 (f1 - 1) / (2 (f2 + 1))
    IChao1,             // Chao1 + f3 / (4 f4) max(f1 - f2 f3 / (2 f4), 0), f4 taken as 1 when it is 0
    Ace,                // as vegan's estimateR computes it: rare types are those of 10 isolates or fewer
    Jack1,              // S_obs + f1 (n - 1) / n
    Jack2,              // S_obs + f1 (2n - 3) / n - f2 (n - 2)^2 / (n (n - 1)); S_obs when n = 1
};

// "observed", "chao1", "chao1_bc", "ichao1", "ace", "jack1", "jack2".
std::string_view EstimatorName(Estimator estimator) noexcept;

struct EstimatorRow {
    Estimator Name = Estimator::Observed;
    // Empty where the estimator is undefined for the list (ACE when every
    // isolate of the rare types is a singleton).
    std::optional<double> Value;
    // Standard error and 95% interval; empty for the observed row. The SE is
    // the delta method over the frequency counts with the multinomial
    // covariance cov(f_i, f_j) = f_i (d_ij - f_j / S), S the estimate, as
    // vegan's estimateR computes it for Chao1; n is held fixed. The interval
    // is log-normal: with T = S - S_obs and K = exp(z sqrt(ln(1 + Var / T^2))),
    // [S_obs + T / K, S_obs + T K]; [S_obs, S_obs] when T = 0; and, when the
    // estimate falls below S_obs (only jack2 can), the normal S +- z SE.
    std::optional<double> Se;
    std::optional<double> Lower;
    std::optional<double> Upper;
};

struct EstimatorTable {
    std::vector<EstimatorRow> Rows; // one per Estimator, in its order
    // What the reader must know about this list, one sentence each: no
    // singletons but doubletons (the singleton-based estimators mean nothing),
    // an undefined ACE.
    std::vector<std::string> Notes;
};

struct EstimatorOptions {
    // The factor A in the three Chao1 forms. vegan's estimateR leaves it
    // out (A = 1); iNEXT and the formulas above keep it.
    bool SmallSampleCorrection = true;
    double Confidence = DefaultConfidence; // of the bands (normal_band.h)
};

// Counts per type, zeros allowed and ignored. An empty list gives 0
// everywhere; one isolate gives S_obs = 1 everywhere. Raises AnalysisError
// when the counts add up to more than MaxIsolates.
EstimatorTable EstimateRichness(std::span<const std::uint64_t> counts, const EstimatorOptions& options = {});

} // namespace moskelt::analysis
