// The chance that a sample of m isolates, drawn without replacement from n,
// misses every isolate of a type seen k times: C(n-k, m) / C(n, m), kept as
// its logarithm so that no factorial is ever formed.
#pragma once

#include <array>
#include <cstdint>

namespace moskelt::analysis {

// The logarithms for one n and one sample size m, for any k. Building one
// costs a few logarithms; each call after that costs about three, and a k of
// up to SmallCounts costs one addition. The absolute error of a result is a
// few units in the last place of max(|result|, min(k, m)).
class LogMissChances {
public:
    // Counts up to this many are summed term by term from a table of m.
    static constexpr std::uint64_t SmallCounts = 16;

    // n at most 2^53 - 1 (the isolates of an AbundanceSummary), m at most n.
    LogMissChances(std::uint64_t isolates, std::uint64_t sampleSize) noexcept;

    // log(C(n-k, m) / C(n, m)): 0 when k or m is 0, -infinity when m > n - k
    // (every sample of m then holds the type).
    double operator()(std::uint64_t count) const noexcept;

    std::uint64_t Isolates() const noexcept { return n_; }
    std::uint64_t SampleSize() const noexcept { return m_; }

private:
    std::uint64_t n_;
    std::uint64_t m_;
    // prefix_[k] = sum over j < k of log(1 - m / (n - j)), for k <= SmallCounts and m <= n - k.
    std::array<double, SmallCounts + 1> prefix_{};
    std::uint64_t prefixEnd_ = 0; // prefix_[k] holds for k < prefixEnd_
    double logRatioOfM_ = 0.0;    // log(1 - m / (n + 1))
    double remainderOfA_ = 0.0;   // Stirling remainders at n + 1 and n + 1 - m
    double remainderOfAMinusM_ = 0.0;
};

// The same for a single (n, k, m).
double LogMissChance(std::uint64_t isolates, std::uint64_t count, std::uint64_t sampleSize) noexcept;

// log(a_kl / (a_k a_l)) with a_k = C(n-k, m) / C(n, m) and a_kl the chance to
// miss both types: how far missing one type makes missing the other likelier.
// It is tiny (about -k l m / n^2) where the three logarithms are large, so it
// is summed directly, sum over i < s of log(1 - x y / ((n-i-x) (n-i-y))) with
// s the smallest of k, l, m and x, y the other two, whenever s is at most
// SmallCounts; otherwise it is the difference of the logarithms, which are
// passed in. Requires k + l + m <= n.
double LogPairExcess(std::uint64_t isolates, std::uint64_t first, std::uint64_t second, std::uint64_t sampleSize,
                     double logBoth, double logFirst, double logSecond) noexcept;

} // namespace moskelt::analysis
