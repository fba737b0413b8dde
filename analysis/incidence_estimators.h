// Estimates of how many types the assemblage holds in all from incidence
// data: chao2 (Chao 1987) and its bias-corrected form, iChao2 (Chiu et al.
// 2014), ICE (Lee and Chao 1994) and the incidence jackknives (Burnham and
// Overton 1978), each with a standard error and a 95% interval.
#pragma once

#include "analysis/incidence.h"
#include "analysis/normal_band.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {

// In the order of the table's rows. Notation: T units, S_obs types seen, Q_k
// types found in exactly k units, A = (T - 1) / T.
enum class IncidenceEstimator {
    Observed,           // S_obs
    Chao2,              // S_obs + A Q1^2 / (2 Q2); when Q2 = 0, S_obs + A Q1 (Q1 - 1) / 2
    Chao2BiasCorrected, // S_obs + A Q1 (Q1 - 1) / (2 (Q2 + 1))
    // chao2 + (T - 3) / (4T) Q3 / Q4 max(Q1 - (T - 3) / (2 (T - 1)) Q2 Q3 / Q4, 0),
    // Q4 taken as 1 when it is 0; chao2 when Q3 = 0 (always so for T < 3).
    IChao2,
    // Infrequent types are those found in 10 units or fewer: S_inf of them,
    // N_inf = sum k Q_k incidences, C = 1 - Q1 / N_inf,
    // g = max(S_inf / C * T / (T - 1) * sum k (k - 1) Q_k / N_inf^2 - 1, 0),
    // ICE = S_obs - S_inf + S_inf / C + Q1 / C g. T stands where EstimateS
    // puts the units holding an infrequent type, as Chao and Chiu write it, so
    // that a frequency list (which has no units) gives the same estimate.
    Ice,
    Jack1, // S_obs + Q1 (T - 1) / T
    Jack2, // S_obs + Q1 (2T - 3) / T - Q2 (T - 2)^2 / (T (T - 1)); S_obs when T = 1
};

// "observed", "chao2", "chao2_bc", "ichao2", "ice", "jack1", "jack2".
std::string_view IncidenceEstimatorName(IncidenceEstimator estimator) noexcept;

struct IncidenceEstimatorRow {
    IncidenceEstimator Name = IncidenceEstimator::Observed;
    std::optional<double> Value; // empty for an undefined ICE
    // As for the abundance estimators (estimators.h): the delta method over
    // Q_1 .. Q_10 with the multinomial covariance cov(Q_i, Q_j) = Q_i (d_ij - Q_j / S),
    // S the estimate, T held fixed; the log-normal interval around S_obs,
    // [S_obs, S_obs] when the estimate is S_obs, S -+ z SE below it (jack2).
    // Empty for the observed row.
    std::optional<double> Se;
    std::optional<double> Lower;
    std::optional<double> Upper;
};

struct IncidenceEstimatorTable {
    std::vector<IncidenceEstimatorRow> Rows; // one per IncidenceEstimator, in its order
    // One sentence each: one unit only, uniques missing but duplicates
    // present, an undefined ICE.
    std::vector<std::string> Notes;
};

// Zero cases: with one unit A = 0, so every estimator but ICE gives S_obs
// (one unit cannot tell a rare type from a common one) and ICE is undefined
// (every type is a unique, C = 0). Without uniques (Q1 = 0) everything
// gives S_obs. Without duplicates (Q2 = 0) chao2 takes its bias-corrected
// form. No type seen gives 0 everywhere. Raises AnalysisError for data
// SummarizeIncidence refuses.
IncidenceEstimatorTable EstimateIncidenceRichness(const IncidenceData& data, double confidence = DefaultConfidence);
// The same from the data's summary (a bootstrap sample's, say).
IncidenceEstimatorTable EstimateIncidenceRichness(const IncidenceSummary& summary,
                                                  double confidence = DefaultConfidence);

} // namespace moskelt::analysis
