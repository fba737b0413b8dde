// A stop request ends the bootstraps of the estimators and the profiles and
// the accumulation over random orders of the units, within their loops.
#include "analysis/estimator_accumulation.h"
#include "analysis/estimator_bootstrap.h"
#include "analysis/profile_rows.h"
#include "analysis/stop_request.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace moskelt::analysis {
namespace {

// Shared between the installed check and the test, and reset before each case. It is atomic so
// that each increment and read is a single operation.
std::atomic<int> callsSoFar{0};
constexpr int StopAtCall = 7; // later than the first: the loop asks again and again

bool CountingCheck() noexcept
{
    // Returns false for calls 1 to 6 and true from the 7th on.
    return ++callsSoFar >= StopAtCall;
}

// Each computation asks for 1u << 30 repetitions, so it could only finish in time by being
// stopped.
TEST(SampleStatsStop, EndsTheLongLoops)
{
    const std::vector<std::uint64_t> counts = {1, 1, 1, 2, 2, 3, 5, 8, 40};
    const IncidenceData incidence{6, {1, 1, 1, 2, 2, 3, 6}};
    // 300 units, each holding types 0, 1 and 2.
    const std::vector<std::vector<std::uint32_t>> lists(300, std::vector<std::uint32_t>{0, 1, 2});
    const std::vector<UnitTypes> units(lists.begin(), lists.end());
    const std::vector<std::uint64_t> points = {1, 300};
    struct Case {
        const char* Behaviour;
        std::function<void()> Computation;
    };
    const Case cases[] = {
        {"the estimators' bootstrap",
         [&] {
             EstimateRichnessWithBootstrap(counts, {1u << 30, 0}, 1.0);
         }},
        {"the incidence estimators' bootstrap",
         [&] {
             EstimateIncidenceRichnessWithBootstrap(incidence, {1u << 30, 0}, 1.0);
         }},
        {"the profile's bootstrap",
         [&] {
             DiversityProfileRows(counts, {{0.5}, 1u << 30, 0}, 1.0);
         }},
        {"the incidence profile's bootstrap",
         [&] {
             IncidenceDiversityProfileRows(incidence, {{0.5}, 1u << 30, 0}, 1.0);
         }},
        {"the random orders",
         [&] {
             AccumulateEstimators(units, 3, points, {1u << 30, 0});
         }},
    };
    InstallStopCheck(&CountingCheck);
    for (const Case& c : cases) {
        callsSoFar = 0;
        EXPECT_THROW(c.Computation(), StopRequested) << c.Behaviour;
        // Exactly StopAtCall checks show that the computation threw at the first true answer and
        // asked no more.
        EXPECT_EQ(callsSoFar.load(), StopAtCall) << c.Behaviour;
    }
    // Removes the hook so later tests run without a stop check.
    InstallStopCheck(nullptr);
}

} // namespace
} // namespace moskelt::analysis
