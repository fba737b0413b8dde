// Incidence Hill numbers of order 0, 1 and 2: values worked from the formulas
// (incidence_hill_worked.py beside this file works them type by type), the
// zero cases, order 0 equal to the sample-based curve, and the bands.
#include "analysis/incidence_bootstrap.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_hill.h"
#include "analysis/incidence_hill_curve.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

// T = 5; Y = 1, 1, 1, 2, 2, 3, 5 and a type found nowhere: U = 15, Q1 = 3, Q2 = 2, A = 1/4.
const IncidenceData Worked{5, {1, 1, 1, 2, 0, 2, 3, 5}};
const std::vector<std::vector<std::uint32_t>> WorkedUnitLists = {{0, 3, 6, 7}, {1, 5, 7}, {2, 3, 6, 7}, {5, 6, 7}, {7}};

IncidenceHillProfile Profile(const IncidenceData& data)
{
    return IncidenceHillProfile(SummarizeIncidence(data));
}

void ExpectClose(double actual, double expected, const std::string& what)
{
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

TEST(IncidenceHill, GivesTheWorkedValues)
{
    struct Case {
        const char* list;
        std::uint64_t units;
        std::vector<std::uint64_t> frequencies;
        double observed[3];
        std::optional<double> asymptotic[3];
        std::map<std::uint64_t, double> shannon; // order 1 at t
        std::map<std::uint64_t, double> simpson; // order 2 at t
    };
    const std::vector<Case> cases = {
        // Order 1 at t = 2: Z ln Z is 2 ln 2 when both units hold the type, with
        // chance C(Y, 2) / C(5, 2), so sum E[Z ln Z] = 2 ln 2 (2/10 + 3/10 + 1) =
        // 3 ln 2, U_2 = 6 and D = exp(ln 6 - ln 2 / 2) = 3 sqrt(2). Order 2:
        // sum Y (Y - 1) = 30, at t = 2 1 / (1/6 + (1/2)(5/4)(30/225)) = 4, at
        // t = 10 1 / (1/30 + (9/10)(5/4)(30/225)) = 60/11, asymptote (4/5) 225 / 30.
        // Observed order 2: 225 / sum Y^2 = 225 / 45; chao2 = 7 + (4/5) 9 / 4.
        {"worked",
         5,
         {1, 1, 1, 2, 0, 2, 3, 5},
         {7, 5.853320991802024, 5},
         {8.8, 7.436265131438005, 6},
         {{1, 3},
          {2, 3 * std::sqrt(2.0)},
          {4, 5.501402976688063},
          {5, 5.853320991802024},
          {6, 6.141231196820719},
          {10, 6.856111004556261},
          {14, 7.176365524222396}},
         {{1, 3}, {2, 4}, {5, 5}, {10, 60.0 / 11.0}, {14, 5.599999999999999}}},
        // Q2 = 0: A = 2 / ((T - 1)(Q1 - 1) + 2) = 2/5; chao2 = 3 + (3/4) 2 (1) / 2.
        {"no duplicates",
         4,
         {1, 1, 3},
         {3, 2.586409289858933, 2.272727272727273},
         {3.75, 3.580612214845918, 3.125},
         {{2, 1.8946457081379975}, {3, 2.2813662820995217}, {6, 2.9984521937481197}, {11, 3.4278694208621325}},
         {{2, 1.7857142857142856}, {7, 2.573529411764706}}},
        // Q1 = 0: nothing unseen; order 1 takes the harmonic sums alone.
        {"no uniques",
         4,
         {2, 2, 3},
         {3, 2.941713421083178, 2.8823529411764706},
         {3, 3.2500273346994866, 3.675},
         {{1, 1.75}, {3, 2.826913113071596}, {5, 3.0253658497612586}, {11, 3.216396191407539}},
         {{3, 2.6890243902439024}, {11, 3.340909090909091}}},
        // One unit: every Y_i = T = 1, so A = 1 and the Shannon estimate is
        // S_obs; no type was found twice, so Simpson has no asymptote and its
        // curve is U_t = t U; order 1 past T stays at its observed value.
        {"one unit",
         1,
         {1, 1, 1},
         {3, 3, 3},
         {3, std::optional<double>(3), std::nullopt},
         {{1, 3}, {4, 3}},
         {{1, 3}, {4, 12}}},
        // Every type in every unit: all three orders are S_obs everywhere.
        {"every type in every unit",
         4,
         {4, 4, 4},
         {3, 3, 3},
         {3, 3, 3},
         {{1, 3}, {2, 3}, {3, 3}, {9, 3}},
         {{1, 3}, {2, 3}, {9, 3}}},
        // Every type found once: chao2 = 4 + (2/3) 4 (3) / 2; order 2 is U_t
        // at every t and has no asymptote.
        {"only uniques",
         3,
         {1, 1, 1, 1},
         {4, 4, 4},
         {8, 11.233181674087865, std::nullopt},
         {{2, 8.0 / 3.0}, {5, 6.076387947725262}},
         {{1, 4.0 / 3.0}, {6, 8}}},
        // Units where nothing was found: every value is 0.
        {"nothing found", 3, {0, 0}, {0, 0, 0}, {0, 0, 0}, {{1, 0}, {5, 0}}, {{2, 0}}},
    };
    for (const Case& c : cases) {
        const IncidenceHillProfile profile = Profile({c.units, c.frequencies});
        for (unsigned order = 0; order <= 2; ++order) {
            const std::string what = std::string(c.list) + ", order " + std::to_string(order);
            ExpectClose(profile.Observed(order), c.observed[order], what + " observed");
            const std::optional<double> asymptotic = profile.Asymptotic(order);
            ASSERT_EQ(asymptotic.has_value(), c.asymptotic[order].has_value()) << what;
            if (asymptotic)
                ExpectClose(*asymptotic, *c.asymptotic[order], what + " asymptotic");
        }
        // Past T the worked value is held at the order below it there.
        const auto held = [&](unsigned order, std::uint64_t t, double value) {
            return t > c.units ? std::min(value, profile.At(order - 1, t)) : value;
        };
        for (const auto& [t, value] : c.shannon)
            ExpectClose(profile.At(1, t), held(1, t, value), std::string(c.list) + ", order 1 at " + std::to_string(t));
        for (const auto& [t, value] : c.simpson)
            ExpectClose(profile.At(2, t), held(2, t, value), std::string(c.list) + ", order 2 at " + std::to_string(t));
    }
}

TEST(IncidenceHillCurve, OrderZeroIsTheSampleBasedCurveAndEveryOrderItsCoverage)
{
    const std::vector<UnitTypes> units(WorkedUnitLists.begin(), WorkedUnitLists.end());
    const std::array<std::uint64_t, 4> points{2, 5, 10, 1};
    const std::vector<HillRow> rows =
        IncidenceHillCurve(Worked, points, {{2, 0, 1}, Variance::Conditional, 40, 3}, units);
    const std::vector<CurveRow> curve = IncidenceCurve(Worked, points, {Variance::Conditional, 40, 3}, units);
    const IncidenceHillProfile profile = Profile(Worked);
    ASSERT_EQ(rows.size(), 12u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HillRow& row = rows[i];
        const CurveRow& at = curve[i % 4];
        EXPECT_EQ(row.Order, (std::array<unsigned, 3>{2, 0, 1})[i / 4]);
        EXPECT_EQ(row.M, static_cast<double>(at.M));
        EXPECT_EQ(row.Method, at.Method);
        EXPECT_EQ(row.Coverage, *at.Coverage); // bit for bit
        if (row.Order == 0) {
            EXPECT_EQ(row.Diversity, at.Types);
            EXPECT_EQ(row.Se, at.Se);
            EXPECT_EQ(row.Lower, at.Lower);
            EXPECT_EQ(row.Upper, at.Upper);
        } else {
            EXPECT_EQ(*row.Diversity, profile.At(row.Order, at.M));
            ASSERT_TRUE(row.Se.has_value());
            EXPECT_GT(*row.Se, 0.0);
            EXPECT_EQ(*row.Lower, *row.Diversity - 1.96 * *row.Se);
            EXPECT_EQ(*row.Upper, *row.Diversity + 1.96 * *row.Se);
        }
    }
    // Without order 0 its variance is not wanted, so the conditional one needs no units.
    const std::vector<HillRow> alone = IncidenceHillCurve(Worked, points, {{1}, Variance::Conditional, 40, 3});
    for (std::size_t i = 0; i < alone.size(); ++i)
        EXPECT_EQ(alone[i].Se, rows[8 + i].Se) << "the same seed gives the same band";
    const std::vector<HillRow> bare = IncidenceHillCurve(Worked, points, {{1}, Variance::Unconditional, 1, 3});
    EXPECT_FALSE(bare[0].Se || bare[0].Lower || bare[0].Upper);

    EXPECT_THROW(IncidenceHillCurve(Worked, points, {{0, 3}}), AnalysisError);
    EXPECT_THROW(IncidenceHillCurve(Worked, std::array<std::uint64_t, 1>{56}, {{1}}), AnalysisError);
}

// The t of a coverage: the whole t whose coverage the level is, the
// fraction between two, and no t for a level out of reach.
TEST(IncidenceHillCurve, FindsTheUnitsOfACoverage)
{
    const std::array<std::uint64_t, 5> points{1, 2, 3, 5, 8};
    const std::vector<CurveRow> curve = IncidenceCurve(Worked, points, {Variance::Unconditional, 0, 0});
    const IncidenceHillProfile profile = Profile(Worked);
    for (const CurveRow& row : curve) {
        const std::string at = "t = " + std::to_string(row.M);
        EXPECT_NEAR(profile.CoverageAt(static_cast<double>(row.M)), *row.Coverage, 1e-14) << at;
        const std::optional<double> units = profile.UnitsAtCoverage(*row.Coverage, 50.0);
        ASSERT_TRUE(units.has_value()) << at;
        EXPECT_NEAR(*units, static_cast<double>(row.M), 1e-9) << at;
    }
    const double between = (*curve[1].Coverage + *curve[2].Coverage) / 2.0;
    const std::array<double, 4> levels{between, *curve[0].Coverage / 2.0, 0.99999999, *curve[4].Coverage};
    const std::vector<HillRow> rows = IncidenceHillAtCoverage(Worked, levels, {{0, 2}, Variance::Unconditional, 30, 5});
    ASSERT_EQ(rows.size(), 8u);
    // Halfway between the coverages of 2 and 3 units: t = 2.5, each order halfway between its values there.
    for (const std::size_t i : {0u, 4u}) {
        EXPECT_NEAR(rows[i].M, 2.5, 1e-12);
        EXPECT_EQ(rows[i].Method, CurveMethod::Interpolated);
        EXPECT_EQ(rows[i].Coverage, between);
        EXPECT_NEAR(*rows[i].Diversity, (profile.At(rows[i].Order, 2) + profile.At(rows[i].Order, 3)) / 2.0, 1e-12);
    }
    // Below one unit's coverage and past 55 units' nothing is reached.
    for (const std::size_t i : {1u, 2u, 5u, 6u})
        EXPECT_FALSE(rows[i].Reachable || rows[i].Diversity || rows[i].Se) << i;
    EXPECT_NEAR(rows[7].M, 8.0, 1e-9);
    EXPECT_EQ(rows[7].Method, CurveMethod::Extrapolated);
    EXPECT_NEAR(*rows[7].Diversity, profile.At(2, 8), 1e-9);
    ASSERT_TRUE(rows[0].Se.has_value()) << "order 0 at a coverage has its band as the others do";
    EXPECT_GT(*rows[0].Se, 0.0);
    ASSERT_TRUE(rows[4].Se.has_value());
    EXPECT_EQ(*rows[4].Upper, *rows[4].Diversity + 1.96 * *rows[4].Se);
}

// The band's samples are drawn type by type found; a plain simulation of the
// same assemblage, every type's units drawn as Binomial(T, chance), must
// give the same spread.
TEST(IncidenceHillCurve, BandIsTheSpreadOfTheEstimatedAssemblage)
{
    constexpr std::uint32_t Samples = 4000;
    const std::array<std::uint64_t, 2> points{5, 10};
    const std::vector<HillRow> rows =
        IncidenceHillCurve(Worked, points, {{1, 2}, Variance::Unconditional, Samples, 11});

    const IncidenceSummary summary = SummarizeIncidence(Worked);
    Variates variates(99);
    RunningSpread spread(4);
    for (std::uint32_t b = 0; b < Samples; ++b) {
        IncidenceData sample{Worked.Units, {}};
        for (const IncidenceChance& c : EstimatedIncidenceChances(summary))
            for (std::uint64_t type = 0; type < c.Types; ++type)
                sample.Frequencies.push_back(variates.Binomial(Worked.Units, c.Chance));
        const IncidenceHillProfile profile(SummarizeIncidence(sample));
        for (std::size_t i = 0; i < 4; ++i)
            spread.Add(i, profile.At(rows[i].Order, static_cast<std::uint64_t>(rows[i].M)), b + 1);
    }
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(*rows[i].Se, spread.Sd(i, Samples), 0.06 * spread.Sd(i, Samples))
            << "order " << rows[i].Order << " at " << rows[i].M;
}

} // namespace
} // namespace moskelt::analysis
