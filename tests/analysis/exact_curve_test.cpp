// The exact curve's rows: bands that stay within what m draws can show, exact
// values where the curve is exact, and a band that runs on across the sample
// when the curve is extrapolated.
#include "analysis/exact_curve.h"
#include "analysis/rarefaction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numeric>
#include <vector>

namespace moskelt::analysis {
namespace {

using Counts = std::vector<std::uint64_t>;

std::uint64_t IsolatesOf(const Counts& counts)
{
    return std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
}

std::vector<std::uint64_t> UpTo(std::uint64_t last)
{
    std::vector<std::uint64_t> points(last);
    std::iota(points.begin(), points.end(), 1);
    return points;
}

// 20 singletons, 8 doubletons and a few common types: n = 134.
const Counts Mixed = [] {
    Counts counts(20, 1);
    counts.insert(counts.end(), 8, 2);
    counts.insert(counts.end(), {3, 3, 3, 5, 7, 9, 12, 20, 40});
    return counts;
}();

TEST(ExactCurve, KeepsEveryBandWithinWhatTheDrawsCanShow)
{
    struct Case {
        const char* behaviour;
        Counts counts;
        Variance kind;
        std::uint64_t extrapolate;
    };
    const Case cases[] = {
        {"a small list", {1, 1, 2, 3}, Variance::Unconditional, 0},
        {"a small list, conditional", {1, 1, 2, 3}, Variance::Conditional, 0},
        {"singletons alone, extrapolated", {1, 1, 1, 1, 1}, Variance::Unconditional, 40},
        {"one type", {9}, Variance::Unconditional, 20},
        {"many rare types, extrapolated", Mixed, Variance::Unconditional, 268},
        {"many rare types, conditional, extrapolated", Mixed, Variance::Conditional, 268},
    };
    for (const Case& c : cases) {
        const std::uint64_t n = IsolatesOf(c.counts);
        for (const CurveRow& row : ExactCurve(c.counts, UpTo(n + c.extrapolate), {c.kind, 200, 5})) {
            const auto m = static_cast<double>(row.M);
            ASSERT_TRUE(row.Types && row.Lower && row.Upper) << c.behaviour << " m=" << row.M;
            EXPECT_GE(*row.Lower, 1.0) << c.behaviour << " m=" << row.M;
            EXPECT_LE(*row.Upper, m) << c.behaviour << " m=" << row.M;
            EXPECT_LE(*row.Lower, *row.Types) << c.behaviour << " m=" << row.M;
            EXPECT_LE(*row.Types, *row.Upper) << c.behaviour << " m=" << row.M;
            if (row.M == 1) {
                // One draw finds exactly one type: the curve and its band are exact there.
                EXPECT_EQ(*row.Types, 1.0) << c.behaviour;
                EXPECT_EQ(*row.Lower, 1.0) << c.behaviour;
                EXPECT_EQ(*row.Upper, 1.0) << c.behaviour;
                if (c.kind == Variance::Conditional) {
                    EXPECT_EQ(*row.Se, 0.0) << c.behaviour;
                }
            }
        }
    }
}

TEST(ExactCurve, GivesExactValuesAtOneDraw)
{
    // Long lists whose sums rounded away from 1 and 0 before.
    Counts wide;
    for (std::uint64_t k = 1; k <= 5000; ++k)
        wide.push_back(k % 97 + 1);
    for (const Counts& counts : {Mixed, wide, Counts{3000000000, 1, 1, 2, 70}}) {
        const Rarefaction curve(Summarize(counts));
        EXPECT_EQ(curve.At(1, Variance::Conditional).Types, 1.0) << counts.size();
        EXPECT_EQ(curve.At(1, Variance::Conditional).Variance, 0.0) << counts.size();
        EXPECT_EQ(curve.At(1, Variance::Unconditional).Types, 1.0) << counts.size();
    }
}

TEST(ExactCurve, RunsItsBandOnAcrossTheSampleWhenItExtrapolates)
{
    const std::uint64_t n = IsolatesOf(Mixed);
    const std::vector<std::uint64_t> points{n - 1, n, n + 1, 2 * n};
    const std::vector<CurveRow> rows = ExactCurve(Mixed, points, {Variance::Unconditional, 400, 11});
    const double before = *rows[0].Se;
    const double atN = *rows[1].Se;
    const double after = *rows[2].Se;
    // One draw changes the curve by less than a type; the band moves as little.
    EXPECT_NEAR(before, atN, 0.02 * atN);
    EXPECT_NEAR(after, atN, 0.02 * atN);
    EXPECT_GT(*rows[3].Se, atN);
}

TEST(ExactCurve, KeepsTheAnalyticBandOfACurveThatIsNotExtrapolated)
{
    const std::uint64_t n = IsolatesOf(Mixed);
    const Rarefaction curve(Summarize(Mixed));
    for (const Variance kind : {Variance::Unconditional, Variance::Conditional}) {
        const std::vector<CurveRow> rows = ExactCurve(Mixed, UpTo(n), {kind, 200, 5});
        for (const CurveRow& row : rows)
            EXPECT_EQ(*row.Se, std::sqrt(curve.At(row.M, kind).Variance)) << row.M;
    }
}

} // namespace
} // namespace moskelt::analysis
