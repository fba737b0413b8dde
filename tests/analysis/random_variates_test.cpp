// The bootstrap's and the simulation's variates: their means and variances,
// the small binomial's and hypergeometric's whole distributions, and the sequence a seed fixes.
#include "analysis/random_variates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace moskelt::analysis {
namespace {

// The sample mean and the sample variance with draws − 1 in the denominator.
struct Moments {
    double mean = 0.0;
    double variance = 0.0;
};

// Keeps a running sum and sum of squares. The variance (squares − sum·mean)/(draws − 1) equals Σ(x
// − mean)²/(draws − 1), and draws must be at least 2. For example, the draws 1 and 3 give sum 4,
// squares 10 and mean 2, so the variance is (10 − 8)/1 = 2. This form cancels badly when the mean
// is large next to the spread, which is why the scale test subtracts the mean first.
template <typename Draw>
Moments Sample(int draws, Draw draw)
{
    double sum = 0.0;
    double squares = 0.0;
    for (int i = 0; i < draws; ++i) {
        const double x = draw();
        sum += x;
        squares += x * x;
    }
    const double mean = sum / draws;
    return {mean, (squares - sum * mean) / (draws - 1)};
}

TEST(Variates, BinomialHasItsMeanAndVariance)
{
    struct Case {
        std::uint64_t trials;
        double chance;
    };
    // Inversion, the splits, the mirror above 1/2, and trials at reads scale.
    const Case cases[] = {{10, 0.3},
                          {1000, 0.001},
                          {3, 0.999},
                          {1'000'000, 0.5},
                          {100'000, 0.0004},
                          {1'000'000'000'000, 1e-3},
                          {1'000'000'000'000, 0.7},
                          {4'000'000'000'000'000, 2.5e-15}};
    constexpr int Draws = 20000;
    Variates variates(99);
    for (const Case& c : cases) {
        const double n = static_cast<double>(c.trials);
        const double mean = n * c.chance;
        const double pq = c.chance * (1.0 - c.chance);
        // Binomial variance n·p·q; for example, 10 trials at 0.3 give 10 · 0.21 = 2.1.
        const double variance = n * pq;
        // The sample variance varies by (mu4 - var^2) / draws, mu4 = n pq (1 + 3 (n - 2) pq).
        const double fourth = n * pq * (1.0 + 3.0 * (n - 2.0) * pq);
        const Moments m = Sample(Draws, [&] { return static_cast<double>(variates.Binomial(c.trials, c.chance)); });
        // Five standard errors of the mean, sqrt(variance/Draws). All cases share one Variates, so
        // each case draws from where the previous one stopped.
        EXPECT_NEAR(m.mean, mean, 5.0 * std::sqrt(variance / Draws)) << c.trials << " " << c.chance;
        EXPECT_NEAR(m.variance, variance, 5.0 * std::sqrt((fourth - variance * variance) / Draws))
            << c.trials << " " << c.chance;
    }
    // The ends must be exact: no trials, or a chance of 0, gives 0, and a chance of 1 gives every
    // trial.
    EXPECT_EQ(variates.Binomial(0, 0.5), 0u);
    EXPECT_EQ(variates.Binomial(17, 0.0), 0u);
    EXPECT_EQ(variates.Binomial(17, 1.0), 17u);
}

TEST(Variates, SmallBinomialFollowsItsDistribution)
{
    constexpr int Draws = 200000;
    const double chance = 0.3;
    std::vector<int> seen(6);
    Variates variates(5);
    for (int i = 0; i < Draws; ++i)
        ++seen[variates.Binomial(5, chance)];
    // Starts at P(0) = 0.7^5 = 0.16807. Each step uses P(k+1) = P(k)·(5 − k)/(k + 1)·p/q; for
    // example, P(1) = 0.16807 · 5 · 0.3/0.7 = 0.36015.
    double p = std::pow(1.0 - chance, 5);
    for (int k = 0; k <= 5; ++k) {
        // The tolerance is five binomial standard deviations of a bin's count, Draws·p·(1 − p).
        EXPECT_NEAR(seen[static_cast<std::size_t>(k)], Draws * p, 5.0 * std::sqrt(Draws * p * (1.0 - p))) << k;
        p *= (5.0 - k) / (k + 1.0) * chance / (1.0 - chance);
    }
}

TEST(Variates, HypergeometricFollowsItsDistribution)
{
    // Both ways of drawing (one by one up to 16 draws, the weights past
    // that), each mirror and the swap of draws and successes.
    struct Case {
        std::uint64_t draws, successes, population;
    };
    constexpr int Draws = 200000;
    Variates variates(8);
    // The three listed cases are taken from the test's own comment on the paths and mirrors they
    // reach.
    for (const Case c : {Case{12, 30, 50}, Case{30, 40, 100}, Case{80, 70, 100}, Case{45, 20, 60}}) {
        // One bin for each result from 0 to draws.
        std::vector<int> seen(c.draws + 1);
        for (int i = 0; i < Draws; ++i)
            ++seen[variates.Hypergeometric(c.draws, c.successes, c.population)];
        const auto logChoose = [](double n, double k) {
            return std::lgamma(n + 1.0) - std::lgamma(k + 1.0) - std::lgamma(n - k + 1.0);
        };
        const double k0 = static_cast<double>(c.successes), n = static_cast<double>(c.population);
        const double d = static_cast<double>(c.draws);
        for (std::uint64_t k = 0; k <= c.draws; ++k) {
            const double x = static_cast<double>(k);
            // k is possible only if it fits among the successes and the remaining draws fit among
            // the failures. For example, with 80 draws, 70 successes and a population of 100, k
            // runs from 50 to 70.
            const bool possible = k <= c.successes && c.draws - k <= c.population - c.successes;
            const double p = possible ? std::exp(logChoose(k0, x) + logChoose(n - k0, d - x) - logChoose(n, d)) : 0.0;
            // For an impossible k, p is 0, so the tolerance is 0.5 and any count in that bin
            // fails.
            EXPECT_NEAR(seen[k], Draws * p, 5.0 * std::sqrt(Draws * p * (1.0 - p)) + 0.5)
                << c.draws << " " << c.successes << " " << c.population << " at " << k;
        }
    }
}

TEST(Variates, HypergeometricHasItsMeanAndVarianceAtScale)
{
    struct Case {
        std::uint64_t draws, successes, population;
    };
    constexpr int Draws = 5000;
    Variates variates(21);
    const Case cases[] = {{5'000'000, 300'000'000, 1'000'000'000},
                          {999'999'000, 123'456'789, 1'000'000'000},
                          {20, 100'000'000, 1'000'000'000}};
    for (const Case& c : cases) {
        const double d = static_cast<double>(c.draws), k = static_cast<double>(c.successes);
        const double n = static_cast<double>(c.population);
        const double mean = d * k / n;
        // The hypergeometric variance: the binomial one with the finite-population factor (n −
        // d)/(n − 1).
        const double variance = mean * (1.0 - k / n) * (n - d) / (n - 1.0);
        // Taken from the mean, lest the squares of values near 10^8 lose the variance to rounding.
        const Moments m = Sample(Draws, [&] {
            return static_cast<double>(variates.Hypergeometric(c.draws, c.successes, c.population)) - mean;
        });
        // Near-normal: the sample variance's SD is about variance * sqrt(2 / draws).
        EXPECT_NEAR(m.mean, 0.0, 5.0 * std::sqrt(variance / Draws)) << c.draws;
        EXPECT_NEAR(m.variance, variance, 5.0 * variance * std::sqrt(2.0 / Draws) + 1e-9) << c.draws;
    }
    // With no draws the result is 0. Drawing the whole population gives all 5 successes, and when
    // every member is a success, all 7 draws are successes.
    EXPECT_EQ(variates.Hypergeometric(0, 5, 10), 0u);
    EXPECT_EQ(variates.Hypergeometric(10, 5, 10), 5u);
    EXPECT_EQ(variates.Hypergeometric(7, 10, 10), 7u);
}

TEST(Variates, GammaHasItsMeanAndVariance)
{
    Variates variates(11);
    for (const double shape : {1.0, 2.5, 1e6}) {
        const Moments m = Sample(40000, [&] { return variates.Gamma(shape); });
        // The mean and variance both equal the shape, so the draws are on a unit scale.
        EXPECT_NEAR(m.mean, shape, 5.0 * std::sqrt(shape / 40000)) << shape;
        EXPECT_NEAR(m.variance, shape, 0.05 * shape) << shape;
    }
}

TEST(Variates, BelowCoversItsRangeEvenly)
{
    Variates variates(3);
    std::vector<int> seen(7);
    for (int i = 0; i < 70000; ++i)
        ++seen[variates.Below(7)];
    // The expected count is 10000 per value. The SD is sqrt(70000·(1/7)·(6/7)) ≈ 92.6, so 400 is
    // about 4.3 SDs.
    for (const int count : seen)
        EXPECT_NEAR(count, 10000, 400);
    // With a bound of 1 the only value is 0.
    EXPECT_EQ(variates.Below(1), 0u);
}

TEST(Variates, ASeedFixesTheSequence)
{
    Variates first(42);
    Variates second(42);
    Variates other(43);
    std::vector<std::uint64_t> a, b, c;
    for (int i = 0; i < 50; ++i) {
        a.push_back(first.Binomial(1'000'000, 0.25));
        b.push_back(second.Binomial(1'000'000, 0.25));
        c.push_back(other.Binomial(1'000'000, 0.25));
    }
    EXPECT_EQ(a, b);
    // Fifty draws whose SD is about 433 make equal sequences from seeds 42 and 43 a practical
    // impossibility.
    EXPECT_NE(a, c);
}

} // namespace
} // namespace moskelt::analysis
