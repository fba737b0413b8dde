// The bands of every curve: a row's band is its own whatever other rows are
// asked for, runs on across the sample, stays within what the quantity can
// take; the SE at a coverage is the spread of the diversity at that coverage;
// the orders keep their order past the sample; levels a rounding away from
// a limit are the limit.
#include "analysis/bootstrap.h"
#include "analysis/exact_curve.h"
#include "analysis/extrapolation.h"
#include "analysis/hill.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_bootstrap.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_hill.h"
#include "analysis/incidence_hill_curve.h"
#include "analysis/random_variates.h"
#include "analysis/running_spread.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

using Counts = std::vector<std::uint64_t>;
using Points = std::vector<std::uint64_t>;

// n = 120: 5 singletons, 3 doubletons.
const Counts Study{40, 22, 13, 9, 9, 6, 4, 3, 3, 2, 2, 2, 1, 1, 1, 1, 1};
// T = 5; Y = 1, 1, 1, 2, 2, 3, 5 and a type found nowhere.
const IncidenceData Units{5, {1, 1, 1, 2, 0, 2, 3, 5}};

// Every field of a row, to compare rows whole.
std::vector<std::optional<double>> FieldsOf(const HillRow& row)
{
    return {row.Order,
            row.M,
            static_cast<double>(row.Method),
            row.Reachable,
            row.Diversity,
            row.Se,
            row.Lower,
            row.Upper,
            row.Coverage,
            row.CoverageSe,
            row.CoverageLower,
            row.CoverageUpper};
}

std::vector<std::optional<double>> FieldsOf(const CurveRow& row)
{
    return {static_cast<double>(row.M),
            static_cast<double>(row.Method),
            row.Types,
            row.Se,
            row.Lower,
            row.Upper,
            row.Coverage};
}

TEST(Bands, APointsRowIsTheSameWhateverOtherPointsAreAskedFor)
{
    // Each curve gives its rows for the points asked; the row of one point is
    // compared alone and among points below, at and past the sample.
    using Rows = std::function<std::vector<std::vector<std::optional<double>>>(const Points&)>;
    const auto hill = [](const HillOptions& options) {
        return Rows([options](const Points& points) {
            std::vector<std::vector<std::optional<double>>> rows;
            for (const HillRow& row : HillCurve(Study, points, options))
                rows.push_back(FieldsOf(row));
            return rows;
        });
    };
    const auto exact = [](Variance kind) {
        return Rows([kind](const Points& points) {
            std::vector<std::vector<std::optional<double>>> rows;
            for (const CurveRow& row : ExactCurve(Study, points, {kind, 60, 4}))
                rows.push_back(FieldsOf(row));
            return rows;
        });
    };
    const auto incidence = [](const IncidenceHillOptions& options) {
        return Rows([options](const Points& points) {
            std::vector<std::vector<std::optional<double>>> rows;
            for (const HillRow& row : IncidenceHillCurve(Units, points, options))
                rows.push_back(FieldsOf(row));
            return rows;
        });
    };
    const struct {
        const char* curve;
        Rows rows;
        Points others; // below, at and past the sample
        Points alone;
    } cases[] = {
        {"the exact curve", exact(Variance::Unconditional), {10, 120, 200}, {30}},
        {"the exact curve past n", exact(Variance::Conditional), {10, 120, 300}, {200}},
        {"Hill numbers below n", hill({{0, 1, 2}, Variance::Unconditional, 40, 4, true}), {10, 120, 200}, {30}},
        {"Hill numbers past n", hill({{0, 1, 2}, Variance::Unconditional, 40, 4, true}), {10, 120, 300}, {200}},
        {"the incidence curve below T", incidence({{0, 1, 2}, Variance::Unconditional, 40, 4}), {1, 5, 9}, {3}},
        {"the incidence curve past T", incidence({{0, 1, 2}, Variance::Unconditional, 40, 4}), {1, 5, 9}, {8}},
    };
    for (const auto& c : cases) {
        Points together = c.others;
        together.push_back(c.alone[0]);
        const auto alone = c.rows(c.alone);
        const auto among = c.rows(together);
        // Rows come order by order, one per point; the asked point is the last of each order.
        const std::size_t orders = alone.size();
        ASSERT_EQ(among.size(), orders * together.size()) << c.curve;
        for (std::size_t order = 0; order < orders; ++order)
            EXPECT_EQ(among[(order + 1) * together.size() - 1], alone[order]) << c.curve << ", row " << order;
    }
    const double levels[] = {0.7, 0.95};
    const double one[] = {0.95};
    const HillOptions options{{0, 1, 2}, Variance::Unconditional, 40, 4};
    const std::vector<HillRow> both = HillAtCoverage(Study, levels, options);
    const std::vector<HillRow> single = HillAtCoverage(Study, one, options);
    for (std::size_t order = 0; order < 3; ++order)
        EXPECT_EQ(FieldsOf(both[2 * order + 1]), FieldsOf(single[order])) << "coverage, order " << order;
}

TEST(Bands, RunOnAcrossTheSampleFromTheAnalyticBand)
{
    const Rarefaction curve(Summarize(Study));
    const std::vector<CurveRow> exact = ExactCurve(Study, Points{120, 121, 240}, {Variance::Unconditional, 400, 11});
    EXPECT_EQ(*exact[0].Se, std::sqrt(curve.At(120, Variance::Unconditional).Variance));
    EXPECT_NEAR(*exact[1].Se, *exact[0].Se, 0.02 * *exact[0].Se);
    EXPECT_GT(*exact[2].Se, *exact[1].Se);

    // The incidence curve's jumped at T before: analytic up to T, the
    // bootstrap's own SD after. 40 units, so that one more changes little.
    const IncidenceData survey{40, {1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 5, 8, 12, 20, 30, 40}};
    const std::vector<CurveRow> units =
        IncidenceCurve(survey, Points{39, 40, 41, 80}, {Variance::Unconditional, 400, 11});
    EXPECT_NEAR(*units[2].Se, *units[1].Se, 0.05 * *units[1].Se);
    EXPECT_NEAR(*units[0].Se, *units[1].Se, 0.05 * *units[1].Se);
    EXPECT_GT(*units[3].Se, *units[2].Se);
}

TEST(Bands, StayWithinWhatTheQuantityCanTake)
{
    const std::vector<Counts> lists = {
        {1}, {1, 1}, {2}, {1, 1, 1, 1, 1, 1, 1, 1, 1, 2}, {50, 1}, {3, 2, 1}, Study, {1000, 1000, 1, 1, 1, 1},
    };
    for (const Counts& counts : lists) {
        std::uint64_t n = 0;
        for (const std::uint64_t x : counts)
            n += x;
        Points points;
        for (std::uint64_t m = 1; m <= 3 * n; m += (n + 9) / 10)
            points.push_back(m);
        const HillOptions options{{0, 1, 2}, Variance::Unconditional, 50, 2, true};
        const double levels[] = {0.01, 0.3, 0.6, 0.9, 0.99};
        std::vector<HillRow> rows = HillCurve(counts, points, options);
        for (const HillRow& row : HillAtCoverage(counts, levels, options))
            rows.push_back(row);
        for (const HillRow& row : rows) {
            SCOPED_TRACE("list of " + std::to_string(counts.size()) + " types, order " + std::to_string(row.Order)
                         + ", m " + std::to_string(row.M));
            EXPECT_GE(row.Coverage, 0.0);
            EXPECT_LE(row.Coverage, 1.0);
            if (row.CoverageLower) {
                EXPECT_GE(*row.CoverageLower, 0.0);
                EXPECT_LE(*row.CoverageUpper, 1.0);
            }
            if (!row.Lower)
                continue;
            EXPECT_GE(*row.Lower, 1.0);
            EXPECT_LE(*row.Upper, std::max(row.M, *row.Diversity));
            EXPECT_LE(*row.Lower, *row.Diversity);
            EXPECT_GE(*row.Upper, *row.Diversity);
        }
        for (const HillEstimate& estimate : HillEstimates(counts, options)) {
            if (estimate.Lower) {
                EXPECT_GE(*estimate.Lower, 1.0) << "estimate of order " << estimate.Order;
            }
        }
    }
    // One unit of few types each: the expected types in one unit are below 2.
    const IncidenceData sparse{6, {1, 1, 1, 1, 1, 2, 1, 1}};
    for (const HillRow& row :
         IncidenceHillCurve(sparse, Points{1, 2, 6, 12}, {{0, 1, 2}, Variance::Unconditional, 50, 3})) {
        ASSERT_TRUE(row.Lower) << "order " << row.Order << " t " << row.M;
        EXPECT_GE(*row.Lower, 0.0) << "order " << row.Order << " t " << row.M;
        EXPECT_GE(row.Coverage, 0.0);
        EXPECT_LE(row.Coverage, 1.0);
    }
}

TEST(Bands, OrdersPastTheSampleKeepTheirOrder)
{
    // A survey without singletons (D2's asymptote above S_obs) and one isolate.
    for (const Counts& counts : {Counts{2, 2, 2}, Counts{1}, Counts{3, 3, 3, 2, 2}, Study}) {
        const HillProfile profile(Summarize(counts));
        const double n = static_cast<double>(profile.Summary().Isolates);
        for (const double m : {n + 1, 2 * n, 10 * n})
            for (unsigned order = 1; order <= 2; ++order)
                EXPECT_LE(*profile.At(order, m), *profile.At(order - 1, m))
                    << counts.size() << " types, order " << order << " at " << m;
    }
    EXPECT_EQ(*HillProfile(Summarize(Counts{1})).At(2, 2.0), 1.0);
    const IncidenceHillProfile units(SummarizeIncidence(IncidenceData{4, {2, 2, 2}}));
    for (const double t : {5.0, 8.0, 40.0})
        for (unsigned order = 1; order <= 2; ++order)
            EXPECT_LE(units.AtFraction(order, t), units.AtFraction(order - 1, t)) << "order " << order << " at " << t;
}

TEST(Bands, LevelsARoundingAwayFromALimitAreTheLimit)
{
    const HillProfile profile(Summarize(Study));
    const double n = 120.0;
    const double maxExtra = n * MaxExtrapolationFactor;
    const double lowest = profile.CoverageAt(1.0);
    const double highest = profile.CoverageAt(n + maxExtra);
    EXPECT_EQ(profile.SizeAtCoverage(lowest * (1 - 1e-13), maxExtra), 1.0);
    EXPECT_EQ(profile.SizeAtCoverage(highest * (1 + 1e-12), maxExtra), n + maxExtra);
    EXPECT_FALSE(profile.SizeAtCoverage(lowest * (1 - 1e-7), maxExtra));
    EXPECT_FALSE(profile.SizeAtCoverage(highest + (1 - highest) / 2, maxExtra));

    const IncidenceHillProfile units(SummarizeIncidence(Units));
    const double unitsMax = 5.0 * MaxExtrapolationFactor;
    const double one = units.CoverageAt(1.0);
    EXPECT_EQ(units.UnitsAtCoverage(one * (1 - 1e-13), unitsMax), 1.0);
    EXPECT_EQ(units.UnitsAtCoverage(units.CoverageAt(5.0 + unitsMax) * (1 + 1e-12), unitsMax), 5.0 + unitsMax);
    EXPECT_FALSE(units.UnitsAtCoverage(one * (1 - 1e-7), unitsMax));
}

// The bootstrap done the plain way: n isolates drawn one by one from every
// type of the estimated assemblage, each sample's own size for the level
// solved, and its diversity there.
std::vector<double> PlainCoverageSd(const Counts& counts, double level, std::uint32_t samples)
{
    const AbundanceSummary summary = Summarize(counts);
    std::vector<double> chances;
    for (const AssemblageGroup& group : EstimatedAssemblage(summary))
        chances.insert(chances.end(), group.Types, group.Chance);
    std::mt19937_64 engine(5);
    std::discrete_distribution<std::size_t> type(chances.begin(), chances.end());
    RunningSpread spread(3);
    std::vector<std::uint64_t> seen(3, 0);
    for (std::uint32_t b = 0; b < samples; ++b) {
        Counts drawn(chances.size(), 0);
        for (std::uint64_t i = 0; i < summary.Isolates; ++i)
            ++drawn[type(engine)];
        const HillProfile sample(Summarize(drawn));
        const std::optional<double> m =
            sample.SizeAtCoverage(level, static_cast<double>(summary.Isolates * MaxExtrapolationFactor));
        if (!m)
            continue;
        for (unsigned order = 0; order <= 2; ++order)
            spread.Add(order, *sample.At(order, *m), ++seen[order]);
    }
    return {spread.Sd(0, seen[0]), spread.Sd(1, seen[1]), spread.Sd(2, seen[2])};
}

TEST(Bands, AtACoverageTheSeIsTheSpreadOfTheDiversityAtThatCoverage)
{
    // n = 206, 12 singletons and 8 doubletons, so that the estimate of the
    // unseen, and with it the SDs past n, have no long tail.
    Counts rich(12, 1);
    rich.insert(rich.end(), 8, 2);
    rich.insert(rich.end(), 6, 3);
    rich.insert(rich.end(), 4, 4);
    rich.insert(rich.end(), {5, 6, 8, 10, 15, 20, 30, 50});
    constexpr std::uint32_t Samples = 4000;
    for (const double level : {0.8, 0.97}) {
        const double levels[] = {level};
        const std::vector<HillRow> rows =
            HillAtCoverage(rich, levels, {{0, 1, 2}, Variance::Unconditional, Samples, 9});
        const std::vector<double> plain = PlainCoverageSd(rich, level, Samples);
        for (const HillRow& row : rows) {
            ASSERT_TRUE(row.Se) << "order " << row.Order;
            // 4000 samples each: an SD's own spread is 1.1 % of it for a
            // normal spread, a few % for these skewed ones.
            EXPECT_NEAR(*row.Se, plain[row.Order], 0.08 * plain[row.Order]) << "order " << row.Order << " at " << level;
        }
    }
    // Incidence, done the plain way: every type of the estimated assemblage
    // found in Binomial(T, chance) units, each sample's own t for the level.
    const IncidenceSummary summary = SummarizeIncidence(Units);
    const double level = 0.7;
    const std::vector<HillRow> rows =
        IncidenceHillAtCoverage(Units, std::vector<double>{level}, {{0, 1, 2}, Variance::Unconditional, Samples, 3});
    Variates variates(17);
    RunningSpread spread(3);
    RunningSpread coverage(1);
    std::uint64_t reached = 0;
    for (std::uint32_t b = 0; b < Samples; ++b) {
        IncidenceData sample{Units.Units, {}};
        for (const IncidenceChance& c : EstimatedIncidenceChances(summary))
            for (std::uint64_t type = 0; type < c.Types; ++type)
                sample.Frequencies.push_back(variates.Binomial(Units.Units, c.Chance));
        const IncidenceHillProfile profile(SummarizeIncidence(sample));
        coverage.Add(0, profile.CoverageAt(3.0), b + 1);
        const std::optional<double> t = profile.UnitsAtCoverage(level, 5.0 * MaxExtrapolationFactor);
        if (!t)
            continue;
        ++reached;
        for (unsigned order = 0; order <= 2; ++order)
            spread.Add(order, profile.AtFraction(order, *t), reached);
    }
    for (const HillRow& row : rows) {
        ASSERT_TRUE(row.Se) << "incidence order " << row.Order;
        const double plain = spread.Sd(row.Order, reached);
        EXPECT_NEAR(*row.Se, plain, 0.08 * plain) << "incidence order " << row.Order;
    }
    // The same samples give the band of the coverage curve.
    const HillRow atThree = IncidenceHillCurve(Units, Points{3}, {{1}, Variance::Unconditional, Samples, 3, true})[0];
    ASSERT_TRUE(atThree.CoverageSe);
    EXPECT_NEAR(*atThree.CoverageSe, coverage.Sd(0, Samples), 0.08 * coverage.Sd(0, Samples));
    EXPECT_LE(*atThree.CoverageUpper, 1.0);
}

TEST(Bands, TheCoverageCurvesBandIsTheSpreadOfTheSamplesCoverage)
{
    constexpr std::uint32_t Samples = 4000;
    const Points points{20, 120, 240};
    const std::vector<HillRow> rows = HillCurve(Study, points, {{1}, Variance::Unconditional, Samples, 8, true});
    const AbundanceSummary summary = Summarize(Study);
    std::vector<double> chances;
    for (const AssemblageGroup& group : EstimatedAssemblage(summary))
        chances.insert(chances.end(), group.Types, group.Chance);
    std::mt19937_64 engine(6);
    std::discrete_distribution<std::size_t> type(chances.begin(), chances.end());
    RunningSpread spread(points.size());
    for (std::uint32_t b = 0; b < Samples; ++b) {
        Counts drawn(chances.size(), 0);
        for (std::uint64_t i = 0; i < summary.Isolates; ++i)
            ++drawn[type(engine)];
        const HillProfile sample(Summarize(drawn));
        for (std::size_t p = 0; p < points.size(); ++p)
            spread.Add(p, sample.CoverageAt(static_cast<double>(points[p])), b + 1);
    }
    for (std::size_t p = 0; p < points.size(); ++p) {
        ASSERT_TRUE(rows[p].CoverageSe) << points[p];
        EXPECT_NEAR(*rows[p].CoverageSe, spread.Sd(p, Samples), 0.06 * spread.Sd(p, Samples)) << points[p];
        EXPECT_LE(*rows[p].CoverageLower, rows[p].Coverage);
        EXPECT_GE(*rows[p].CoverageUpper, rows[p].Coverage);
    }
    EXPECT_FALSE(HillCurve(Study, points, {{1}, Variance::Unconditional, 40, 8})[0].CoverageSe);
}

} // namespace
} // namespace moskelt::analysis
