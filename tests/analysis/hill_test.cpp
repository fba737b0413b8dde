// Hill numbers of order 0, 1 and 2: hand-worked values, the order-1
// interpolation against the direct sum and against subsampling, the joins at
// n, the coverage-based values, the bands and the standardising levels.
#include "analysis/exact_curve.h"
#include "analysis/extrapolation.h"
#include "analysis/hill.h"
#include "analysis/hill_curve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

using Counts = std::vector<std::uint64_t>;

// The lists are chosen to reach each branch. The last has n = 120 and is the one the later tests
// take as Lists.back().
const std::vector<Counts> Lists = {
    {3, 2, 1},
    {1, 1, 2},
    {5, 1, 1, 1},                                    // no doubletons
    {4, 4, 3},                                       // no singletons
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2, 3, 7, 12, 15}, // many singletons, one doubleton
    {40, 22, 13, 9, 9, 6, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1},
};

HillProfile Profile(const Counts& counts)
{
    return HillProfile(Summarize(counts));
}

// exp(-sum_k (k/m) ln(k/m) E[f_k(m)]) with E[f_k(m)] = sum_i C(X_i, k) C(n - X_i, m - k) / C(n, m).
double DirectShannon(const Counts& counts, std::uint64_t m)
{
    // This is the reference for the order-1 interpolation. For each k it adds up, over the types,
    // the hypergeometric chance that a size-m subsample holds exactly k of that type, and weighs
    // that chance by -(k/m) ln(k/m).
    std::uint64_t n = 0;
    for (const std::uint64_t x : counts)
        n += x;
    // log C(a, b) through lgamma, so the large binomials stay finite in double.
    const auto logChoose = [](double a, double b) {
        return std::lgamma(a + 1) - std::lgamma(b + 1) - std::lgamma(a - b + 1);
    };
    long double entropy = 0.0L;
    for (std::uint64_t k = 1; k <= m; ++k) {
        long double expected = 0.0L;
        // A type with fewer than k isolates, or whose rest cannot fill the other m - k draws, has
        // chance 0. Such a type is skipped before lgamma sees a negative difference.
        for (const std::uint64_t x : counts)
            if (k <= x && m - k <= n - x)
                expected += std::exp(logChoose(double(x), double(k)) + logChoose(double(n - x), double(m - k))
                                     - logChoose(double(n), double(m)));
        const double share = double(k) / double(m);
        entropy -= share * std::log(share) * expected;
    }
    return std::exp(static_cast<double>(entropy));
}

// The entropy estimate of Chao, Wang and Jost (2013) as printed, with its finite sum.
double PrintedEntropyEstimate(const Counts& counts)
{
    // After counting n, f1 and f2, h first gets the harmonic part: each type adds X/n times (1/X +
    // ... + 1/(n-1)).
    double n = 0, f1 = 0, f2 = 0;
    for (const std::uint64_t x : counts) {
        n += double(x);
        f1 += x == 1;
        f2 += x == 2;
    }
    long double h = 0.0L;
    for (const std::uint64_t x : counts)
        for (double k = double(x); k <= n - 1; ++k)
            h += double(x) / n / k;
    // A is 2 f2 / ((n-1) f1 + 2 f2) when there are doubletons, 2 / ((n-1)(f1-1) + 2) without them,
    // and 1 when there are no singletons. For 1, 1, 2 it is 2 / (3*2 + 2) = 1/4.
    const long double a = f2 > 0 ? 2 * f2 / ((n - 1) * f1 + 2 * f2) : f1 > 0 ? 2 / ((n - 1) * (f1 - 1) + 2) : 1;
    // The singleton tail is added only when A < 1. One singleton with no doubletons gives A = 1
    // and so no tail.
    if (f1 > 0 && a < 1) {
        long double partial = 0.0L;
        for (double r = 1; r <= n - 1; ++r)
            partial += std::pow(1 - a, (long double)r) / r;
        h += f1 / n * std::pow(1 - a, (long double)(1 - n)) * (-std::log(a) - partial);
    }
    return std::exp(static_cast<double>(h));
}

TEST(Hill, OrderTwoAndTheAsymptotesWorkedByHand)
{
    // 3, 2, 1: n = 6, sum X (X - 1) = 8, sum X^2 = 14.
    const HillProfile profile = Profile({3, 2, 1});
    EXPECT_DOUBLE_EQ(profile.Observed(2), 36.0 / 14.0);
    EXPECT_DOUBLE_EQ(*profile.At(2, 3), 45.0 / 23.0);   // 1 / (1/3 + (2/3)(8/30))
    EXPECT_DOUBLE_EQ(*profile.At(2, 12), 180.0 / 59.0); // 1 / (1/12 + (11/12)(8/30))
    EXPECT_DOUBLE_EQ(*profile.Asymptotic(2), 30.0 / 8.0);
    EXPECT_DOUBLE_EQ(*profile.Asymptotic(0), 3.0 + 5.0 / 6.0 / 2.0); // Chao1: A f1^2 / (2 f2)
    // Observed order 1 is the exponential of the plug-in entropy of the shares 3/6, 2/6 and 1/6.
    EXPECT_DOUBLE_EQ(profile.Observed(1),
                     std::exp(-(0.5 * std::log(0.5) + std::log(1.0 / 3) / 3 + std::log(1.0 / 6) / 6)));

    // 1, 1, 2: n = 4, A = 2 / (3 * 2 + 2) = 1/4;
    // H = 4/3 + (1/2)(3/4)^-3 (ln 4 - 3/4 - (3/4)^2 / 2 - (3/4)^3 / 3).
    const double h = 4.0 / 3 + 0.5 * std::pow(0.75, -3) * (std::log(4.0) - 0.75 - 0.28125 - 0.140625);
    EXPECT_NEAR(*Profile({1, 1, 2}).Asymptotic(1), std::exp(h), 1e-14 * std::exp(h));

    // Every isolate a singleton: no asymptote of order 2, and order 2 at m is
    // m up to n; past n it is held at order 1 there, below m.
    const HillProfile singletons = Profile({1, 1, 1, 1});
    EXPECT_FALSE(singletons.Asymptotic(2));
    EXPECT_DOUBLE_EQ(*singletons.At(2, 3), 3.0);
    EXPECT_LT(*singletons.At(1, 7), 7.0);
    EXPECT_EQ(*singletons.At(2, 7), *singletons.At(1, 7));
}

TEST(Hill, EntropyEstimateAsPrinted)
{
    // The last two lists have A below 0.05, where the tail is Euler-Maclaurin's.
    for (const Counts& counts : Lists) {
        const double printed = PrintedEntropyEstimate(counts);
        EXPECT_NEAR(*Profile(counts).Asymptotic(1), printed, 1e-13 * printed) << counts.size() << " types";
    }
    // This list has 300 singletons, one doubleton and three large types, so n = 787 and A is far
    // below 0.05. The tolerance is loosened to 1e-12.
    Counts many(300, 1);
    many.insert(many.end(), {2, 5, 80, 400});
    EXPECT_NEAR(*Profile(many).Asymptotic(1), PrintedEntropyEstimate(many), 1e-12 * PrintedEntropyEstimate(many));
}

TEST(Hill, OrderOneInterpolationIsTheDirectSum)
{
    for (const Counts& counts : Lists) {
        const HillProfile profile = Profile(counts);
        // Every whole m from 1 to n is checked against the direct sum at relative 1e-12.
        for (std::uint64_t m = 1; m <= profile.Summary().Isolates; ++m) {
            const double direct = DirectShannon(counts, m);
            EXPECT_NEAR(*profile.At(1, double(m)), direct, 1e-12 * direct) << "m=" << m;
        }
    }
}

TEST(Hill, ExpectedCountLogCountBesideTheMomentExpansion)
{
    // A normalised sum over every size, in long double, against both sides of
    // the switch to the moment expansion (expected counts 3990 and 4010).
    const std::uint64_t n = 1'000'000;
    for (const std::uint64_t m : {399'000u, 401'000u, 900'000u}) {
        const std::uint64_t k = 10'000;
        std::vector<long double> logs;
        // These are log weights of Y = y for a type of k = 10000 isolates in a size-m subsample of
        // n = 10^6, up to a factor that does not depend on y. The mean k m / n is 3990, 4010 and
        // 9000 for the three m.
        for (std::uint64_t y = 0; y <= k; ++y)
            logs.push_back(-std::lgamma((long double)y + 1) - std::lgamma((long double)(k - y) + 1)
                           - std::lgamma((long double)(m - y) + 1) - std::lgamma((long double)(n - k - m + y) + 1));
        // The largest log is subtracted before exp so the weights cannot overflow, and dividing by
        // their sum normalises them. The y = 0 term adds nothing, since 0 ln 0 is taken as 0.
        const long double top = *std::max_element(logs.begin(), logs.end());
        long double weights = 0.0L, sum = 0.0L;
        for (std::uint64_t y = 0; y <= k; ++y) {
            const long double w = std::exp(logs[y] - top);
            weights += w;
            sum += y > 0 ? w * y * std::log((long double)y) : 0.0L;
        }
        const double expected = static_cast<double>(sum / weights);
        EXPECT_NEAR(ExpectedCountLogCount(n, k, m), expected, 2e-11 * expected) << "m=" << m;
    }
}

TEST(Hill, OrderOneInterpolationIsTheMeanEntropyOfSubsamples)
{
    const Counts counts{40, 22, 13, 9, 9, 6, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1};
    // Every isolate is listed by its type index, 120 in all.
    std::vector<unsigned> isolates;
    for (unsigned type = 0; type < counts.size(); ++type)
        isolates.insert(isolates.end(), counts[type], type);
    const std::size_t m = 30;
    std::mt19937_64 generator(7);
    const int draws = 20000;
    double sum = 0.0, squares = 0.0;
    for (int d = 0; d < draws; ++d) {
        // Shuffling and taking the first 30 draws a subsample without replacement, the same draws
        // DirectShannon counts.
        std::shuffle(isolates.begin(), isolates.end(), generator);
        std::vector<int> seen(counts.size(), 0);
        for (std::size_t i = 0; i < m; ++i)
            ++seen[isolates[i]];
        double entropy = 0.0;
        for (const int c : seen)
            if (c > 0)
                entropy -= double(c) / m * std::log(double(c) / m);
        sum += entropy;
        squares += entropy * entropy;
    }
    const double mean = sum / draws;
    // This is the standard error of the mean entropy. The log of the order-1 value must lie within
    // four of them.
    const double error = std::sqrt((squares / draws - mean * mean) / draws);
    EXPECT_NEAR(std::log(*Profile(counts).At(1, double(m))), mean, 4.0 * error);
}

TEST(Hill, ObservedAtTheSampleAndContinuousAcrossIt)
{
    for (const Counts& counts : Lists) {
        const HillProfile profile = Profile(counts);
        const double n = double(profile.Summary().Isolates);
        for (unsigned order = 0; order <= MaxHillOrder; ++order) {
            // At m = n each order must equal its observed value. The step to n + 1 must be neither
            // negative nor larger than the step from n - 1. A point 1e-9 past n must stay within
            // 1e-6, so there is no jump where the curve starts to extrapolate.
            const double at = *profile.At(order, n);
            EXPECT_DOUBLE_EQ(at, profile.Observed(order)) << "order " << order;
            const double below = at - *profile.At(order, n - 1);
            const double above = *profile.At(order, n + 1) - at;
            EXPECT_GE(above, 0.0) << "order " << order;
            EXPECT_LE(above, below * (1 + 1e-12) + 1e-12) << "order " << order << " n=" << n;
            EXPECT_NEAR(*profile.At(order, n + 1e-9), at, 1e-6) << "order " << order;
        }
    }
}

TEST(Hill, OrderZeroIsTheExactCurve)
{
    const Counts counts = Lists.back();
    const std::vector<std::uint64_t> points{1, 7, 50, 76, 77, 100, 152, 700};
    // Both calls get the same variance kind, sample count and seed, so even the bands must match
    // bit for bit.
    const std::vector<CurveRow> exact = ExactCurve(counts, points, {Variance::Unconditional, 20, 5});
    const std::vector<HillRow> hill = HillCurve(counts, points, {{0}, Variance::Unconditional, 20, 5});
    const HillProfile profile = Profile(counts);
    ASSERT_EQ(hill.size(), exact.size());
    for (std::size_t i = 0; i < exact.size(); ++i) {
        EXPECT_EQ(*hill[i].Diversity, *exact[i].Types) << points[i];
        EXPECT_EQ(*profile.At(0, double(points[i])), *exact[i].Types) << points[i];
        EXPECT_EQ(hill[i].Se, exact[i].Se) << points[i];
        EXPECT_EQ(hill[i].Coverage, *exact[i].Coverage) << points[i];
        EXPECT_EQ(hill[i].Method, exact[i].Method) << points[i];
    }
}

TEST(Hill, CoverageBasedValues)
{
    const Counts counts = Lists.back();
    const HillProfile profile = Profile(counts);
    const double n = double(profile.Summary().Isolates);
    const double observed = ObservedCoverage(ExtrapolationBasis::Of(profile.Summary()));
    const double lowest = profile.CoverageAt(1);
    const std::vector<double> levels{observed, 0.6, 0.8, 0.99, lowest / 2, 1 - 1e-15};
    // Rows come order by order, so rows[1] is order 0 at coverage 0.6. Half the coverage of one
    // draw and 1 - 1e-15 are both expected to be out of reach.
    const std::vector<HillRow> rows = HillAtCoverage(counts, levels, {{0, 1, 2}, Variance::Unconditional, 0, 0});
    ASSERT_EQ(rows.size(), 3 * levels.size());
    for (const HillRow& row : rows) {
        SCOPED_TRACE("order " + std::to_string(row.Order) + " coverage " + std::to_string(row.Coverage));
        // These are exact comparisons: an unreached row carries the requested level as given.
        if (row.Coverage == lowest / 2 || row.Coverage == 1 - 1e-15) {
            EXPECT_FALSE(row.Reachable);
            EXPECT_FALSE(row.Diversity);
            continue;
        }
        ASSERT_TRUE(row.Reachable && row.Diversity);
        // A reached row's size, possibly fractional, must give back its level. The method then
        // follows from M against n.
        EXPECT_NEAR(profile.CoverageAt(row.M), row.Coverage, 1e-12);
        EXPECT_EQ(*row.Diversity, *profile.At(row.Order, row.M));
        EXPECT_EQ(row.Method, row.M < n    ? CurveMethod::Interpolated
                              : row.M == n ? CurveMethod::Observed
                                           : CurveMethod::Extrapolated);
        if (row.Coverage == observed) {
            EXPECT_EQ(row.M, n);
            EXPECT_EQ(*row.Diversity, profile.Observed(row.Order));
        }
    }
    // Below n the size is fractional and the diversity lies on the chord between whole sizes.
    const double m = rows[1].M;
    ASSERT_LT(m, n);
    const double low = std::floor(m);
    EXPECT_NEAR(*rows[1].Diversity, *profile.At(0, low) + (m - low) * (*profile.At(0, low + 1) - *profile.At(0, low)),
                1e-12);
}

TEST(Hill, BootstrapBandsAreSeededAndOrderZeroTheExactCurves)
{
    const Counts counts = Lists.back();
    const std::vector<std::uint64_t> points{20, 77, 150};
    const HillOptions options{{0, 1, 2}, Variance::Unconditional, 50, 3};
    const std::vector<HillRow> first = HillCurve(counts, points, options);
    const std::vector<HillRow> again = HillCurve(counts, points, options);
    HillOptions otherSeed = options;
    otherSeed.Seed = 4;
    const std::vector<HillRow> other = HillCurve(counts, points, otherSeed);
    const std::vector<CurveRow> exact = ExactCurve(counts, points, {Variance::Unconditional, 50, 3});
    // first has nine rows, order by order, so only i = 0, 1, 2 are order 0, and those line up with
    // exact's three rows.
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_TRUE(first[i].Se) << i;
        EXPECT_EQ(first[i].Se, again[i].Se) << i;
        if (first[i].Order == 0)
            EXPECT_EQ(first[i].Se, exact[i].Se) << i;
        else {
            EXPECT_GT(*first[i].Se, 0.0) << i;
            EXPECT_NE(first[i].Se, other[i].Se) << i;
            // The band is estimate minus 1.96 SE.
            EXPECT_DOUBLE_EQ(*first[i].Lower, *first[i].Diversity - 1.96 * *first[i].Se) << i;
        }
    }
    // Every order's estimate has its bootstrap band, order 0's (chao1) too.
    const std::vector<HillEstimate> estimates = HillEstimates(counts, options);
    ASSERT_EQ(estimates.size(), 3u);
    for (const HillEstimate& estimate : estimates) {
        ASSERT_TRUE(estimate.Estimate && estimate.Se);
        EXPECT_GT(*estimate.Estimate, estimate.Observed);
        EXPECT_GT(*estimate.Se, 0.0);
    }
    // With only singletons order 2 has no asymptote, so no estimate and no band are given.
    const std::vector<HillEstimate> singletons = HillEstimates(Counts{1, 1, 1}, {{2}, Variance::Unconditional, 20, 0});
    EXPECT_FALSE(singletons[0].Estimate);
    EXPECT_FALSE(singletons[0].Se);
}

TEST(Hill, StandardisingLevels)
{
    const std::vector<Counts> samples{{5, 3, 1}, {1, 1, 1}, {}, {2, 2, 2, 2, 2}};
    // The sizes are 9, 3, 0 and 10, and the expected 6 is twice 3, the smallest nonempty size. So
    // the empty sample does not pull the result to 0.
    EXPECT_EQ(StandardSize(samples), 6u);
    double lowest = 1.0;
    for (const Counts& counts : samples)
        if (!counts.empty()) {
            const AbundanceSummary summary = Summarize(counts);
            // Each nonempty sample's coverage is extrapolated by its own size, which puts it at
            // twice that size. The standard coverage must equal the least of these exactly.
            lowest = std::min(lowest, ExtrapolatedCoverage(ExtrapolationBasis::Of(summary), summary.Isolates));
        }
    EXPECT_EQ(StandardCoverage(samples), lowest);
    EXPECT_LT(lowest, 1.0);
    EXPECT_EQ(StandardSize(std::vector<Counts>{{}}), 0u);
}

TEST(Hill, Refusals)
{
    const Counts counts{3, 2, 1};
    const struct {
        const char* name;
        std::function<void()> call;
        const char* message;
    } cases[] = {
        {"an order past 2",
         [&] {
             // Order 3 is refused even beside a valid order 1.
             HillCurve(counts, std::vector<std::uint64_t>{1}, {{1, 3}});
         },
         "the order 3 is not 0, 1 or 2"},
        {"a coverage of 1", [&] { HillAtCoverage(counts, std::vector<double>{1.0}); },
         "the coverage 1 is not between 0 and 1"},
        {"a coverage of 0", [&] { HillAtCoverage(counts, std::vector<double>{0.0}); },
         "the coverage 0 is not between 0 and 1"},
        {"a point of 0", [&] { HillCurve(counts, std::vector<std::uint64_t>{0}, {{1}}); }, "draws count from 1"},
    };
    // Each call must throw AnalysisError with exactly the given message. A call that returns is
    // recorded as a failure.
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const AnalysisError& error) {
            EXPECT_STREQ(error.what(), c.message) << c.name;
        }
    }
}

} // namespace
} // namespace moskelt::analysis
