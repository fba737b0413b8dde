// The calculation's results: the worked lists, the sums shown while it runs,
// the rounded means, and how the repetitions text is read.
#include "engine/calc_curve.h"
#include "tests/engine/test_host.h"
#include "tests/shared/worked_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace moskelt::engine {
namespace {

using test::Calculation;
using test::NumberedLines;
using test::TestHost;

using test::WorkedRow;

class WorkedResult : public testing::TestWithParam<WorkedRow> {};

TEST_P(WorkedResult, GivesTheResultLines)
{
    const WorkedRow& row = GetParam();
    TestHost host(row.Input);
    Calculation calculation;
    calculation.Run(host, row.Repetitions, row.Seed);
    EXPECT_EQ(host.Results, row.ResultLines());
}

INSTANTIATE_TEST_SUITE_P(Lists, WorkedResult, testing::ValuesIn(test::WorkedRows()),
                         [](const auto& info) { return info.param.Name; });

// While the repetitions run the list shows sums, not means: the second
// repetition's lines are what the averaging clear takes away.
TEST(CalcCurve, SecondRepetitionShowsTheSums)
{
    TestHost host({"1,3", "2,2", "3,1"});
    Calculation calculation;
    calculation.Run(host, "2", "0");
    ASSERT_EQ(host.ClearedResults.size(), 3u); // two repetitions, then the averaging
    EXPECT_EQ(host.ClearedResults[1], NumberedLines({1, 1, 1, 2, 3, 3}));
    EXPECT_EQ(host.ClearedResults[2], NumberedLines({2, 3, 3, 4, 5, 6}));
}

TEST(CalcCurve, FirstRepetitionTakesSevenGeneratorSteps)
{
    // NextBelow(4) gives 0, 0, 3 (void: the empty entry), 0, 1, 2, 1 here.
    TestHost host({"1,3", "2,2", "3,1"});
    Calculation calculation;
    std::vector<std::uint32_t> seedsAtEvents;
    host.OnPendingEvents = [&](TestHost&) { seedsAtEvents.push_back(calculation.Generator.Seed); };
    calculation.Run(host, "2", "0");

    SeededGenerator reference;
    for (int i = 0; i < 7; ++i)
        reference.NextBelow(4);
    EXPECT_EQ(seedsAtEvents, (std::vector<std::uint32_t>{0u, reference.Seed}));
}

// The mean of R sums is rounded to the nearest integer, halves up.
TEST(CalcCurve, MeansRoundTheSumsHalvesUp)
{
    for (const int repetitions : {2, 3, 4, 10}) {
        TestHost host({"1,12", "2,15", "3,2", "4,26"});
        Calculation calculation;
        calculation.Run(host, std::to_string(repetitions), "4711");
        const std::vector<std::string>& sums = host.ClearedResults.back();
        ASSERT_EQ(sums.size(), host.Results.size());
        for (std::size_t k = 0; k < sums.size(); ++k) {
            const double sum = std::stod(sums[k].substr(sums[k].find(';') + 1));
            const auto mean = static_cast<int>(std::floor(sum / repetitions + 0.5));
            EXPECT_EQ(host.Results[k], std::to_string(k + 1) + ";" + std::to_string(mean))
                << repetitions << " repetitions, sum " << sum;
        }
    }
}

struct RepetitionsCase {
    std::string Name;

    friend void PrintTo(const RepetitionsCase& c, std::ostream* os) { *os << c.Name; }
    std::string Text;
    std::size_t Repetitions; // how many times the list is read and drawn
};

class RepetitionsText : public testing::TestWithParam<RepetitionsCase> {};

// The repetitions keep the low 16 bits of the number.
TEST_P(RepetitionsText, KeepsItsLow16Bits)
{
    const RepetitionsCase& c = GetParam();
    TestHost host({"1,1"});
    Calculation calculation;
    std::size_t events = 0;
    host.OnPendingEvents = [&](TestHost&) { ++events; };
    calculation.Run(host, c.Text, "0");
    EXPECT_EQ(events, c.Repetitions);
    if (c.Repetitions > 0) {
        EXPECT_EQ(host.Results, std::vector<std::string>{"1;1"});
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, RepetitionsText,
                         testing::Values(RepetitionsCase{"Plain", "3", 3},
                                         RepetitionsCase{"JustAbove16Bits", "65537", 1},
                                         RepetitionsCase{"ExactlyTwoTo16", "65536", 0},
                                         RepetitionsCase{"HexJustAbove16Bits", "$10002", 2},
                                         RepetitionsCase{"MinusOneIsAll16Bits", "-1", 65535}),
                         [](const auto& info) { return info.param.Name; });

TEST(CalcCurve, RepetitionsAbove16BitsGiveTheExactCounts)
{
    TestHost host({"1,3", "2,2", "3,1"});
    Calculation calculation;
    calculation.Run(host, "65537", "0");
    EXPECT_EQ(host.Results, NumberedLines({1, 1, 1, 2, 3, 3}));
    EXPECT_EQ(host.Calls, "CREA");
}

TEST(CalcCurve, ZeroRepetitionsLeaveTheResultListUntouched)
{
    TestHost host({"1,3", "2,2", "3,1"});
    host.Results = {"7;7"};
    Calculation calculation;
    calculation.Generator.Seed = 99;
    calculation.Tables.Sums = {5, 5, 5};
    calculation.Run(host, "0", "321");
    EXPECT_EQ(host.Results, std::vector<std::string>{"7;7"});
    EXPECT_EQ(host.Calls, "");
    EXPECT_EQ(calculation.Generator.Seed, 321u);             // the seed is still set
    EXPECT_EQ(calculation.Tables.Sums, (SumTable{0, 0, 0})); // and the sums zeroed
}

// An empty list has no isolates: each repetition makes one void draw and writes nothing.
TEST(CalcCurve, EmptyListMakesOneVoidDrawPerRepetition)
{
    for (const int repetitions : {1, 2, 5}) {
        TestHost host;
        Calculation calculation;
        calculation.Run(host, std::to_string(repetitions), "42");
        EXPECT_TRUE(host.Results.empty());
        SeededGenerator reference;
        reference.SetSeed(42);
        for (int i = 0; i < repetitions; ++i)
            reference.NextBelow(1);
        EXPECT_EQ(calculation.Generator.Seed, reference.Seed) << repetitions << " repetitions";
    }
}

// The same list, repetitions and seed always give the same lines, whatever ran before.
TEST(CalcCurve, SameInputsGiveSameLines)
{
    Calculation calculation;
    TestHost first({"1,12", "2,15", "3,2", "4,26"});
    calculation.Run(first, "3", "4711");
    TestHost other({"1,400", "2,3"});
    calculation.Run(other, "2", "5");
    TestHost again({"1,12", "2,15", "3,2", "4,26"});
    calculation.Run(again, "3", "4711");
    EXPECT_EQ(again.Results, first.Results);
}

} // namespace
} // namespace moskelt::engine
