// What a caller asks the analysis interface to compute: one plain value that
// the command line, the window, and the R and Python packages all build.
#pragma once

#include "analysis/exact_curve.h"
#include "analysis/normal_band.h"
#include "analysis/points.h"
#include "analysis/rarefaction.h"
#include "analysis/simulation.h"

#include <cstdint>
#include <vector>

namespace moskelt::api {

enum class Computation {
    ExactCurve,          // the exact expected curve, interpolated and extrapolated
    SimulatedCurve,      // the curve simulated: drawing as the window does, isolate by isolate, or unit by unit
    Estimators,          // richness estimators (and, for abundance, the Hill numbers of orders 1 and 2)
    HillCurve,           // the Hill numbers of each order against size
    HillAtCoverage,      // the Hill numbers at given sample coverages
    HillAtSize,          // the Hill numbers at given sizes
    SubsampleEstimators, // each sample's estimators at Depth, averaged over Repetitions draws
    Summary,             // each sample's size, types, coverages and first ten frequency counts
    Profile,             // the observed and asymptotic Hill numbers at ProfileOrders, with bootstrap bands
    // The incidence estimators as units accumulate, over Repetitions random
    // orders of the units (vegan's poolaccum); units only, not a frequency list.
    EstimatorAccumulation,
};

// How far a curve runs past its sample: Past isolates (or units), or to Times
// times the sample's own size (Times 0: Past applies).
struct Extrapolation {
    std::uint64_t Past = 0;
    std::uint64_t Times = 0;
};

// The standard error of the richness estimators: the delta method's, or the
// SD over bootstrap samples of the estimated assemblage (iNEXT's table of
// asymptotic estimates).
enum class EstimatorSe { Delta, Bootstrap };

// The confidence level of every normal band unless a caller asks for another.
inline constexpr double DefaultConfidence = analysis::DefaultConfidence;

struct Request {
    Computation What = Computation::ExactCurve;
    std::vector<unsigned> Orders{0};  // of the Hill numbers, in the order their rows come
    analysis::PointSpec Points;       // the draws (units) a curve reports
    std::vector<double> Coverages;    // HillAtCoverage's levels; empty: the standardising one ("auto")
    std::vector<std::uint64_t> Sizes; // HillAtSize's levels; empty: the standardising one ("auto")
    Extrapolation Extrapolate;        // ExactCurve and HillCurve
    std::uint32_t Bootstrap = analysis::DefaultBootstrapSamples;
    analysis::Variance Variance = analysis::Variance::Unconditional;
    analysis::DrawModel Model = analysis::DrawModel::Types; // SimulatedCurve on samples; units are drawn as units
    std::uint32_t Repetitions = 1; // of a simulation, the draws of SubsampleEstimators, EstimatorAccumulation's orders
    std::uint64_t Depth = 0;       // SubsampleEstimators: the isolates each draw keeps
    std::uint32_t Seed = 0;        // the run's seed; a table's sample draws from SampleSeed of it
    double Confidence = DefaultConfidence;           // of the normal bands (analysis/normal_band.h)
    std::vector<double> ProfileOrders;               // Profile's orders, each 0 or more
    EstimatorSe SeOfEstimators = EstimatorSe::Delta; // Estimators' richness rows
    // HillCurve's rows also get the bootstrap band of their coverage (for a
    // picture of the coverage; no column shows it).
    bool CoverageBand = false;
};

// The z of a normal band of the request's confidence level: the standard
// normal quantile of (1 + Confidence) / 2.
double BandZ(const Request& request);

// Whether a computation draws random numbers for these options, so that its
// seed matters: a simulation, a bootstrap band, a subsample.
bool DrawsRandomNumbers(const Request& request, bool incidence);

} // namespace moskelt::api
