// A stop request ends every long computation of analysis/ with StopRequested,
// also one whose loop would otherwise run for years.
#include "analysis/abundance.h"
#include "analysis/estimator_accumulation.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_hill_curve.h"
#include "analysis/incidence_simulation.h"
#include "analysis/list_reading.h"
#include "analysis/simulation.h"
#include "analysis/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {
namespace {

// The check says "go on" until it has been asked stopAtCall times.
std::atomic<int> callsSoFar{0};
std::atomic<int> stopAtCall{0};

bool CountingCheck() noexcept
{
    return ++callsSoFar >= stopAtCall;
}

class StopRequest : public ::testing::Test {
protected:
    void SetUp() override { InstallStopCheck(&CountingCheck); }
    void TearDown() override { InstallStopCheck(nullptr); }

    static void StopAtCall(int call)
    {
        callsSoFar = 0;
        stopAtCall = call;
    }
};

std::vector<std::uint64_t> Ascending(std::uint64_t types)
{
    std::vector<std::uint64_t> counts;
    for (std::uint64_t k = 1; k <= types; ++k)
        counts.push_back(k);
    return counts;
}

TEST_F(StopRequest, EndsEveryLongComputation)
{
    const std::vector<std::uint64_t> huge{MaxIsolates};
    const std::vector<std::uint64_t> many = Ascending(3000); // 4.5 million isolates, 3000 distinct counts
    const std::uint64_t manyIsolates = 3000 * 3001 / 2;
    std::vector<std::uint64_t> spread; // 5000 counts far apart: too many pair sums to keep
    for (std::uint64_t i = 1; i <= 5000; ++i)
        spread.push_back(1000 * i + i * i);
    std::vector<std::uint64_t> rare(20000, 1);
    rare.push_back(2);
    IncidenceData manyTypes{40, {}}; // 10^5 types found in 1 to 40 units
    for (std::uint64_t i = 0; i < 100000; ++i)
        manyTypes.Frequencies.push_back(1 + i % 40);
    std::vector<UnitTypes> units(200000); // 200000 units of a few types each
    std::vector<std::uint32_t> unitTypes{0, 1, 2, 3};
    for (UnitTypes& unit : units)
        unit = unitTypes;
    std::vector<std::string> lineTexts;
    for (int i = 1; i <= 200000; ++i)
        lineTexts.push_back(std::to_string(i) + ",3");
    const std::vector<std::string_view> lines(lineTexts.begin(), lineTexts.end());

    struct Case {
        const char* behaviour;
        int stopAtCall; // later than the first shows the loop asks again and again
        std::function<void()> computation;
    };
    const Case cases[] = {
        {"the types model on 2^53 isolates", 3,
         [&] {
             SimulateCurve(huge, std::vector<std::uint64_t>{MaxIsolates}, {DrawModel::Types, 1, 0});
         }},
        {"the classical model", 2,
         [&] {
             SimulateCurve(many, std::vector<std::uint64_t>{manyIsolates}, {DrawModel::Isolates, 5, 0});
         }},
        {"the conditional variance at one point", 2,
         [&] {
             ExactCurve(many, std::vector<std::uint64_t>{manyIsolates / 2}, {Variance::Conditional, 0, 0});
         }},
        {"the conditional variance taken pair by pair", 5,
         [&] {
             ExactCurve(spread, std::vector<std::uint64_t>{1000}, {Variance::Conditional, 0, 0});
         }},
        {"the bootstrap of the extrapolation", 2,
         [&] {
             ExactCurve(rare, std::vector<std::uint64_t>{40000}, {Variance::Unconditional, 1000, 0});
         }},
        {"the Hill numbers' bootstrap", 3,
         [&] {
             HillCurve(many, std::vector<std::uint64_t>{1000, manyIsolates * 2},
                       {{1, 2}, Variance::Unconditional, 500, 0});
         }},
        {"the Hill numbers' bootstrap at a coverage", 3,
         [&] {
             HillAtCoverage(many, std::vector<double>{0.5}, {{0, 1}, Variance::Unconditional, 500, 0});
         }},
        {"the order-1 curve point by point", 4,
         [&] {
             HillCurve(many, std::vector<std::uint64_t>{10, 20, 30, 40, 50, 60}, {{1}, Variance::Unconditional, 0, 0});
         }},
        {"the incidence Hill numbers' bootstrap", 3,
         [&] {
             IncidenceHillCurve(manyTypes, std::vector<std::uint64_t>{20, 80},
                                {{1, 2}, Variance::Unconditional, 60, 0});
         }},
        {"the incidence Hill numbers' bootstrap at a coverage", 3,
         [&] {
             IncidenceHillAtCoverage(manyTypes, std::vector<double>{0.5}, {{0, 1}, Variance::Unconditional, 60, 0});
         }},
        {"the units model", 3,
         [&] {
             SimulateUnits(units, 4, std::vector<std::uint64_t>{200000}, {2000, 0});
         }},
        {"the estimators", 1, [&] { EstimateRichness(Ascending(200000)); }},
        {"the list reading", 1, [&] { ReadAbundanceList(lines); }},
    };
    for (const Case& c : cases) {
        StopAtCall(c.stopAtCall);
        EXPECT_THROW(c.computation(), StopRequested) << c.behaviour;
        EXPECT_EQ(callsSoFar.load(), c.stopAtCall) << c.behaviour;
    }
}

TEST_F(StopRequest, LeavesAComputationAloneWhileNoneIsMade)
{
    StopAtCall(1 << 30);
    const std::vector<std::uint64_t> rows = [] {
        std::vector<std::uint64_t> ms;
        for (const CurveRow& row :
             SimulateCurve(Ascending(300), std::vector<std::uint64_t>{45150}, {DrawModel::Types, 3, 7}))
            ms.push_back(row.M);
        return ms;
    }();
    EXPECT_EQ(rows, std::vector<std::uint64_t>{45150});
    EXPECT_GT(callsSoFar.load(), 0);
}

// The steps each report names, in order, for a progress line.
std::vector<std::uint32_t> reportedSteps;

void KeepStep(std::uint32_t steps) noexcept
{
    reportedSteps.push_back(steps);
}

// The outer loops of the long incidence computations report each step with
// the loop's length: the repetitions, the random orders, the bootstrap samples.
TEST(StepReport, TheOuterLoopsReportEachStepWithTheirLength)
{
    const std::vector<std::uint32_t> first{0, 1};
    const std::vector<std::uint32_t> second{1, 2};
    const std::vector<UnitTypes> units{first, second, first};
    const IncidenceData data{3, {2, 2, 1}};
    const struct {
        const char* behaviour;
        std::function<void()> computation;
        std::vector<std::uint32_t> steps;
    } cases[] = {
        {"the units model's repetitions",
         [&] {
             SimulateUnits(units, 3, std::vector<std::uint64_t>{1, 3}, {3, 0});
         },
         {3, 3, 3}},
        {"the estimators' random orders of the units",
         [&] {
             AccumulateEstimators(units, 3, std::vector<std::uint64_t>{2}, {2, 0});
         },
         {2, 2}},
        {"the incidence Hill numbers' bootstrap",
         [&] {
             IncidenceHillCurve(data, std::vector<std::uint64_t>{2, 5}, {{1}, Variance::Unconditional, 2, 0});
         },
         {2, 2}},
    };
    InstallStepReport(KeepStep);
    for (const auto& c : cases) {
        reportedSteps.clear();
        c.computation();
        EXPECT_EQ(reportedSteps, c.steps) << c.behaviour;
    }
    InstallStepReport(nullptr);
    reportedSteps.clear();
    SimulateUnits(units, 3, std::vector<std::uint64_t>{3}, {3, 0});
    EXPECT_TRUE(reportedSteps.empty()) << "nothing is reported once the report is taken away";
}

} // namespace
} // namespace moskelt::analysis
