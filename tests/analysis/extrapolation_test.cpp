// The curve past the sample: worked values, the zero cases, and the
// bootstrap band against a plain bootstrap that draws isolate by isolate.
#include "analysis/abundance.h"
#include "analysis/bootstrap.h"
#include "analysis/extrapolation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace moskelt::analysis {
namespace {

// Takes the counts by value and builds the basis from their summary, so each case can pass a
// braced list.
ExtrapolationBasis BasisOf(std::vector<std::uint64_t> counts)
{
    return ExtrapolationBasis::Of(Summarize(counts));
}

TEST(Extrapolation, GivesTheWorkedValues)
{
    // 1, 1, 2, 3: n = 7, f1 = 2, f2 = 1, f0 = (6/7) 4 / 2 = 12/7, B = 12 / 14 = 6/7.
    const ExtrapolationBasis basis = BasisOf({1, 1, 2, 3});
    EXPECT_NEAR(UndetectedTypes(basis), 12.0 / 7, 1e-15);
    EXPECT_NEAR(UndetectedWeight(basis), 6.0 / 7, 1e-15);
    // The sample's own coverage is the extra = 0 case of the formula below: 1 - (2/7)(6/7) =
    // 37/49.
    EXPECT_NEAR(ObservedCoverage(basis), 37.0 / 49, 1e-15);
    struct Case {
        std::uint64_t extra;
        double types, coverage; // 4 + f0 (1 - B^m*), 1 - (2/7) B^(m* + 1)
    };
    const Case cases[] = {
        {0, 4.0, 37.0 / 49},
        {1, 208.0 / 49, 271.0 / 343},
        {7, 29582488.0 / 5764801, 36994375.0 / 40353607},
        {14, 26188552944808.0 / 4747561509943, 32292560600449.0 / 33232930569601},
        {1'000'000, 40.0 / 7, 1.0},
    };
    // Each extra size is traced through the formulas above. For example m* = 1 gives 4 +
    // (12/7)(1/7) = 208/49 types and 1 - (2/7)(36/49) = 271/343 coverage. At a million the power
    // of B vanishes, which leaves 4 + 12/7 = 40/7 and coverage 1.
    for (const Case& c : cases) {
        EXPECT_NEAR(ExtrapolatedTypes(basis, c.extra), c.types, 1e-14) << c.extra;
        EXPECT_NEAR(ExtrapolatedCoverage(basis, c.extra), c.coverage, 1e-15) << c.extra;
    }
}

TEST(Extrapolation, HandlesTheZeroCases)
{
    struct Case {
        const char* behaviour;
        std::vector<std::uint64_t> counts;
        double undetected, weight, observedCoverage, typesAfterSeven;
    };
    // Each case takes away an input the formulas use. For 1, 1, 1, 4: n = 7, A = 6/7, f0 =
    // (6/7)(3)(2)/2 = 18/7 and coverage 1 - (3/7)(6/7) = 31/49. The coverage at seven more draws
    // is only required not to be NaN.
    const Case cases[] = {
        {"no singletons: nothing undetected, B = 1", {2, 3}, 0.0, 1.0, 1.0, 2.0},
        {"one singleton, no doubletons: f0 = 0, B = 0", {1, 5}, 0.0, 0.0, 1.0, 2.0},
        {"no doubletons: f0 = A f1 (f1 - 1) / 2",
         {1, 1, 1, 4},
         18.0 / 7,
         6.0 / 7,
         31.0 / 49,
         4.0 + 18.0 / 7 * (1.0 - std::pow(6.0 / 7, 7))},
        {"one isolate: A = 0", {1}, 0.0, 0.0, 1.0, 1.0},
        {"an empty list", {}, 0.0, 1.0, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        const ExtrapolationBasis basis = BasisOf(c.counts);
        EXPECT_NEAR(UndetectedTypes(basis), c.undetected, 1e-15) << c.behaviour;
        EXPECT_NEAR(UndetectedWeight(basis), c.weight, 1e-15) << c.behaviour;
        EXPECT_NEAR(ObservedCoverage(basis), c.observedCoverage, 1e-15) << c.behaviour;
        EXPECT_NEAR(ExtrapolatedTypes(basis, 7), c.typesAfterSeven, 1e-14) << c.behaviour;
        EXPECT_FALSE(std::isnan(ExtrapolatedCoverage(basis, 7))) << c.behaviour;
    }
}

// The estimated assemblage written out again from the formulas, sampled
// isolate by isolate.
std::vector<double> PlainBootstrapSd(const std::vector<std::uint64_t>& counts, const std::vector<std::uint64_t>& extras,
                                     int samples)
{
    const AbundanceSummary summary = Summarize(counts);
    const ExtrapolationBasis basis = ExtrapolationBasis::Of(summary);
    const double n = static_cast<double>(summary.Isolates);
    const double f0 = UndetectedTypes(basis);
    // missing is the share of draws the undetected types take, f1/n times B. The seen types give
    // up exactly that share below.
    const double missing = static_cast<double>(basis.Singletons) / n * UndetectedWeight(basis);
    double b = 0.0;
    for (const std::uint64_t x : counts)
        b += static_cast<double>(x) / n * std::pow(1.0 - static_cast<double>(x) / n, n);
    // Each seen type's chance p is cut by w p (1 - p)^n. With w = missing / b the cuts add up to
    // missing, so the seen and unseen chances together sum to 1.
    const double w = missing / b;
    std::vector<double> chances;
    for (const std::uint64_t x : counts) {
        const double p = static_cast<double>(x) / n;
        chances.push_back(p * (1.0 - w * std::pow(1.0 - p, n)));
    }
    // The undetected types are rounded up to a whole number and share missing equally. When f0 = 0
    // none are added.
    const double unseen = std::ceil(f0);
    for (int i = 0; i < static_cast<int>(unseen); ++i)
        chances.push_back(missing / unseen);

    // The fixed seed makes the reference the same on every run. Each sample draws n isolates one
    // at a time from all types, seen or unseen.
    std::mt19937_64 engine(12345);
    std::discrete_distribution<std::size_t> pick(chances.begin(), chances.end());
    std::vector<double> sum(extras.size()), squares(extras.size());
    for (int s = 0; s < samples; ++s) {
        std::vector<std::uint64_t> drawn(chances.size());
        for (std::uint64_t i = 0; i < summary.Isolates; ++i)
            ++drawn[pick(engine)];
        const ExtrapolationBasis again = ExtrapolationBasis::Of(Summarize(drawn));
        for (std::size_t e = 0; e < extras.size(); ++e) {
            const double v = ExtrapolatedTypes(again, extras[e]);
            sum[e] += v;
            squares[e] += v * v;
        }
    }
    std::vector<double> sd;
    for (std::size_t e = 0; e < extras.size(); ++e)
        sd.push_back(std::sqrt((squares[e] - sum[e] * sum[e] / samples) / (samples - 1)));
    return sd;
}

TEST(Bootstrap, SpreadsAsAPlainBootstrapDoes)
{
    // Here n = 185, so the extra sizes run out to n and 2n.
    const std::vector<std::uint64_t> counts{1, 1, 1, 1, 1, 2, 2, 3, 5, 8, 12, 30, 41, 77};
    const std::vector<std::uint64_t> extras{1, 46, 185, 370};
    const int samples = 6000;
    // This uses seed 7 and the reference uses its own seed, so the two can agree only in spread.
    // That is why the tolerance is six times the sampling error noted below.
    const std::vector<double> ours = BootstrapExtrapolationSd(Summarize(counts), extras, samples, 7);
    const std::vector<double> plain = PlainBootstrapSd(counts, extras, samples);
    for (std::size_t e = 0; e < extras.size(); ++e) {
        EXPECT_GT(plain[e], 0.0);
        // Each SD is estimated to about 1 / sqrt(2 x 6000) = 1%.
        EXPECT_NEAR(ours[e], plain[e], 0.06 * plain[e]) << "extra " << extras[e];
    }
}

TEST(Bootstrap, RepeatsWithItsSeed)
{
    const AbundanceSummary summary = Summarize(std::vector<std::uint64_t>{1, 1, 1, 2, 2, 7, 19, 400});
    const std::vector<std::uint64_t> extras{10, 427};
    const std::vector<double> first = BootstrapExtrapolationSd(summary, extras, 50, 3);
    EXPECT_EQ(BootstrapExtrapolationSd(summary, extras, 50, 3), first);
    EXPECT_NE(BootstrapExtrapolationSd(summary, extras, 50, 4), first);
    // With one sample there is no spread to estimate, and every SD is expected to be NaN.
    for (const double sd : BootstrapExtrapolationSd(summary, extras, 1, 3))
        EXPECT_TRUE(std::isnan(sd));
}

TEST(Bootstrap, StaysFastAndSoundOnReadsScaleLists)
{
    // 10^9 isolates: the groups' binomials split the trials, and the
    // singletons and the unseen types are spread isolate by isolate.
    std::vector<std::uint64_t> counts(20000, 1);
    // The list holds 20000 singletons, one type each of 2 to 2999 (so a single doubleton), and one
    // large type that brings the total to 10^9.
    for (std::uint64_t k = 2; k < 3000; ++k)
        counts.push_back(k);
    std::uint64_t total = 0;
    for (const std::uint64_t c : counts)
        total += c;
    counts.push_back(1'000'000'000 - total);
    const AbundanceSummary summary = Summarize(counts);
    ASSERT_EQ(summary.Isolates, 1'000'000'000u);
    // Twenty samples keep the run short. Only finiteness, positivity and the order of the two SDs
    // are checked, not their size.
    const std::vector<double> sd =
        BootstrapExtrapolationSd(summary, std::vector<std::uint64_t>{1000, 1'000'000'000}, 20, 1);
    for (const double s : sd) {
        EXPECT_TRUE(std::isfinite(s));
        EXPECT_GT(s, 0.0);
    }
    // Far out the estimate of the undetected types (20000 singletons over
    // one doubleton) adds its own spread.
    EXPECT_GT(sd[1], sd[0]);
}

} // namespace
} // namespace moskelt::analysis
