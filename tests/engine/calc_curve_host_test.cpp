// How the calculation talks to its host: the order of its calls, what a
// failure leaves behind, and what the host may do while events are processed.
#include "engine/calc_curve.h"
#include "tests/engine/test_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace moskelt::engine {
namespace {

using test::Calculation;
using test::NumberedLines;
using test::TestHost;

const std::vector<std::string> ThreeTypes{"1,3", "2,2", "3,1"};

// Per repetition: clear, read, events, then the draws' lines; the averaging
// clears once more and writes the means.
TEST(HostCalls, EventsOncePerRepetitionAfterClearAndRead)
{
    struct Case {
        const char* Repetitions;
        std::string Calls;
    };
    for (const Case& c : {Case{"0", ""}, Case{"1", "CREA"}, Case{"3", "CREACREACREACA"}}) {
        TestHost host(ThreeTypes);
        Calculation calculation;
        calculation.Run(host, c.Repetitions, "0");
        EXPECT_EQ(host.Calls, c.Calls) << c.Repetitions << " repetitions";
    }
}

// At the events the result list was just cleared (a Save then writes an empty
// file) and no draw has been made yet.
TEST(HostCalls, EventsComeBeforeTheFirstDraw)
{
    TestHost host(ThreeTypes);
    host.Results = {"9;9"};
    Calculation calculation;
    std::vector<std::uint32_t> seedsAtEvents;
    host.OnPendingEvents = [&](TestHost& self) {
        EXPECT_TRUE(self.Results.empty());
        seedsAtEvents.push_back(calculation.Generator.Seed);
    };
    calculation.Run(host, "1", "555");
    EXPECT_EQ(seedsAtEvents, std::vector<std::uint32_t>{555u});
}

// A bad repetitions or seed text is found before anything changes.
TEST(FailureOrder, BadNumberTextsChangeNothing)
{
    struct Case {
        const char* Repetitions;
        const char* Seed;
    };
    for (const Case& c : {Case{"x", "0"}, Case{"2 ", "0"}, Case{"2", "seed"}}) {
        Calculation calculation;
        TestHost earlier(ThreeTypes);
        calculation.Run(earlier, "2", "7");
        const CurveTables before = calculation.Tables;
        calculation.Generator.Seed = 999;

        TestHost host({"1,5", "2,5"});
        host.Results = earlier.Results;
        EXPECT_THROW(calculation.Run(host, c.Repetitions, c.Seed), ConversionError);
        EXPECT_EQ(calculation.Generator.Seed, 999u);
        EXPECT_EQ(host.Results, earlier.Results);
        EXPECT_EQ(host.Calls, "");
        EXPECT_EQ(calculation.Tables.Sums, before.Sums);
        ASSERT_EQ(calculation.Tables.Types.size(), before.Types.size());
        for (std::size_t i = 0; i < before.Types.size(); ++i)
            EXPECT_EQ(calculation.Tables.Types[i].Remaining, before.Types[i].Remaining);
        EXPECT_FALSE(calculation.Tables.InUse);
    }
}

// A bad line is found in the first repetition: the generator is set, the sums
// zeroed, the result list cleared, and the lines before it were read.
TEST(FailureOrder, BadLineLeavesResultListEmpty)
{
    Calculation calculation;
    TestHost earlier(ThreeTypes);
    calculation.Run(earlier, "2", "7");

    TestHost host({"4,2", "5,3", "6,x", "7,1"});
    host.Results = earlier.Results;
    EXPECT_THROW(calculation.Run(host, "3", "55"), ConversionError);
    EXPECT_TRUE(host.Results.empty());
    EXPECT_EQ(host.Calls, "CR");
    EXPECT_EQ(calculation.Generator.Seed, 55u);
    for (const std::int64_t sum : calculation.Tables.Sums)
        EXPECT_EQ(sum, 0);
    ASSERT_GE(calculation.Tables.Types.size(), 2u);
    EXPECT_EQ(calculation.Tables.Types[0].TypeNo, 4);
    EXPECT_EQ(calculation.Tables.Types[0].Remaining, 2);
    EXPECT_EQ(calculation.Tables.Types[1].TypeNo, 5);
    EXPECT_EQ(calculation.Tables.Types[1].Remaining, 3);
    EXPECT_FALSE(calculation.Tables.InUse);
}

// After a read that failed in the middle of a list, an empty list still finds
// its empty entry empty: no lines, one void draw per repetition.
TEST(FailureOrder, EmptyListAfterAFailedReadGivesNothing)
{
    Calculation calculation;
    TestHost failing({"1,5", "2,5", "3,x"});
    EXPECT_THROW(calculation.Run(failing, "1", "0"), ConversionError);

    TestHost empty;
    calculation.Run(empty, "2", "3");
    EXPECT_TRUE(empty.Results.empty());
    SeededGenerator reference;
    reference.SetSeed(3);
    reference.NextBelow(1);
    reference.NextBelow(1);
    EXPECT_EQ(calculation.Generator.Seed, reference.Seed);
}

// A calculation started from inside the events is refused; the running one
// finishes with the result it would have had anyway.
TEST(ReEntry, IsRefusedAndLeavesTheRunningCalculationIntact)
{
    Calculation calculation;
    TestHost host({"1,12", "2,15", "3,2", "4,26"});
    int refusals = 0;
    host.OnPendingEvents = [&](TestHost&) {
        TestHost inner(ThreeTypes);
        try {
            calculation.Run(inner, "1", "0");
        } catch (const CalculationInProgress&) {
            ++refusals;
        }
        EXPECT_TRUE(inner.Calls.empty());
    };
    calculation.Run(host, "3", "4711");
    EXPECT_EQ(refusals, 3);

    TestHost plain({"1,12", "2,15", "3,2", "4,26"});
    Calculation reference;
    reference.Run(plain, "3", "4711");
    EXPECT_EQ(host.Results, plain.Results);
    EXPECT_FALSE(calculation.Tables.InUse); // the next calculation may run

    TestHost after(ThreeTypes);
    calculation.Run(after, "1", "0");
    EXPECT_EQ(after.Results, NumberedLines({1, 1, 1, 2, 3, 3}));
}

TEST(InputRevision, UnchangedRevisionGivesTheSameLinesAsRereading)
{
    TestHost rereading({"1,12", "2,15", "3,2", "4,26"});
    TestHost reusing({"1,12", "2,15", "3,2", "4,26"});
    reusing.Revision = 7;
    Calculation first;
    Calculation second;
    first.Run(rereading, "10", "0");
    second.Run(reusing, "10", "0");
    EXPECT_EQ(reusing.Results, rereading.Results);
    EXPECT_EQ(reusing.ClearedResults, rereading.ClearedResults);
    EXPECT_EQ(reusing.LinesRead, 5u); // four types and the line that ends the list, once
    EXPECT_EQ(rereading.LinesRead, 50u);
}

// The list typed while events are processed is what the next repetition reads.
TEST(InputRevision, EditDuringEventsIsReadByTheNextRepetition)
{
    for (const bool tellsRevision : {true, false}) {
        TestHost host(ThreeTypes);
        if (tellsRevision)
            host.Revision = 1;
        int events = 0;
        host.OnPendingEvents = [&](TestHost& self) {
            if (++events == 1) {
                self.Input = {"1,1", "2,1", "3,1", "4,1"};
                if (self.Revision)
                    ++*self.Revision;
            }
        };
        Calculation calculation;
        calculation.Run(host, "3", "0");
        // the first repetition's sums (1, 1, 1, 2) plus twice the four single isolates
        ASSERT_EQ(host.ClearedResults.size(), 4u);
        EXPECT_EQ(host.ClearedResults[3], NumberedLines({3, 5, 7, 10})) << "revision told: " << tellsRevision;
        EXPECT_EQ(host.Results.size(), 4u);
    }
}

// A Randomize during the events replaces the state the rest of the calculation draws from.
TEST(GeneratorChange, DuringEventsChangesTheRestOfTheCalculation)
{
    const std::vector<std::string> list{"1,12", "2,15", "3,2", "4,26"};
    TestHost host(list);
    Calculation calculation;
    int events = 0;
    host.OnPendingEvents = [&](TestHost&) {
        if (++events == 2)
            calculation.Generator.Seed = 9998;
    };
    calculation.Run(host, "2", "0");

    // Expected: the first repetition from 0, the second from 9998, then the mean.
    Calculation single;
    TestHost fromZero(list);
    single.Run(fromZero, "1", "0");
    TestHost from9998(list);
    single.Run(from9998, "1", "9998");
    ASSERT_EQ(fromZero.Results.size(), 55u);
    ASSERT_EQ(from9998.Results.size(), 55u);
    std::vector<int> means;
    for (std::size_t k = 0; k < 55; ++k) {
        const int a = std::stoi(fromZero.Results[k].substr(fromZero.Results[k].find(';') + 1));
        const int b = std::stoi(from9998.Results[k].substr(from9998.Results[k].find(';') + 1));
        means.push_back((a + b + 1) / 2);
    }
    EXPECT_EQ(host.Results, NumberedLines(means));
    EXPECT_NE(fromZero.Results, from9998.Results); // the change is visible at all
}

} // namespace
} // namespace moskelt::engine
