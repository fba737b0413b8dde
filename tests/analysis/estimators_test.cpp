// The estimator table: values, standard errors and intervals worked from the
// formulas for small lists (the gradients by exact automatic differentiation,
// not by hand), and the conventions where a formula fails.
#include "analysis/estimators.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

// One row's expected value, standard error and interval bounds for a named estimator.
struct Expected {
    Estimator name;
    double value, se, lower, upper;
};

// All four values must be present; the value is held to a relative 1e-12 and the SE and bounds to
// 1e-11.
void ExpectRow(const EstimatorRow& row, const Expected& e, const std::string& list)
{
    const std::string what = list + " " + std::string(EstimatorName(e.name));
    ASSERT_EQ(row.Name, e.name) << what;
    ASSERT_TRUE(row.Value && row.Se && row.Lower && row.Upper) << what;
    EXPECT_NEAR(*row.Value, e.value, 1e-12 * e.value) << what;
    EXPECT_NEAR(*row.Se, e.se, 1e-11 * e.se) << what;
    EXPECT_NEAR(*row.Lower, e.lower, 1e-11 * e.lower) << what;
    EXPECT_NEAR(*row.Upper, e.upper, 1e-11 * e.upper) << what;
}

TEST(Estimators, GiveTheWorkedValuesOfSmallLists)
{
    struct Case {
        std::string list;
        std::vector<std::uint64_t> counts;
        // The six estimators in table order, from Chao1 to Jack2.
        std::vector<Expected> rows; // after the observed row
    };
    const Case cases[] = {
        {"1,1,2,3 (f4 = 0 is taken as 1)",
         {1, 1, 2, 3},
         {{Estimator::Chao1, 40.0 / 7, 3.245090483314442, 4.152684460659431, 23.2473778766468},
          {Estimator::Chao1BiasCorrected, 31.0 / 7, 1.0989551564158726, 4.026348334801631, 10.970970680711964},
          {Estimator::IChao1, 341.0 / 56, 3.6388638966216273, 4.206424363817726, 25.146315847545946},
          {Estimator::Ace, 434.0 / 75, 2.894503187510589, 4.193238550409741, 20.519363092970444},
          {Estimator::Jack1, 40.0 / 7, 1.7842851423995423, 4.319763148446425, 13.190475902186273},
          {Estimator::Jack2, 275.0 / 42, 2.8001255235874347, 4.445190457672549, 18.578845300779655}}},
        {"iChao1 with quadrupletons",
         {1, 1, 1, 1, 2, 3, 3, 4, 4, 7},
         {{Estimator::Chao1, 478.0 / 27, 11.242677848832102, 10.94942600105664, 72.50834787377775},
          {Estimator::Chao1BiasCorrected, 116.0 / 9, 3.9856048030256748, 10.381876358874187, 31.854400824784364},
          {Estimator::IChao1, 4013.0 / 216, 11.735866386519985, 11.14598691248978, 74.21902068327154},
          {Estimator::Ace, 91638.0 / 6877, 3.637420152999431, 10.584445188284796, 28.91971242501737},
          {Estimator::Jack1, 374.0 / 27, 2.749734991595642, 11.09494698551907, 23.550211000928996},
          {Estimator::Jack2, 11699.0 / 702, 4.661491717946637, 11.93499645024806, 32.95893262007115}}},
        {"abundant types beside the rare ones",
         {1, 1, 1, 2, 2, 3, 5, 8, 12, 30},
         {{Estimator::Chao1, 794.0 / 65, 3.348619781024687, 10.261312962060957, 28.78180460461788},
          {Estimator::Chao1BiasCorrected, 714.0 / 65, 1.7772132651427084, 10.093044997115861, 20.419339950261925},
          {Estimator::IChao1, 1653.0 / 130, 3.84172095571704, 10.347861863508804, 31.19609644786733},
          {Estimator::Ace, 14459.0 / 1100, 3.6358630213870105, 10.516793075517278, 29.13370473434662},
          {Estimator::Jack1, 842.0 / 65, 2.4212080705115078, 10.72468652948331, 22.0399741758863},
          {Estimator::Jack2, 29023.0 / 2080, 4.150478527719502, 10.729870742650403, 31.413514682778903}}},
    };
    for (const Case& c : cases) {
        const EstimatorTable table = EstimateRichness(c.counts);
        // The observed row plus six estimators.
        ASSERT_EQ(table.Rows.size(), 7u) << c.list;
        EXPECT_EQ(table.Rows[0].Name, Estimator::Observed);
        // These lists have no zero counts, so the observed value is the list's length.
        EXPECT_EQ(table.Rows[0].Value, static_cast<double>(c.counts.size())) << c.list;
        EXPECT_FALSE(table.Rows[0].Se || table.Rows[0].Lower || table.Rows[0].Upper) << c.list;
        for (std::size_t i = 0; i < c.rows.size(); ++i)
            ExpectRow(table.Rows[i + 1], c.rows[i], c.list);
        EXPECT_TRUE(table.Notes.empty()) << c.list;
    }
}

TEST(Estimators, ChooseAConventionWhereAFormulaFails)
{
    struct Case {
        std::string behaviour;
        std::vector<std::uint64_t> counts;
        Estimator name;
        // An empty value means the row must have none; an empty se means the SE and interval are
        // not checked.
        std::optional<double> value, se, lower, upper;
        std::size_t notes;
    };
    // For {1, 1, 1, 3}: n = 6 and f1 = 3, so f1 (f1 - 1) / 2 = 3, times (n - 1) / n = 5/6, gives
    // 2.5 on top of the 4 types seen.
    const Case cases[] = {
        {"an empty list estimates nothing", {}, Estimator::Chao1, 0.0, 0.0, 0.0, 0.0, 0},
        {"zeros are no types", {0, 0}, Estimator::Jack2, 0.0, 0.0, 0.0, 0.0, 0},
        {"one isolate: A = 0", {1}, Estimator::Chao1BiasCorrected, 1.0, 0.0, 1.0, 1.0, 1},
        {"one isolate: jack2 gives the type seen", {1}, Estimator::Jack2, 1.0, 0.0, 1.0, 1.0, 1},
        {"nothing unseen: the interval is the types seen", {5, 7}, Estimator::IChao1, 2.0, 0.0, 2.0, 2.0, 0},
        {"no rare types: ACE is the types seen", {11, 40}, Estimator::Ace, 2.0, 0.0, 2.0, 2.0, 0},
        {"every rare isolate a singleton: ACE undefined", {1, 1, 1, 25}, Estimator::Ace, {}, {}, {}, {}, 1},
        {"no doubletons: Chao1 takes f1 (f1 - 1) / 2",
         {1, 1, 1, 3},
         Estimator::Chao1,
         4.0 + 5.0 / 6.0 * 3.0,
         {},
         {},
         {},
         0},
        {"jack2 below the types seen: the normal interval",
         {2, 2, 2, 2, 2, 1},
         Estimator::Jack2,
         6.0 + 19.0 / 11.0 - 5.0 * 81.0 / 110.0,
         {},
         {},
         {},
         0},
    };
    for (const Case& c : cases) {
        const EstimatorTable table = EstimateRichness(c.counts);
        const EstimatorRow& row = table.Rows[static_cast<std::size_t>(c.name)];
        ASSERT_EQ(row.Name, c.name) << c.behaviour;
        // Whether a value exists must match, not just the number.
        EXPECT_EQ(row.Value.has_value(), c.value.has_value()) << c.behaviour;
        if (row.Value && c.value) {
            EXPECT_NEAR(*row.Value, *c.value, 1e-12) << c.behaviour;
        }
        // These comparisons are on the optionals, so a missing SE or bound counts as a mismatch.
        if (c.se) {
            EXPECT_EQ(row.Se, c.se) << c.behaviour;
            EXPECT_EQ(row.Lower, c.lower) << c.behaviour;
            EXPECT_EQ(row.Upper, c.upper) << c.behaviour;
        }
        EXPECT_EQ(table.Notes.size(), c.notes) << c.behaviour;
        // Where the estimate falls below the types seen, the interval is the plain value ± 1.96
        // SE, with no floor at the types seen.
        if (row.Value && *row.Value < static_cast<double>(c.counts.size())) {
            EXPECT_NEAR(*row.Lower, *row.Value - 1.96 * *row.Se, 1e-12) << c.behaviour;
            EXPECT_NEAR(*row.Upper, *row.Value + 1.96 * *row.Se, 1e-12) << c.behaviour;
        }
    }
}

TEST(Estimators, SayWhenTheSingletonsAreMissing)
{
    // Denoised reads: doubletons but no singletons.
    const EstimatorTable table = EstimateRichness(std::vector<std::uint64_t>{2, 2, 3, 9, 40});
    // Exactly one note, with its full wording checked.
    ASSERT_EQ(table.Notes.size(), 1u);
    EXPECT_EQ(table.Notes[0], "the list has doubletons but no singletons, as denoised sequence data often has; "
                              "chao1, chao1_bc, ichao1, ace, jack1 and jack2 rest on the singletons and are not "
                              "meaningful for it");
    // Neither singletons nor doubletons: nothing to warn about.
    EXPECT_TRUE(EstimateRichness(std::vector<std::uint64_t>{3, 9}).Notes.empty());
}

TEST(Estimators, LeaveOutTheSmallSampleFactorOnlyInTheChaoForms)
{
    // f1 = 2, f2 = 1 and n = 7, so the small-sample factor (n - 1) / n is 6/7.
    const std::vector<std::uint64_t> counts{1, 1, 2, 3};
    const EstimatorTable with = EstimateRichness(counts);
    // EstimatorOptions{false} drops the (n - 1) / n factor.
    const EstimatorTable without = EstimateRichness(counts, EstimatorOptions{false});
    // The factor would give 2 × 6/7 = 12/7, so 4 + 12/7 = 40/7, as in the table above.
    EXPECT_NEAR(*without.Rows[1].Value, 4.0 + 4.0 / 2.0, 1e-12);   // chao1: f1^2 / (2 f2)
    // With the factor it is 0.5 × 6/7 = 3/7, giving 31/7.
    EXPECT_NEAR(*without.Rows[2].Value, 4.0 + 2.0 / 4.0, 1e-12);   // chao1_bc: f1 (f1 - 1) / (2 (f2 + 1))
    EXPECT_NEAR(*without.Rows[3].Value, 4.0 + 2.0 + 0.375, 1e-12); // ichao1
    // Jack1 is the same whether the option is set or not.
    EXPECT_EQ(*without.Rows[5].Value, *with.Rows[5].Value);        // jack1 keeps (n - 1) / n
}

} // namespace
} // namespace moskelt::analysis
