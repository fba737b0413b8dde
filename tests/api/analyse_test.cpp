// The analysis interface from a caller's side: a request and counts in, rows
// and notes out, the same whatever else runs beside a sample.
#include "api/analyse.h"
#include "api/extrapolation_limit.h"

#include "analysis/estimators.h"
#include "analysis/normal_band.h"
#include "analysis/stop_request.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace moskelt::api {
namespace {

tables::CommunityTable threeSamples()
{
    tables::CommunityTable table;
    table.Samples.push_back(SampleOf("A", std::vector<std::uint64_t>{5, 3, 1, 1}));
    table.Samples.push_back(SampleOf("B", std::vector<std::uint64_t>{2, 1}));
    table.Samples.push_back(SampleOf("C", std::vector<std::uint64_t>{7, 2, 2, 1, 1, 1}));
    return table;
}

std::vector<double> typesOf(const Rows& rows)
{
    std::vector<double> types;
    for (const analysis::CurveRow& row : rows.Curve)
        types.push_back(row.Types.value_or(-1.0));
    return types;
}

// Worked by hand for the list 2, 1: E[S_1] = 1, E[S_2] = 2 - C(1,2)/C(3,2) -
// C(2,2)/C(3,2) = 5/3, E[S_3] = 2; order 0 of the Hill numbers is that curve.
TEST(AnalysisInterface, ComputesTheExactCurveAndTheHillCurveOfAList)
{
    const std::vector<std::uint64_t> counts{2, 1};
    Request request;
    request.Points = analysis::ParsePointSpec("all");
    const Analysis exact = AnalyseCounts(request, counts);
    ASSERT_EQ(exact.Results.size(), 1u);
    const std::vector<double> expected{1.0, 5.0 / 3.0, 2.0};
    const std::vector<double> types = typesOf(exact.Results[0].Values);
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(types[i], expected[i], 1e-12) << "m = " << i + 1;
    EXPECT_EQ(exact.Results[0].Values.Curve.back().Method, analysis::CurveMethod::Observed);

    request.What = Computation::HillCurve;
    const Analysis hill = AnalyseCounts(request, counts);
    ASSERT_EQ(hill.Results[0].Values.Hill.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(*hill.Results[0].Values.Hill[i].Diversity, expected[i], 1e-12) << "m = " << i + 1;
}

// Two equally common types: every Hill number observed is 2.
TEST(AnalysisInterface, EstimatesRichnessAndTheHillNumbersOfOrdersOneAndTwo)
{
    Request request;
    request.What = Computation::Estimators;
    const Analysis result = AnalyseCounts(request, std::vector<std::uint64_t>{4, 4});
    const Rows& rows = result.Results[0].Values;
    ASSERT_FALSE(rows.Estimators.empty());
    EXPECT_EQ(rows.Estimators.front().Name, analysis::Estimator::Observed);
    EXPECT_DOUBLE_EQ(*rows.Estimators.front().Value, 2.0);
    ASSERT_EQ(rows.HillEstimates.size(), 2u);
    for (const analysis::HillEstimate& estimate : rows.HillEstimates)
        EXPECT_NEAR(estimate.Observed, 2.0, 1e-12) << "order " << estimate.Order;
}

// A sample's rows depend on its own counts, its name and the request, never
// on which other samples run beside it.
TEST(AnalysisInterface, GivesASampleTheSameRowsAloneAndInATable)
{
    const tables::CommunityTable table = threeSamples();
    struct Case {
        const char* behaviour;
        Computation what;
    };
    const Case cases[] = {
        {"the exact curve, extrapolated with its bootstrap band", Computation::ExactCurve},
        {"the Hill curves", Computation::HillCurve},
        {"the simulated curve", Computation::SimulatedCurve},
    };
    for (const Case& c : cases) {
        Request request;
        request.What = c.what;
        request.Orders = {0, 1, 2};
        request.Extrapolate.Times = 2;
        request.Bootstrap = 20;
        request.Repetitions = 5;
        request.Seed = 11;
        const std::size_t all[] = {0, 1, 2};
        const std::size_t alone[] = {2};
        const Analysis whole = AnalyseSamples(request, table, all);
        const Analysis one = AnalyseSamples(request, table, alone);
        ASSERT_EQ(whole.Results.size(), 3u) << c.behaviour;
        EXPECT_EQ(whole.Results[2].Name, "C") << c.behaviour;
        EXPECT_EQ(typesOf(whole.Results[2].Values), typesOf(one.Results[0].Values)) << c.behaviour;
        ASSERT_EQ(whole.Results[2].Values.Hill.size(), one.Results[0].Values.Hill.size()) << c.behaviour;
        for (std::size_t i = 0; i < one.Results[0].Values.Hill.size(); ++i)
            EXPECT_EQ(whole.Results[2].Values.Hill[i].Upper, one.Results[0].Values.Hill[i].Upper) << c.behaviour;
    }
}

TEST(AnalysisInterface, SettlesAutoLevelsOnAllTheSamples)
{
    const tables::CommunityTable table = threeSamples();
    const std::size_t all[] = {0, 1, 2};
    Request request;
    request.What = Computation::HillAtSize;
    // The smallest sample, B, has 3 isolates: twice that standardises them.
    EXPECT_EQ(AnalyseSamples(request, table, all).Settled.Sizes, std::vector<std::uint64_t>{6});
    request.What = Computation::HillAtCoverage;
    const Analysis coverage = AnalyseSamples(request, table, all);
    ASSERT_EQ(coverage.Settled.Coverages.size(), 1u);
    EXPECT_GT(coverage.Settled.Coverages[0], 0.0);
    EXPECT_LT(coverage.Settled.Coverages[0], 1.0);
}

// Isolates and units share one limit: ten times the sample's size past it.
TEST(AnalysisInterface, HoldsListsAndSurveysToTheSameExtrapolationLimit)
{
    const std::vector<std::uint64_t> counts{2, 1}; // 3 isolates
    Request request;
    request.Extrapolate.Past = 30;
    EXPECT_NO_THROW(AnalyseCounts(request, counts));
    request.Extrapolate.Past = 31;
    EXPECT_THROW(AnalyseCounts(request, counts), std::runtime_error);

    // Three units, as a table's samples read as units.
    tables::CommunityTable units;
    for (const char* name : {"u1", "u2", "u3"}) {
        tables::Sample& unit = units.Samples.emplace_back(SampleOf(name, std::vector<std::uint64_t>{1, 1}));
        unit.Types = {0, name[1] == '1' ? 1u : 2u};
    }
    units.TypeCount = 3;
    const std::size_t all[] = {0, 1, 2};
    const std::vector<Assemblage> survey = TableAssemblages(units, all);
    request.Extrapolate.Past = 30;
    const Analysis within = AnalyseUnits(request, survey, units.TypeCount);
    EXPECT_EQ(within.Results[0].Values.Curve.back().M, 33u);
    EXPECT_FALSE(within.Notes.empty()) << "past twice the units is warned of";
    request.Extrapolate.Past = 31;
    EXPECT_THROW(AnalyseUnits(request, survey, units.TypeCount), std::runtime_error);

    // A table's sample that cannot go as far as asked ends at its limit, with a note.
    const tables::CommunityTable table = threeSamples();
    const std::size_t b[] = {1};
    request.Extrapolate.Past = 100;
    const Analysis cut = AnalyseSamples(request, table, b);
    EXPECT_EQ(cut.Results[0].Values.Curve.back().M, SizeLimit(3));
    ASSERT_FALSE(cut.Results[0].Values.Notes.empty());
    EXPECT_NE(cut.Results[0].Values.Notes[0].find("its curve ends there"), std::string::npos);
}

// z as the normal tables print it, and every band the request's level asks for.
TEST(AnalysisInterface, TakesTheBandsZFromTheConfidenceLevel)
{
    struct Case {
        double level;
        double z;
    };
    for (const Case c : {Case{0.95, 1.96}, Case{0.90, 1.64}, Case{0.99, 2.58}, Case{0.80, 1.28}})
        EXPECT_DOUBLE_EQ(analysis::BandZ(c.level), c.z) << c.level;

    const std::vector<std::uint64_t> counts{9, 5, 3, 2, 1, 1, 1};
    for (const Computation what : {Computation::ExactCurve, Computation::HillCurve, Computation::Estimators}) {
        Request request;
        request.What = what;
        request.Orders = {1};
        request.Points = analysis::ParsePointSpec("5,10");
        request.Bootstrap = 30;
        request.Confidence = 0.9;
        const Rows rows = AnalyseCounts(request, counts).Results[0].Values;
        std::size_t banded = 0;
        const auto check = [&banded](std::optional<double> value, std::optional<double> se,
                                     std::optional<double> upper) {
            if (!se || *se <= 0.0)
                return;
            ++banded;
            EXPECT_NEAR(*upper - *value, 1.64 * *se, 1e-9);
        };
        for (const analysis::CurveRow& row : rows.Curve)
            if (row.Upper && *row.Upper < static_cast<double>(row.M))
                check(row.Types, row.Se, row.Upper);
        for (const analysis::HillRow& row : rows.Hill)
            check(row.Diversity, row.Se, row.Upper);
        for (const analysis::HillEstimate& estimate : rows.HillEstimates)
            check(estimate.Estimate, estimate.Se, estimate.Upper);
        EXPECT_GT(banded, 0u) << static_cast<int>(what);
    }
}

bool alwaysStop() noexcept
{
    return true;
}

TEST(AnalysisInterface, ReportsProgressAndStopsWhenAsked)
{
    const tables::CommunityTable table = threeSamples();
    const std::size_t all[] = {0, 1, 2};
    std::vector<std::size_t> done;
    AnalyseSamples(Request{}, table, all, [&done](std::size_t step, std::size_t total) {
        EXPECT_EQ(total, 3u);
        done.push_back(step);
    });
    EXPECT_EQ(done, (std::vector<std::size_t>{1, 2, 3}));

    analysis::InstallStopCheck(alwaysStop);
    EXPECT_THROW(AnalyseSamples(Request{}, table, all), analysis::StopRequested);
    analysis::InstallStopCheck(nullptr);
}

} // namespace
} // namespace moskelt::api
