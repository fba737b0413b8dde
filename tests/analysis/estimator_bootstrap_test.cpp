// The estimators' bootstrap SE against a plain simulation of the same
// assemblage (each isolate drawn on its own, each type's units drawn one by
// one), the band it gives and the cases without one.
#include "analysis/bootstrap.h"
#include "analysis/estimator_bootstrap.h"
#include "analysis/incidence_bootstrap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

constexpr std::uint32_t Samples = 4000;

double Sd(const std::vector<double>& values)
{
    double mean = 0.0;
    for (const double v : values)
        mean += v / static_cast<double>(values.size());
    double squares = 0.0;
    for (const double v : values)
        squares += (v - mean) * (v - mean);
    return std::sqrt(squares / static_cast<double>(values.size() - 1));
}

// An SD from 4000 samples is within about 1.1 % of the truth (SE 1/sqrt(2N)
// for a normal variate; the estimators are skewed, so allow for a heavier
// tail); two independent ones differ by 8 % with a chance well below 1e-4.
constexpr double SdTolerance = 0.08;

// Each estimator's bootstrap SE (all rows but the observed one) against the
// SD of its values over the plain simulation's samples.
template <class Table, class NameOf>
void ExpectSeOfThePlainSpread(const Table& table, const std::vector<std::vector<double>>& plainValues, NameOf nameOf)
{
    for (std::size_t r = 1; r < table.Rows.size(); ++r) {
        const std::string name(nameOf(table.Rows[r]));
        ASSERT_TRUE(table.Rows[r].Se) << name;
        const double plain = Sd(plainValues[r]);
        EXPECT_GT(plain, 0.5) << name;
        EXPECT_NEAR(*table.Rows[r].Se / plain, 1.0, SdTolerance) << name;
    }
}

TEST(EstimatorBootstrap, SeIsTheSpreadOverSamplesOfTheAssemblage)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 4, 5, 8, 12, 20};
    const AbundanceSummary summary = Summarize(counts);
    std::vector<double> chances;
    for (const AssemblageGroup& g : EstimatedAssemblage(summary))
        chances.insert(chances.end(), g.Types, g.Chance);
    std::mt19937_64 engine(7);
    std::discrete_distribution<std::size_t> pick(chances.begin(), chances.end());
    std::vector<std::vector<double>> estimates(EstimateRichness(counts).Rows.size());
    for (std::uint32_t b = 0; b < Samples; ++b) {
        std::vector<std::uint64_t> sample(chances.size());
        for (std::uint64_t i = 0; i < summary.Isolates; ++i)
            ++sample[pick(engine)];
        const EstimatorTable table = EstimateRichness(sample);
        for (std::size_t r = 0; r < table.Rows.size(); ++r)
            if (table.Rows[r].Value)
                estimates[r].push_back(*table.Rows[r].Value);
    }
    const EstimatorTable table = EstimateRichnessWithBootstrap(counts, {Samples, 11}, 1.0);
    EXPECT_FALSE(table.Rows[0].Se);
    ExpectSeOfThePlainSpread(table, estimates, [](const EstimatorRow& row) { return EstimatorName(row.Name); });
}

TEST(EstimatorBootstrap, IncidenceSeIsTheSpreadOverSamplesOfTheAssemblage)
{
    const IncidenceData data{8, {1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 4, 5, 7, 8, 0}};
    const IncidenceSummary summary = SummarizeIncidence(data);
    std::vector<double> chances;
    for (const IncidenceChance& c : EstimatedIncidenceChances(summary))
        chances.insert(chances.end(), c.Types, c.Chance);
    std::mt19937_64 engine(3);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    std::vector<std::vector<double>> estimates(EstimateIncidenceRichness(data).Rows.size());
    for (std::uint32_t b = 0; b < Samples; ++b) {
        IncidenceData sample{data.Units, std::vector<std::uint64_t>(chances.size())};
        for (std::size_t type = 0; type < chances.size(); ++type)
            for (std::uint64_t unit = 0; unit < data.Units; ++unit)
                sample.Frequencies[type] += uniform(engine) < chances[type] ? 1u : 0u;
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
    const EstimatorTable narrow = EstimateRichnessWithBootstrap(counts, {200, 4}, 0.5);
    const EstimatorTable wide = EstimateRichnessWithBootstrap(counts, {200, 4}, 3.0);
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
    EXPECT_EQ(*wide.Rows[1].Lower, seen) << "chao1 - 3 SE falls below the types seen here";
}

TEST(EstimatorBootstrap, NoSeWithoutTwoSamplesOrAnEstimate)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 2, 5};
    for (const EstimatorRow& row : EstimateRichnessWithBootstrap(counts, {1, 0}, 1.0).Rows) {
        EXPECT_TRUE(row.Value);
        EXPECT_FALSE(row.Se || row.Lower || row.Upper);
    }
    // Every rare isolate a singleton: ACE is undefined, and so is its SE.
    const EstimatorTable singletons =
        EstimateRichnessWithBootstrap(std::vector<std::uint64_t>{1, 1, 1, 1, 40}, {50, 0}, 1.0);
    EXPECT_FALSE(singletons.Rows[static_cast<std::size_t>(Estimator::Ace)].Value);
    EXPECT_FALSE(singletons.Rows[static_cast<std::size_t>(Estimator::Ace)].Se);
    EXPECT_TRUE(singletons.Rows[static_cast<std::size_t>(Estimator::Chao1)].Se);
}

} // namespace
} // namespace moskelt::analysis
