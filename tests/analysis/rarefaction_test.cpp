// The exact curve up to the sample: worked values of a small list, the
// identities every list obeys, and reads-scale lists keeping their digits.
#include "analysis/abundance.h"
#include "analysis/rarefaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace moskelt::analysis {
namespace {

Rarefaction CurveOf(std::vector<std::uint64_t> counts)
{
    return Rarefaction(Summarize(counts));
}

// The list 1, 1, 2, 3 (n = 7, f1 = 2, f2 = 1, f0 = 12/7), every value worked
// as a fraction from the binomials: E = sum_i (1 - C(7 - X_i, m) / C(7, m)),
// Heck's variance over all pairs of types, Colwell's with S_est = 40/7, the
// coverage from C(7 - X_i, m) / C(6, m), and at m = 7 from f1, f0.
TEST(Rarefaction, GivesTheWorkedValuesOfASmallList)
{
    struct Case {
        std::uint64_t m;
        double types, conditional, unconditional, coverage;
    };
    const Case cases[] = {
        {1, 1.0, 0.0, 257.0 / 1960, 4.0 / 21},
        {2, 38.0 / 21, 68.0 / 441, 551.0 / 1470, 37.0 / 105},
        {3, 86.0 / 35, 374.0 / 1225, 7417.0 / 12250, 17.0 / 35},
        {6, 26.0 / 7, 10.0 / 49, 517.0 / 490, 5.0 / 7},
        {7, 4.0, 0.0, 6.0 / 5, 37.0 / 49},
    };
    const Rarefaction curve = CurveOf({1, 1, 2, 3});
    for (const Case& c : cases) {
        const RarefactionPoint conditional = curve.At(c.m, Variance::Conditional);
        const RarefactionPoint unconditional = curve.At(c.m, Variance::Unconditional);
        EXPECT_NEAR(conditional.Types, c.types, 1e-14) << c.m;
        EXPECT_NEAR(conditional.Variance, c.conditional, 1e-14) << c.m;
        EXPECT_NEAR(unconditional.Variance, c.unconditional, 1e-14) << c.m;
        EXPECT_NEAR(conditional.Coverage, c.coverage, 1e-14) << c.m;
        EXPECT_EQ(unconditional.Types, conditional.Types) << c.m;
    }
}

TEST(Rarefaction, StartsAtNothingAndEndsAtTheTypesSeen)
{
    // Zeros are ignored; 0 isolates find nothing and cover nothing.
    const Rarefaction curve = CurveOf({5, 0, 1, 9, 1, 1, 40, 2});
    const RarefactionPoint none = curve.At(0, Variance::Conditional);
    EXPECT_EQ(none.Types, 0.0);
    EXPECT_EQ(none.Variance, 0.0);
    EXPECT_EQ(none.Coverage, 0.0);
    EXPECT_NEAR(curve.At(1, Variance::Conditional).Types, 1.0, 1e-15);
    const RarefactionPoint all = curve.At(59, Variance::Conditional);
    EXPECT_EQ(all.Types, 7.0);
    EXPECT_EQ(all.Variance, 0.0);
    EXPECT_THROW(curve.At(60, Variance::Conditional), AnalysisError);
}

TEST(Rarefaction, KeepsItsDigitsOnReadsScaleLists)
{
    // 10^12 singletons: every isolate is a new type, so E[S_m] = m exactly,
    // nothing varies, and no sample covers anything of the rest.
    AbundanceSummary singletons;
    singletons.Isolates = 1'000'000'000'000;
    singletons.TypesSeen = singletons.Isolates;
    singletons.Classes = {{1, singletons.Isolates}};
    const Rarefaction allNew(singletons);
    for (const std::uint64_t m : {1ull, 2ull, 1000ull, 123'456'789ull, 999'999'999'999ull}) {
        const RarefactionPoint point = allNew.At(m, Variance::Unconditional);
        EXPECT_NEAR(point.Types, static_cast<double>(m), 1e-15 * static_cast<double>(m)) << m;
        EXPECT_NEAR(point.Coverage, 0.0, 1e-15) << m;
    }
    EXPECT_NEAR(allNew.At(1000, Variance::Conditional).Variance, 0.0, 1e-3);

    // Half the isolates singletons, half one type: E[S_m] = m/2 + 1 - C(n/2, m) / C(n, m).
    AbundanceSummary halves;
    halves.Isolates = 1'000'000'000'000;
    halves.TypesSeen = 500'000'000'001;
    halves.Classes = {{1, 500'000'000'000}, {500'000'000'000, 1}};
    const Rarefaction halfNew(halves);
    const double n = 1e12;
    EXPECT_NEAR(halfNew.At(1, Variance::Unconditional).Types, 1.0, 1e-13);
    EXPECT_NEAR(halfNew.At(2, Variance::Unconditional).Types, 1.0 + 1.0 - 0.25 * (1.0 - 2.0 / n) / (1.0 - 1.0 / n),
                1e-13);
    // Far along, the large type is certainly found.
    EXPECT_NEAR(halfNew.At(400'000'000'000, Variance::Unconditional).Types, 200'000'000'001.0, 1e-3);
}

} // namespace
} // namespace moskelt::analysis

namespace moskelt::analysis {
namespace {

// Heck's variance pair by pair, with every chance a product of m factors in
// long double: the definition the sums of pairs by their summed count must meet.
double PairByPairVariance(const std::vector<std::uint64_t>& counts, std::uint64_t m)
{
    std::uint64_t n = 0;
    for (const std::uint64_t x : counts)
        n += x;
    const auto miss = [&](std::uint64_t k) {
        long double chance = 1.0L;
        for (std::uint64_t t = 0; t < m && chance > 0.0L; ++t)
            chance *= k > n - t ? 0.0L : 1.0L - static_cast<long double>(k) / static_cast<long double>(n - t);
        return chance;
    };
    long double variance = 0.0L;
    for (std::size_t i = 0; i < counts.size(); ++i) {
        const long double a = miss(counts[i]);
        variance += a * (1.0L - a);
        for (std::size_t j = i + 1; j < counts.size(); ++j)
            variance += 2.0L * (miss(counts[i] + counts[j]) - a * miss(counts[j]));
    }
    return static_cast<double>(variance);
}

TEST(Rarefaction, ConditionalVarianceIsThePairByPairSum)
{
    // Gaps between counts (and their sums) past 256 take the ratio of the
    // chances from its logarithm instead of stepping count by count.
    const std::vector<std::uint64_t> counts{1, 1, 2, 3, 3, 5, 8, 13, 400, 400, 9000, 20000};
    const Rarefaction curve = CurveOf(counts);
    for (const std::uint64_t m : {1u, 2u, 17u, 500u, 5000u, 20000u, 29000u, 29835u}) {
        const double expected = PairByPairVariance(counts, m);
        EXPECT_NEAR(curve.At(m, Variance::Conditional).Variance, expected, 1e-12 * expected + 1e-13) << "m=" << m;
    }
}

// The memory allowed for the pair sums picks how they are taken: an array by
// sum (this list's counts span 1 to 4000), a sorted list of the 1378 pairs of
// its 52 distinct counts, or no kept sums at all. All three give one variance,
// the pair-by-pair definition where that is quick to take.
TEST(Rarefaction, ConditionalVarianceIsOneWhateverMemoryThePairSumsMayTake)
{
    std::vector<std::uint64_t> counts{1, 1, 1, 4000};
    for (std::uint64_t i = 1; i <= 50; ++i)
        counts.insert(counts.end(), i % 3 + 1, i * i + i); // 1 to 3 types of each count
    struct Way {
        const char* name;
        std::size_t bytes;
    };
    const Way ways[] = {
        {"array by sum", Rarefaction::PairSumBytes},
        {"sorted pairs", 1378 * 16},
        {"pair by pair", 0},
    };
    const AbundanceSummary summary = Summarize(counts);
    const std::uint64_t n = summary.Isolates;
    for (const std::uint64_t m : std::vector<std::uint64_t>{2, 40, 1000, n / 2, n - 3000, n - 5}) {
        const double expected =
            m <= 1000 ? PairByPairVariance(counts, m) : Rarefaction(summary).At(m, Variance::Conditional).Variance;
        ASSERT_GT(expected, 0.0) << "m=" << m;
        for (const Way& way : ways) {
            const Rarefaction curve(summary, way.bytes);
            EXPECT_NEAR(curve.At(m, Variance::Conditional).Variance, expected, 1e-10 * expected)
                << way.name << ", m=" << m;
        }
    }
}

} // namespace
} // namespace moskelt::analysis
