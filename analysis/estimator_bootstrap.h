// The richness estimators with a bootstrap standard error instead of the
// delta method's, as iNEXT's table of asymptotic estimates has it (Chao et
// al. 2014): the SD of each estimate over whole samples of the estimated
// assemblage, the band the estimate -+ z SE.
#pragma once

#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/incidence.h"
#include "analysis/incidence_estimators.h"

#include <cstdint>
#include <span>

namespace moskelt::analysis {

struct EstimatorBootstrapOptions {
    std::uint32_t Samples = DefaultBootstrapSamples; // below 2: no SE at all
    std::uint64_t Seed = 0;
};

// EstimateRichness's table, each row but the observed one with Se = the SD
// (n - 1 in the denominator) of its estimate over the bootstrap samples
// (AssemblageSampler: n isolates from the assemblage that Chao1's f0 and the
// seen counts estimate) and Lower/Upper = Value -+ z Se, the lower end held
// at S_obs unless the estimate itself is below it. A sample where the
// estimator is undefined (ACE) is left out of its SD; a row with fewer than
// two defined samples, or undefined itself, has no SE. The notes are the list's.
EstimatorTable EstimateRichnessWithBootstrap(std::span<const std::uint64_t> counts,
                                             const EstimatorBootstrapOptions& bootstrap, double z,
                                             const EstimatorOptions& options = {});

// The same for incidence data, the samples drawn by IncidenceSampler (each
// type found in Binomial(T, chance) units of the assemblage chao2 estimates).
IncidenceEstimatorTable EstimateIncidenceRichnessWithBootstrap(const IncidenceData& data,
                                                               const EstimatorBootstrapOptions& bootstrap, double z);

} // namespace moskelt::analysis
