// The estimators' bootstrap SE against a plain simulation of the same
// assemblage (each isolate drawn on its own, each type's units drawn one by
// one), the band it gives and the cases without one.
#include "analysis/estimator_bootstrap.h"

#include "tests/analysis/plain_bootstrap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

// The same sample count is used for the bootstrap and for the plain simulation.
constexpr std::uint32_t Samples = test::SpreadSamples;

// Each estimator's bootstrap SE (all rows but the observed one) against the
// SD of its values over the plain simulation's samples.
template <class Table, class NameOf>
void ExpectSeOfThePlainSpread(const Table& table, const std::vector<std::vector<double>>& plainValues, NameOf nameOf)
{
    // Row 0 is the observed count, which has no SE, so the check starts at row 1.
    for (std::size_t r = 1; r < table.Rows.size(); ++r) {
        const std::string name(nameOf(table.Rows[r]));
        ASSERT_TRUE(table.Rows[r].Se) << name;
        // plainValues must be indexed like the table's rows, one vector per row.
        const double plain = test::SampleSd(plainValues[r]);
        // A plain spread of 0.5 or more keeps the ratio from resting on a near-zero SD.
        EXPECT_GT(plain, 0.5) << name;
        EXPECT_NEAR(*table.Rows[r].Se / plain, 1.0, test::SpreadTolerance) << name;
    }
}

TEST(EstimatorBootstrap, SeIsTheSpreadOverSamplesOfTheAssemblage)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5, 8, 12, 20};
    const AbundanceSummary summary = Summarize(counts);
    // One vector per estimator row, sized from the table of the real counts.
    std::vector<std::vector<double>> estimates(EstimateRichness(counts).Rows.size());
    for (const std::vector<std::uint64_t>& sample : test::PlainAbundanceSamples(summary, Samples, 7)) {
        const EstimatorTable table = EstimateRichness(sample);
        // A row with no value in a sample adds nothing, so its SD is taken over fewer samples.
        for (std::size_t r = 0; r < table.Rows.size(); ++r)
            if (table.Rows[r].Value)
                estimates[r].push_back(*table.Rows[r].Value);
    }
    // Its seed (11) differs from the plain simulation's (7), so the two spreads come from separate
    // draws.
    const EstimatorTable table = EstimateRichnessWithBootstrap(counts, {Samples, 11}, 1.0);
    // The observed row has no bootstrap SE.
    EXPECT_FALSE(table.Rows[0].Se);
    ExpectSeOfThePlainSpread(table, estimates, [](const EstimatorRow& row) { return EstimatorName(row.Name); });
}

TEST(EstimatorBootstrap, IncidenceSeIsTheSpreadOverSamplesOfTheAssemblage)
{
    // Eight sampling units; the last type was found in none of them.
    const IncidenceData data{8, {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 7, 8, 0}};
    const IncidenceSummary summary = SummarizeIncidence(data);
    std::vector<std::vector<double>> estimates(EstimateIncidenceRichness(data).Rows.size());
    for (const IncidenceData& sample : test::PlainIncidenceSamples(summary, Samples, 3)) {
        const IncidenceEstimatorTable table = EstimateIncidenceRichness(sample);
        for (std::size_t r = 0; r < table.Rows.size(); ++r)
            if (table.Rows[r].Value)
                estimates[r].push_back(*table.Rows[r].Value);
    }
    const IncidenceEstimatorTable table = EstimateIncidenceRichnessWithBootstrap(data, {Samples, 5}, 1.0);
    ExpectSeOfThePlainSpread(table, estimates,
                             [](const IncidenceEstimatorRow& row) { return IncidenceEstimatorName(row.Name); });
}

TEST(EstimatorBootstrap, BandIsTheEstimateWithinZSesHeldAtTheTypesSeen)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 1, 1, 2, 3, 9, 30};
    // Both tables use seed 4, so their samples are the same and only z differs.
    const EstimatorTable narrow = EstimateRichnessWithBootstrap(counts, {200, 4}, 0.5);
    const EstimatorTable wide = EstimateRichnessWithBootstrap(counts, {200, 4}, 3.0);
    // The types seen form the floor of every lower bound.
    const double seen = *narrow.Rows[0].Value;
    for (std::size_t r = 1; r < narrow.Rows.size(); ++r) {
        const EstimatorRow& n = narrow.Rows[r];
        const EstimatorRow& w = wide.Rows[r];
        ASSERT_TRUE(n.Se && w.Se);
        EXPECT_EQ(*n.Se, *w.Se) << "the same seed gives the same samples";
        EXPECT_DOUBLE_EQ(*n.Upper, *n.Value + 0.5 * *n.Se);
        EXPECT_DOUBLE_EQ(*w.Upper, *w.Value + 3.0 * *w.Se);
        EXPECT_DOUBLE_EQ(*n.Lower, std::max(*n.Value - 0.5 * *n.Se, seen));
        EXPECT_DOUBLE_EQ(*w.Lower, std::max(*w.Value - 3.0 * *w.Se, seen));
    }
    // With z = 3 the chao1 row, at index 1, hits the floor.
    EXPECT_EQ(*wide.Rows[1].Lower, seen) << "chao1 - 3 SE falls below the types seen here";
}

TEST(EstimatorBootstrap, NoSeWithoutTwoSamplesOrAnEstimate)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 2, 5};
    // A single bootstrap sample gives no SE and no band, but each estimate is still given.
    for (const EstimatorRow& row : EstimateRichnessWithBootstrap(counts, {1, 0}, 1.0).Rows) {
        EXPECT_TRUE(row.Value);
        EXPECT_FALSE(row.Se || row.Lower || row.Upper);
    }
    // Every rare isolate a singleton: ACE is undefined, and so is its SE.
    const EstimatorTable singletons =
        EstimateRichnessWithBootstrap(std::vector<std::uint64_t>{1, 1, 1, 1, 40}, {50, 0}, 1.0);
    // Rows follow the enum order, so the cast picks the ACE row.
    EXPECT_FALSE(singletons.Rows[static_cast<std::size_t>(Estimator::Ace)].Value);
    EXPECT_FALSE(singletons.Rows[static_cast<std::size_t>(Estimator::Ace)].Se);
    EXPECT_TRUE(singletons.Rows[static_cast<std::size_t>(Estimator::Chao1)].Se);
}

} // namespace
} // namespace moskelt::analysis
