// Hill numbers of order 0, 1 and 2 of one abundance list (Chao et al. 2014;
// Chao and Jost 2012): observed, asymptotic, interpolated below the sample,
// extrapolated past it, and the size at which a sample coverage is reached.
// Order 0 is the exact curve's richness and its extrapolation, unchanged.
#pragma once

#include "analysis/abundance.h"
#include "analysis/rarefaction.h"

#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

namespace moskelt::analysis {

inline constexpr unsigned MaxHillOrder = 2;

// A coverage level this close to a limit it misses (relative to the limit)
// is taken as the limit: the level of one isolate as another program rounds
// it differs from ours in the last digits only.
inline constexpr double CoverageLevelTolerance = 1e-9;

// True when level lies within CoverageLevelTolerance of limit.
inline bool NearCoverageLimit(double level, double limit) noexcept
{
    return std::fabs(level - limit) <= CoverageLevelTolerance * limit;
}

// E[Y ln Y] for Y the isolates of one type of `count` in a sample of m
// drawn without replacement from n (hypergeometric), 0 ln 0 = 0. Summed over
// the few sizes that carry the chance, from the mode out, with weights taken
// by recurrence and normalised by their own sum (no factorial is formed);
// when the expected Y is large, from the first four moments of the
// size-biased variable instead (absolute error below 1 / E[Y]^2). Costs
// O(sqrt(E[Y])) at the worst.
double ExpectedCountLogCount(std::uint64_t isolates, std::uint64_t count, std::uint64_t sampleSize) noexcept;

// sum_{k=X}^{n-1} 1/k, the difference of digammas psi(n) - psi(X), 0 < X <= n.
double HarmonicDifference(std::uint64_t from, std::uint64_t to) noexcept;

// Order 1 extrapolated `extra` past the sample, from its observed value, its
// value one short of the sample and its asymptote: D_obs + (D_asy - D_obs)
// (1 - (1 - b)^extra), b = (D_obs - before) / (D_asy - before) held within 0
// to 1; D_obs when the asymptote is not above both.
double ExtrapolatedShannon(double observed, double before, double asymptotic, double extra) noexcept;

// ExpectedCountLogCount at one n and m for many counts, each computed once:
// every bootstrap sample holds the same n isolates, so at one point they
// share these values, and the counts they hold are mostly the same few.
class CountLogCountMemo {
public:
    CountLogCountMemo(std::uint64_t isolates, std::uint64_t sampleSize);

    std::uint64_t Isolates() const noexcept { return isolates_; }
    std::uint64_t SampleSize() const noexcept { return sampleSize_; }
    double operator()(std::uint64_t count);

private:
    static constexpr std::uint64_t Direct = 4096; // counts below it are looked up by index
    std::uint64_t isolates_;
    std::uint64_t sampleSize_;
    std::vector<double> small_; // NaN until computed
    std::unordered_map<std::uint64_t, double> large_;
};

// The value at a fractional size: on the straight line between the values at
// the whole sizes either side of it (valueAt takes a whole size).
template <class ValueAtWhole>
double BetweenWholeSizes(double size, const ValueAtWhole& valueAt)
{
    const double whole = std::floor(size);
    const auto below = static_cast<std::uint64_t>(whole);
    const double value = valueAt(below);
    if (whole == size)
        return value;
    return value + (size - whole) * (valueAt(below + 1) - value);
}

// One list's Hill numbers. m is a sample size, fractional where a coverage
// asks for one. An empty optional is a value that cannot be reached.
class HillProfile {
public:
    explicit HillProfile(AbundanceSummary summary);

    const AbundanceSummary& Summary() const noexcept { return curve_.Summary(); }

    // The sample's own: S_obs, exp(-sum p ln p), 1 / sum p^2 with p = X / n.
    double Observed(unsigned order) const;
    // Chao1; exp(H) with H the entropy estimate of Chao, Wang and Jost (2013);
    // n (n - 1) / sum X (X - 1), empty when every type is a singleton.
    std::optional<double> Asymptotic(unsigned order) const;

    // The expected Hill number of m isolates. Up to n: order 0 is E[S_m], 1
    // exp(-sum_k (k/m) ln(k/m) E[f_k(m)]) = exp(ln m - sum_i E[Y_i ln Y_i] / m),
    // 2 is 1 / (1/m + (m-1)/m sum X (X-1) / (n (n-1))), which holds past n too.
    // Past n, orders 0 and 1 take D_obs + (D_asy - D_obs) (1 - (1 - b)^m*):
    // order 0 with 1 - b = B (the curve of extrapolation.h), order 1 with
    // b = (D_obs - D(n - 1)) / (D_asy - D(n - 1)), clamped to 0 .. 1 (0 when
    // D_asy <= D(n - 1)). Past n each order is held at most at the order
    // below it there, as Hill numbers are for any one assemblage (the
    // estimators alone can cross: a survey with no singletons has
    // D2's asymptote above S_obs). A fractional m below n takes the value
    // linearly between the whole sizes either side. Empty for m < 1 or where
    // the asymptote is empty.
    std::optional<double> At(unsigned order, double sampleSize) const;

    // Order 1 at memo's m, 1 <= m < n, with memo's n this list's: At(1, m)
    // with each count's E[Y ln Y] taken from (and left in) the memo.
    double ShannonAt(CountLogCountMemo& memo) const;

    // The sample coverage at m: the exact one up to n (linear between whole
    // sizes), extrapolation.h's past it.
    double CoverageAt(double sampleSize) const;

    // The m whose coverage is `coverage`, in (0, 1): found among whole sizes
    // below n and taken linearly between the two either side, n itself at
    // the sample's coverage, and past n from C(n + m*) solved for m*. Empty
    // below the coverage of one isolate and past n + maxExtra; a level
    // within CoverageLevelTolerance of either limit is taken as that limit.
    std::optional<double> SizeAtCoverage(double coverage, double maxExtra) const;

private:
    double Interpolated(unsigned order, std::uint64_t sampleSize) const;
    double Extrapolated(unsigned order, double extra) const;

    Rarefaction curve_;
    double logXLogX_ = 0.0;         // sum f_X X ln X
    double pairs_ = 0.0;            // sum f_X X (X - 1)
    double squares_ = 0.0;          // sum f_X X^2
    double entropyAsymptote_ = 0.0; // order 1's asymptote and its value at n - 1, for n > 1
    double entropyBeforeN_ = 0.0;
};

} // namespace moskelt::analysis
