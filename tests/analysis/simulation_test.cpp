// The simulations: the types model against the window's own calculation,
// the classical model against drawing isolates one by one and the exact curve, the
// statistics over repetitions, and the refusals.
#include "analysis/abundance.h"
#include "analysis/rarefaction.h"
#include "analysis/simulation.h"
#include "engine/calc_curve.h"
#include "engine/seeded_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

namespace moskelt::analysis {
namespace {

using Counts = std::vector<std::uint64_t>;

std::vector<std::uint64_t> AllPoints(const Counts& counts)
{
    std::vector<std::uint64_t> points(std::accumulate(counts.begin(), counts.end(), std::uint64_t{0}));
    std::iota(points.begin(), points.end(), 1);
    return points;
}

// Runs the window's calculation on the list and keeps the result lines each
// repetition left before the next cleared them: the sums so far.
class WindowRun : public engine::CurveHost {
public:
    WindowRun(const Counts& counts, int repetitions, std::int32_t seed)
    {
        for (std::size_t i = 0; i < counts.size(); ++i)
            input_.push_back(std::to_string(i + 1) + "," + std::to_string(counts[i]));
        engine::SeededGenerator generator;
        engine::CurveTables tables;
        engine::CalcCurve(*this, std::to_string(repetitions), std::to_string(seed), generator, tables);
        ClearResults();
    }

    std::string_view InputLine(std::size_t index) override
    {
        return index < input_.size() ? std::string_view(input_[index]) : std::string_view{};
    }
    void ClearResults() override
    {
        cleared.push_back(current_);
        current_.clear();
    }
    void AppendResults(std::span<const engine::ResultLine> lines) override
    {
        for (const engine::ResultLine& line : lines)
            current_.push_back(line.Value);
    }
    void ProcessPendingEvents() override {}

    // cleared[0] is the empty list before the first repetition; then each
    // repetition's sums; with two or more repetitions, the means last.
    std::vector<std::vector<std::int64_t>> cleared;

private:
    std::vector<std::string> input_;
    std::vector<std::int64_t> current_;
};

struct WindowCase {
    const char* behaviour;
    Counts counts;
    int repetitions;
    std::int32_t seed;
};

const WindowCase WindowCases[] = {
    {"two singles", {1, 1}, 1, 0},
    {"three types twice", {3, 2, 1}, 2, 0},
    {"four types from seed 9998", {4, 3, 2, 1}, 1, 9998},
    {"a type of no isolates takes part in the draws", {2, 3, 0}, 4, 123},
    {"fifty-five isolates, ten times", {12, 15, 2, 26}, 10, 0},
    {"fifty-five isolates, three times", {12, 15, 2, 26}, 3, 4711},
    {"many types, odd repetitions", {5, 0, 1, 9, 1, 1, 40, 2, 7, 7, 3, 0, 1}, 7, -1},
};

TEST(TypesModel, RoundsToTheWindowsResultLines)
{
    for (const WindowCase& c : WindowCases) {
        const WindowRun window(c.counts, c.repetitions, c.seed);
        const std::vector<std::int64_t>& lines = window.cleared.back();
        const std::vector<CurveRow> rows =
            SimulateCurve(c.counts, AllPoints(c.counts),
                          SimulationOptions{DrawModel::Types, static_cast<std::uint32_t>(c.repetitions),
                                            static_cast<std::uint32_t>(c.seed)});
        ASSERT_EQ(rows.size(), lines.size()) << c.behaviour;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(std::floor(*rows[i].Types + 0.5), static_cast<double>(lines[i]))
                << c.behaviour << " draw " << i + 1;
    }
}

// R's quantile, type 7, written out again.
double QuantileOf(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    const double h = (static_cast<double>(values.size()) - 1.0) * p;
    const auto lo = static_cast<std::size_t>(h);
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (h - static_cast<double>(lo)) * (values[hi] - values[lo]);
}

TEST(TypesModel, SummarisesTheWindowsRepetitions)
{
    for (const WindowCase& c : WindowCases) {
        if (c.repetitions < 2)
            continue;
        const WindowRun window(c.counts, c.repetitions, c.seed);
        const std::vector<CurveRow> rows =
            SimulateCurve(c.counts, AllPoints(c.counts),
                          SimulationOptions{DrawModel::Types, static_cast<std::uint32_t>(c.repetitions),
                                            static_cast<std::uint32_t>(c.seed)});
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Repetition r's value is its sum less the one before.
            std::vector<double> values;
            for (int r = 1; r <= c.repetitions; ++r)
                values.push_back(
                    static_cast<double>(window.cleared[static_cast<std::size_t>(r)][i]
                                        - (r > 1 ? window.cleared[static_cast<std::size_t>(r - 1)][i] : 0)));
            const double mean = std::accumulate(values.begin(), values.end(), 0.0) / c.repetitions;
            double squares = 0.0;
            for (const double v : values)
                squares += (v - mean) * (v - mean);
            const double sd = std::sqrt(squares / (c.repetitions - 1));
            const CurveRow& row = rows[i];
            const std::string what = std::string(c.behaviour) + " draw " + std::to_string(i + 1);
            EXPECT_DOUBLE_EQ(*row.Types, mean) << what;
            EXPECT_NEAR(*row.Sd, sd, 1e-12) << what;
            EXPECT_NEAR(*row.Se, sd / std::sqrt(c.repetitions), 1e-12) << what;
            EXPECT_EQ(*row.Min, *std::min_element(values.begin(), values.end())) << what;
            EXPECT_EQ(*row.Max, *std::max_element(values.begin(), values.end())) << what;
            EXPECT_DOUBLE_EQ(*row.Lower, QuantileOf(values, 0.025)) << what;
            EXPECT_DOUBLE_EQ(*row.Upper, QuantileOf(values, 0.975)) << what;
            EXPECT_FALSE(row.Coverage) << what;
            EXPECT_EQ(row.Method, i + 1 == rows.size() ? CurveMethod::Observed : CurveMethod::Interpolated) << what;
        }
    }
}

TEST(IsolatesModel, DrawsAsDocumented)
{
    // The list's isolates in list order; from the back, NextBelow(i + 1) picks
    // the isolate drawn and the one at i takes its place.
    const Counts counts{3, 0, 2, 4, 1};
    const std::uint32_t seed = 77;
    const int repetitions = 3;
    std::vector<std::vector<double>> found(10);
    engine::SeededGenerator generator;
    generator.Seed = seed;
    for (int r = 0; r < repetitions; ++r) {
        std::vector<int> isolates{0, 0, 0, 2, 2, 3, 3, 3, 3, 4};
        std::vector<bool> seen(5);
        int types = 0;
        for (std::uint32_t i = 10; i-- > 0;) {
            const std::uint32_t j = generator.NextBelow(i + 1);
            const int type = isolates[j];
            std::swap(isolates[j], isolates[i]);
            types += !seen[static_cast<std::size_t>(type)];
            seen[static_cast<std::size_t>(type)] = true;
            found[9 - i].push_back(types);
        }
    }
    const std::vector<std::uint64_t> points{1, 2, 5, 9, 10};
    const std::vector<CurveRow> rows =
        SimulateCurve(counts, points, SimulationOptions{DrawModel::Isolates, repetitions, seed});
    ASSERT_EQ(rows.size(), points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::vector<double>& values = found[points[p] - 1];
        EXPECT_EQ(rows[p].M, points[p]);
        EXPECT_DOUBLE_EQ(*rows[p].Types, std::accumulate(values.begin(), values.end(), 0.0) / repetitions) << p;
        EXPECT_EQ(*rows[p].Min, *std::min_element(values.begin(), values.end())) << p;
        EXPECT_EQ(*rows[p].Max, *std::max_element(values.begin(), values.end())) << p;
    }
    EXPECT_EQ(*rows.back().Types, 4.0);
}

TEST(IsolatesModel, StretchesAgreeWithDrawingIsolatesOneByOne)
{
    // The stretches drawn as a whole (forced on a small list) against the
    // isolates shuffled (Fisher-Yates) and drawn in turn: the means and the
    // spreads at every draw agree within their statistical error.
    const Counts counts{3, 0, 2, 4, 1, 1, 6};
    const std::uint32_t repetitions = 20000;
    const std::vector<std::uint64_t> points = AllPoints(counts);
    std::vector<std::vector<double>> found(points.size());
    engine::SeededGenerator generator;
    generator.Seed = 5;
    for (std::uint32_t r = 0; r < repetitions; ++r) {
        std::vector<int> isolates{0, 0, 0, 2, 2, 3, 3, 3, 3, 4, 5, 6, 6, 6, 6, 6, 6};
        std::vector<bool> seen(counts.size());
        int types = 0;
        for (std::uint32_t i = static_cast<std::uint32_t>(isolates.size()); i-- > 0;) {
            const std::uint32_t j = generator.NextBelow(i + 1);
            const auto type = static_cast<std::size_t>(isolates[j]);
            std::swap(isolates[j], isolates[i]);
            types += !seen[type];
            seen[type] = true;
            found[isolates.size() - 1 - i].push_back(types);
        }
    }
    const std::vector<CurveRow> rows =
        SimulateCurve(counts, points, SimulationOptions{DrawModel::Isolates, repetitions, 77}, 0);
    ASSERT_EQ(rows.size(), points.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        const std::vector<double>& values = found[p];
        const double mean = std::accumulate(values.begin(), values.end(), 0.0) / repetitions;
        double squares = 0.0;
        for (const double v : values)
            squares += (v - mean) * (v - mean);
        const double variance = squares / (repetitions - 1);
        const double se = std::sqrt(variance / repetitions);
        EXPECT_NEAR(*rows[p].Types, mean, 4.0 * std::hypot(se, *rows[p].Se) + 1e-12) << points[p];
        // Variances of values within a few types: good to a few per cent at this R.
        EXPECT_NEAR(*rows[p].Sd * *rows[p].Sd, variance, 0.08 * variance + 1e-12) << points[p];
        EXPECT_EQ(*rows[p].Min, *std::min_element(values.begin(), values.end())) << points[p];
        EXPECT_EQ(*rows[p].Max, *std::max_element(values.begin(), values.end())) << points[p];
    }
    EXPECT_EQ(*rows.back().Types, 6.0);
}

TEST(IsolatesModel, AgreesWithTheExactCurveWithinItsError)
{
    struct Case {
        Counts counts;
        std::vector<std::uint64_t> points;
    };
    // A small list, 10^9 isolates and past 2^32, where drawing them one by one
    // is out of reach; each with the stretches forced, then at the threshold
    // (the small list shuffled).
    const Case cases[] = {
        {{1, 1, 1, 1, 2, 2, 3, 5, 8, 13, 21, 34, 55, 89}, {1, 2, 5, 10, 20, 50, 100, 150, 200, 236}},
        {{600'000'000, 300'000'000, 99'000'000, 999'000, 900, 90, 9, 1},
         {1, 10, 1000, 1'000'000, 10'000'000, 333'333'333, 999'999'999, 1'000'000'000}},
        {{4'000'000'000, 300'000'000, 1, 1, 2, 5, 40, 700},
         {1, 10, 1000, 1'000'000, 43'000'007, 1'433'333'583, 4'300'000'748, 4'300'000'749}},
    };
    const std::uint32_t repetitions = 4000;
    for (const Case& c : cases) {
        for (const std::uint64_t shuffledUpTo : {std::uint64_t{0}, ShuffledIsolatesUpTo}) {
            const std::vector<CurveRow> rows = SimulateCurve(
                c.counts, c.points, SimulationOptions{DrawModel::Isolates, repetitions, 2024}, shuffledUpTo);
            const Rarefaction exact(Summarize(c.counts));
            for (std::size_t p = 0; p < c.points.size(); ++p) {
                const RarefactionPoint expected = exact.At(c.points[p], Variance::Conditional);
                const double se = std::sqrt(expected.Variance / repetitions);
                // The mean is within four standard errors of its expectation ...
                EXPECT_NEAR(*rows[p].Types, expected.Types, 4.0 * se + 1e-9)
                    << c.points.back() << " at " << c.points[p];
                // ... and the spread of the repetitions is Heck's variance (its
                // estimate is good to about sqrt(2 / R) = 2%, or for a rare type
                // found to the error of a rare event's share).
                EXPECT_NEAR(*rows[p].Sd * *rows[p].Sd, expected.Variance, 0.1 * expected.Variance + 4.0 * se + 1e-9)
                    << c.points.back() << " at " << c.points[p];
            }
            EXPECT_EQ(*rows.back().Types, static_cast<double>(c.counts.size()));
        }
    }
}

TEST(Simulation, LeavesTheSpreadEmptyForOneRepetition)
{
    for (const DrawModel model : {DrawModel::Types, DrawModel::Isolates}) {
        const std::vector<CurveRow> rows =
            SimulateCurve(Counts{2, 1}, std::vector<std::uint64_t>{1, 2, 3}, SimulationOptions{model, 1, 0});
        for (const CurveRow& row : rows) {
            EXPECT_FALSE(row.Se || row.Sd || row.Coverage);
            EXPECT_EQ(row.Min, row.Types);
            EXPECT_EQ(row.Max, row.Types);
            EXPECT_EQ(row.Lower, row.Types);
            EXPECT_EQ(row.Upper, row.Types);
        }
        EXPECT_EQ(*rows.back().Types, 2.0);
    }
}

TEST(Simulation, RefusesWhatItCannotDraw)
{
    struct Case {
        const char* behaviour;
        Counts counts;
        std::vector<std::uint64_t> points;
        SimulationOptions options;
        std::string message;
    };
    const Case cases[] = {
        {"no repetitions", {2}, {1}, {DrawModel::Types, 0, 0}, "a simulation needs at least one repetition"},
        {"a point past the list",
         {2},
         {1, 3},
         {DrawModel::Types, 1, 0},
         "the draws to report must rise from 1 to the list's 2 isolates; 3 does not"},
        {"points out of order",
         {5},
         {3, 2},
         {DrawModel::Isolates, 1, 0},
         "the draws to report must rise from 1 to the list's 5 isolates; 2 does not"},
        {"a point 0",
         {5},
         {0},
         {DrawModel::Isolates, 1, 0},
         "the draws to report must rise from 1 to the list's 5 isolates; 0 does not"},
        {"more values than it keeps",
         {5},
         {1, 2},
         {DrawModel::Types, 200'000'000, 0},
         "2 points times 200000000 repetitions are more than the 268435456 values a simulation keeps"}};
    for (const Case& c : cases) {
        try {
            SimulateCurve(c.counts, c.points, c.options);
            ADD_FAILURE() << c.behaviour << ": accepted";
        } catch (const AnalysisError& error) {
            EXPECT_EQ(error.what(), c.message) << c.behaviour;
        }
    }
}

} // namespace
} // namespace moskelt::analysis
