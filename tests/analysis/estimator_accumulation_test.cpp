// The estimators as units accumulate: against vegan's poolaccum within the
// error of both simulations (peers/poolaccum_spread.R writes the
// reference), against the mean over every order of a few units, the orders
// shared with SimulateUnits, and the refused requests.
#include "analysis/estimator_accumulation.h"
#include "analysis/incidence_simulation.h"

#include "tests/shared/fixture_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

// Built by ReadUnits: TypeCount is the number of types the units may name, Lists holds one vector
// of type indices per unit in file order, and Spans is made from Lists only once Lists is
// complete, one entry per unit in the same order.
struct Units {
    std::size_t TypeCount = 0;
    std::vector<std::vector<std::uint32_t>> Lists;
    std::vector<UnitTypes> Spans;
};

// Reads the fixture units-<set>.txt: its first line is the type count and each later line is one
// unit, as whitespace-separated type indices; a blank line gives a unit with no types.
Units ReadUnits(const std::string& set)
{
    const std::vector<std::string> lines =
        test::FileLines(std::string(MOSKELT_VEGAN_FIXTURE) + "/incidence/units-" + set + ".txt");
    Units units;
    // An empty file makes at(0) throw and a first line that is not a number makes stoul throw, so
    // a broken fixture fails the test rather than giving zero types.
    units.TypeCount = std::stoul(lines.at(0));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        std::istringstream fields(lines[i]);
        auto& list = units.Lists.emplace_back();
        // Extraction stops at the end of the line or at the first field that is not a number, and
        // anything after that field is dropped.
        for (std::uint32_t type; fields >> type;)
            list.push_back(type);
    }
    units.Spans.assign(units.Lists.begin(), units.Lists.end());
    return units;
}

// The points 1, 2, …, units, one per accumulation step; for example, 3 units give {1, 2, 3}, and 0
// units give an empty list.
std::vector<std::uint64_t> EveryPoint(std::size_t units)
{
    std::vector<std::uint64_t> points(units);
    for (std::size_t t = 0; t < units; ++t)
        points[t] = t + 1;
    return points;
}

// poolaccum's 1000 orders against 4000 here: a mean differs from the other
// by more than 4.5 SD sqrt(1/1000 + 1/4000) with a chance below 1e-5 per
// value (280 values). An SD from N orders has a relative SE near
// sqrt((kurtosis - 1) / (4N)); with a kurtosis up to 6, as the few-unit
// estimates skew, the two SDs' ratio stays within 1 -+ 0.2 (about 4 of its SEs).
constexpr std::uint32_t Orders = 4000;
// sqrt(1/1000 + 1/4000) = sqrt(0.00125) ≈ 0.03536, so a mean may stray by about 0.159 of the
// larger of the two SDs; with SDs of 2 that is about 0.32.
constexpr double MeanSds = 4.5 * 0.0353553390593; // 4.5 sqrt(1/1000 + 1/4000)
constexpr double SdRatioTolerance = 0.2;

// For each reference row of a set, the matching row by unit count and estimator must exist, and
// its mean and SD must agree within the bounds above.
TEST(EstimatorAccumulation, IsVegansPoolaccumWithinSimulationError)
{
    // The keys are poolaccum's estimator names; at() throws on any other name, so an unexpected
    // estimator in the reference stops the test.
    const std::map<std::string, IncidenceEstimator> names = {{"S", IncidenceEstimator::Observed},
                                                             {"chao", IncidenceEstimator::Chao2},
                                                             {"jack1", IncidenceEstimator::Jack1},
                                                             {"jack2", IncidenceEstimator::Jack2}};
    const auto reference = test::CsvRows(std::string(MOSKELT_PEER_FIXTURE) + "/poolaccum_spread.csv");
    ASSERT_FALSE(reference.empty());
    for (const char* set : {"BCI", "dune"}) {
        const Units units = ReadUnits(set);
        const std::vector<std::uint64_t> points = EveryPoint(units.Spans.size());
        const std::vector<AccumulationRow> rows =
            AccumulateEstimators(units.Spans, units.TypeCount, points, {Orders, 12345});
        std::size_t compared = 0;
        for (const auto& expected : reference) {
            if (expected.at("set") != set)
                continue;
            const double mean = test::FixtureNumber(expected.at("mean"));
            const double sd = test::FixtureNumber(expected.at("sd"));
            const std::uint64_t t = std::stoull(expected.at("t"));
            const std::string what = std::string(set) + " t " + expected.at("t") + " " + expected.at("estimator");
            const auto row = std::find_if(rows.begin(), rows.end(), [&](const AccumulationRow& r) {
                return r.Units == t && r.Estimator == names.at(expected.at("estimator"));
            });
            ASSERT_NE(row, rows.end()) << what;
            // The row must still exist, since it was asserted above; it is only left out of the
            // comparison.
            if (std::isnan(mean)) // vegan has no jack2 of one unit; it is S_obs here
                continue;
            ASSERT_TRUE(row->Mean && row->Sd) << what;
            // The 1e-9 relative term keeps the bound above zero when both SDs are 0.
            EXPECT_NEAR(*row->Mean, mean, MeanSds * std::max(sd, *row->Sd) + 1e-9 * mean) << what;
            // At t equal to every unit, each order holds the same units, so the spread is zero and
            // only rounding may remain.
            if (sd == 0.0) {
                EXPECT_LT(*row->Sd, 1e-9 * mean) << what;
            } else {
                EXPECT_NEAR(*row->Sd / sd, 1.0, SdRatioTolerance) << what;
            }
            ++compared;
        }
        // Four estimators at each of T points give 4T reference rows; requiring more than 4T - 2
        // comparisons allows just the single jack2 row of one unit to be skipped.
        EXPECT_GT(compared, 4 * units.Spans.size() - 2) << set;
    }
}

// Four units, 4! orders: the mean over all of them is the exact expectation
// the random orders estimate.
TEST(EstimatorAccumulation, MeansAreThoseOverEveryOrder)
{
    // Four units over types 0 to 8, matching the type count of 9 passed below.
    const std::vector<std::vector<std::uint32_t>> lists = {{0, 1, 2, 5}, {0, 3}, {0, 1, 4, 6, 7}, {2, 3, 4, 8}};
    const std::vector<UnitTypes> spans(lists.begin(), lists.end());
    const std::vector<std::uint64_t> points = {1, 2, 3, 4};
    // This assumes Jack2 is the last estimator, so the count is every estimator; sums and squares
    // are laid out point by point, each point holding one slot per estimator, the same order the
    // rows come in.
    const std::size_t estimators = static_cast<std::size_t>(IncidenceEstimator::Jack2) + 1;
    std::vector<double> sums(points.size() * estimators, 0.0);
    std::vector<double> squares(points.size() * estimators, 0.0);
    // Starting sorted lets next_permutation visit all 4! = 24 orders before it returns false.
    std::vector<std::size_t> order = {0, 1, 2, 3};
    double orders = 0.0;
    do {
        for (std::size_t t = 1; t <= points.size(); ++t) {
            std::vector<UnitTypes> first;
            for (std::size_t i = 0; i < t; ++i)
                first.push_back(spans[order[i]]);
            // The exact estimates for the first t units of this order.
            const IncidenceEstimatorTable table = EstimateIncidenceRichness(CountIncidence(first, 9));
            for (std::size_t e = 0; e < estimators; ++e) {
                // A missing value becomes NaN, which makes that slot's sum NaN, so it is skipped
                // below.
                const double value = table.Rows[e].Value.value_or(std::nan(""));
                sums[(t - 1) * estimators + e] += value;
                squares[(t - 1) * estimators + e] += value * value;
            }
        }
        ++orders;
    } while (std::next_permutation(order.begin(), order.end()));

    const std::vector<AccumulationRow> rows = AccumulateEstimators(spans, 9, points, {Orders, 3});
    ASSERT_EQ(rows.size(), sums.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string what =
            "t " + std::to_string(rows[i].Units) + " " + std::string(IncidenceEstimatorName(rows[i].Estimator));
        if (std::isnan(sums[i])) // undefined for some order (ICE): left out there
            continue;
        const double mean = sums[i] / orders;
        // The population variance over all 24 orders, clamped at 0 because rounding can push it
        // slightly negative.
        const double sd = std::sqrt(std::max(squares[i] / orders - mean * mean, 0.0));
        ASSERT_TRUE(rows[i].Mean) << what;
        // A mean over 4000 random orders has an SE of sd / sqrt(4000); with sd 1 the bound is 4.5
        // × 0.0158 ≈ 0.071, and the 1e-12 covers sd 0.
        EXPECT_NEAR(*rows[i].Mean, mean, 4.5 * sd / std::sqrt(Orders) + 1e-12) << what;
        if (sd > 0.0) {
            EXPECT_NEAR(*rows[i].Sd / sd, 1.0, 0.08) << what;
        }
    }
}

// With the same 50 orders and seed 99, the observed row must repeat SimulateUnits' mean and SD of
// types at each point.
TEST(EstimatorAccumulation, TakesTheUnitsInSimulateUnitsOrders)
{
    const Units units = ReadUnits("dune");
    const std::vector<std::uint64_t> points = {1, 5, 12, 20};
    const std::vector<CurveRow> simulated = SimulateUnits(units.Spans, units.TypeCount, points, {50, 99});
    const std::vector<AccumulationRow> rows = AccumulateEstimators(units.Spans, units.TypeCount, points, {50, 99});
    for (std::size_t p = 0; p < points.size(); ++p) {
        // Rows are point by point, with every estimator for a point in turn and Observed first, so
        // the observed row of point p sits at p times the estimator count.
        const AccumulationRow& observed = rows[p * (static_cast<std::size_t>(IncidenceEstimator::Jack2) + 1)];
        EXPECT_EQ(observed.Estimator, IncidenceEstimator::Observed);
        EXPECT_NEAR(*observed.Mean, *simulated[p].Types, 1e-12 * *simulated[p].Types) << points[p];
        EXPECT_NEAR(*observed.Sd, *simulated[p].Sd, 1e-9 * *simulated[p].Types) << points[p];
    }
}

// Each bad request must throw AnalysisError with a message containing the expected text.
TEST(EstimatorAccumulation, RefusesWhatItCannotDo)
{
    const std::vector<std::vector<std::uint32_t>> lists = {{0, 1}, {1, 2}};
    const std::vector<UnitTypes> spans(lists.begin(), lists.end());
    struct Case {
        const char* Name;
        std::span<const UnitTypes> Units;
        std::size_t TypeCount;
        std::vector<std::uint64_t> Points;
        std::uint32_t Permutations;
        const char* Message;
    };
    // Type indices run from 0 to TypeCount - 1, so type 2 is refused when TypeCount is 2 but
    // allowed when it is 3.
    const Case cases[] = {
        {"no units", {}, 3, {1}, 10, "there are no sampling units"},
        {"a point of 0", spans, 3, {0, 1}, 10, "must rise from 1 to the data's 2 units; 0 does not"},
        {"a point past T", spans, 3, {1, 3}, 10, "must rise from 1 to the data's 2 units; 3 does not"},
        {"points falling", spans, 3, {2, 1}, 10, "; 1 does not"},
        {"no orders", spans, 3, {1}, 0, "at least one random order"},
        {"a type past the count", spans, 2, {1}, 10, "a unit names type 2 of only 2"},
    };
    for (const Case& c : cases) {
        try {
            AccumulateEstimators(c.Units, c.TypeCount, c.Points, {c.Permutations, 0});
            ADD_FAILURE() << c.Name << " was taken";
        } catch (const AnalysisError& e) {
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << c.Name << ": " << e.what();
        }
    }
}

} // namespace
} // namespace moskelt::analysis
