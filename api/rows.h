// What the analysis interface gives back for one sample or assemblage: typed
// rows, one kind per computation, and the notes on it as sentences.
#pragma once

#include "analysis/curve_row.h"
#include "analysis/estimator_accumulation.h"
#include "analysis/estimators.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/profile_rows.h"
#include "analysis/sample_summary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace moskelt::api {

// One estimator's mean and SD over the draws down to an even depth.
struct SubsampleEstimateRow {
    analysis::Estimator Name = analysis::Estimator::Chao1;
    std::uint64_t Depth = 0;
    std::uint32_t Draws = 0;
    double Mean = 0.0; // NaN where the estimator is undefined in some draw
    double Sd = 0.0;   // NaN with the mean; 0 over a single draw
};

struct Rows {
    std::vector<analysis::CurveRow> Curve;             // ExactCurve, SimulatedCurve
    std::vector<analysis::HillRow> Hill;               // HillCurve, HillAtSize, HillAtCoverage
    std::vector<analysis::EstimatorRow> Estimators;    // Estimators on abundance
    std::vector<analysis::HillEstimate> HillEstimates; // Estimators on abundance: orders 1 and 2
    std::vector<analysis::IncidenceEstimatorRow> IncidenceEstimators;
    std::vector<SubsampleEstimateRow> SubsampleEstimators;
    std::vector<analysis::SampleSummary> Summary;                   // Summary on a sample: one row
    std::vector<analysis::IncidenceSampleSummary> IncidenceSummary; // Summary on an assemblage: one row
    std::vector<analysis::ProfileRow> Profile;
    std::vector<analysis::AccumulationRow> Accumulation; // EstimatorAccumulation
    std::vector<analysis::NamedValue> Coverages;         // Estimators: goods_coverage (abundance) and coverage
    // Sentences on this sample alone ("it has fewer than 100 isolates and is left out").
    std::vector<std::string> Notes;
};

} // namespace moskelt::api
