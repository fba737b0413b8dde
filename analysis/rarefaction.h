// The exact expected curve of the classical model (every isolate equally
// likely, Hurlbert 1971) at a sample size m <= n, with its variance and the
// sample coverage there (Chao and Jost 2012).
#pragma once

#include "analysis/abundance.h"
#include "analysis/miss_chance.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace moskelt::analysis {

// Which variance goes with the expected curve.
enum class Variance {
    // Colwell et al. (2012): sum_k (1 - a_km)^2 f_k - E[S_m]^2 / S_est with
    // a_km = C(n-k, m) / C(n, m) and S_est = S_obs + f0 (the Chao1 estimate).
    // It treats the sample as one of many from the assemblage, so it does not
    // vanish at m = n; the band to compare curves of different samples with.
    // Costs O(distinct counts) per point.
    Unconditional,
    // Heck et al. (1975), as vegan's rarefy(se = TRUE): the spread of
    // subsamples of this very sample; 0 at m = n. Its pairs of types are
    // taken by the sum of their counts, which alone sets the chance to miss
    // both: O(distinct sums) per point, once O(distinct counts^2) to find the
    // sums. Where keeping the sums would take more than a fixed memory
    // (Rarefaction::PairSumBytes), each point sums over the pairs of distinct
    // counts instead: O(distinct counts^2) per point, O(distinct counts) memory.
    Conditional,
};

struct RarefactionPoint {
    double Types = 0.0;    // E[S_m] = S_obs - sum_k f_k a_km, held within what m isolates can show
    double Variance = 0.0; // never negative
    // The sample coverage of m isolates: for m < n, 1 - sum_i (X_i/n) C(n-X_i, m) / C(n-1, m);
    // at m = n the estimate 1 - (f1/n) B (see extrapolation.h).
    double Coverage = 0.0;
    // 1 - Coverage, formed without the subtraction, so that a caller that
    // scales it (the incidence coverage) keeps its digits.
    double Missing = 0.0;
};

// One list's curve, evaluated point by point. Holds the summary it is built from.
class Rarefaction {
public:
    // The most memory the pair sums of Heck's variance may take.
    static constexpr std::size_t PairSumBytes = std::size_t{64} << 20;

    // pairSumBytes lowers that bound, so that tests can reach each way of
    // taking the pairs.
    explicit Rarefaction(AbundanceSummary summary, std::size_t pairSumBytes = PairSumBytes);

    const AbundanceSummary& Summary() const noexcept { return summary_; }

    // m from 0 to n (the isolates); raises AnalysisError past n. The first
    // conditional variance finds the pair sums and keeps them, so one curve is
    // not to be evaluated from two threads at once.
    RarefactionPoint At(std::uint64_t sampleSize, Variance variance) const;

private:
    struct PairSums;
    const PairSums* PairsBySum() const;
    long double PairChances(std::uint64_t sampleSize, bool byMisses) const;
    double ConditionalVariance(std::uint64_t sampleSize) const;

    mutable std::shared_ptr<const PairSums> pairSums_;
    mutable bool pairSumsTooLarge_ = false; // each point sums its pairs directly
    std::size_t pairSumBytes_ = PairSumBytes;
    AbundanceSummary summary_;
    std::vector<double> typesFrom_; // types in classes i and after, as double
    std::vector<CountTerms> terms_; // of each class's count
    double estimatedTypes_ = 0.0;   // S_est of the unconditional variance
    bool oneTypePerIsolate_ = true; // the counts add up to the isolates
};

} // namespace moskelt::analysis
