// The limits of a list: counts must fit 16 bits, and lists beyond the old
// fixed tables of 1000 entries work.
#include "engine/calc_curve.h"
#include "tests/engine/test_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace moskelt::engine {
namespace {

using test::Calculation;
using test::TestHost;

// Builds the lines "1,1" up to "types,1", one isolate per type, so the total equals the number of
// types; for example, 3 gives "1,1", "2,1" and "3,1".
std::vector<std::string> SingleIsolates(std::size_t types)
{
    std::vector<std::string> lines;
    lines.reserve(types);
    for (std::size_t i = 1; i <= types; ++i)
        lines.push_back(std::to_string(i) + ",1");
    return lines;
}

// 65535 single types put both the type count and the isolate total exactly at their 16-bit limits.
TEST(ListLimits, LargestListOfSingleIsolatesWorks)
{
    TestHost host(SingleIsolates(65535));
    Calculation calculation;
    calculation.Run(host, "1", "0");
    ASSERT_EQ(host.Results.size(), 65535u);
    EXPECT_EQ(host.Results.back(), "65535;65535");
    EXPECT_EQ(calculation.Tables.Types.size(), 65536u); // the types and the empty entry
}

// With one type, every draw meets that same type, so each line shows one type seen and the 65535th
// line reads 65535;1.
TEST(ListLimits, LargestFrequencyWorks)
{
    TestHost host({"1,65535"});
    Calculation calculation;
    calculation.Run(host, "1", "0");
    ASSERT_EQ(host.Results.size(), 65535u);
    EXPECT_EQ(host.Results.back(), "65535;1");
}

// Beyond the old limits of 1000 types and 1000 isolates, with averaging.
TEST(ListLimits, ListBeyondTheOldTablesWorks)
{
    // 2000 single types plus 3000 isolates of type 2001 make 5000 isolates over 2001 types; the
    // last line must count all 2001 types.
    std::vector<std::string> lines = SingleIsolates(2000);
    lines.push_back("2001,3000");
    TestHost host(lines);
    Calculation calculation;
    calculation.Run(host, "2", "0");
    ASSERT_EQ(host.Results.size(), 5000u);
    EXPECT_EQ(host.Results.front(), "1;1");
    EXPECT_EQ(host.Results.back(), "5000;2001");
    EXPECT_EQ(calculation.Tables.Sums.size(), 5001u); // grows with the isolates
}

struct RefusedCase {
    std::string Name;

    // PrintTo lets gtest print only the name when it shows a parameter.
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.Name; }
    std::vector<std::string> Input;
    std::string Message;
};

class ListRefused : public testing::TestWithParam<RefusedCase> {};

// A list that does not fit is refused while it is read, before any draw.
TEST_P(ListRefused, NamesTheLineAndTheLimit)
{
    const RefusedCase& c = GetParam();
    TestHost host(c.Input);
    // This preset line shows that the result list was cleared before the refusal.
    host.Results = {"1;1"};
    Calculation calculation;
    try {
        calculation.Run(host, "2", "77");
        ADD_FAILURE() << "list accepted";
    } catch (const ListLimitError& error) {
        EXPECT_EQ(std::string(error.what()), c.Message);
    }
    // "CR" means the list was cleared and read, but there were no events and nothing was appended,
    // because the refusal comes during the first read.
    EXPECT_EQ(host.Calls, "CR");
    EXPECT_TRUE(host.Results.empty());
    EXPECT_EQ(calculation.Generator.Seed, 77u);
    EXPECT_FALSE(calculation.Tables.InUse);
}

std::vector<std::string> TooManyTypes()
{
    std::vector<std::string> lines = SingleIsolates(65535);
    for (std::string& line : lines)
        line.back() = '0';
    lines.push_back("65536,0");
    return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ListRefused,
    testing::Values(
        RefusedCase{"FrequencyAbove16Bits", {"1,2", "2,70000"}, "Line 2: the frequency 70000 is outside 0 to 65535"},
        RefusedCase{"NegativeFrequency", {"1,-1"}, "Line 1: the frequency -1 is outside 0 to 65535"},
        RefusedCase{"FiveDigitsAbove16Bits", {"1,1", "2,99999"}, "Line 2: the frequency 99999 is outside 0 to 65535"},
        RefusedCase{"TotalAbove16Bits", {"1,65535", "2,0", "3,1"}, "Line 3: the isolates add up to more than 65535"},
        RefusedCase{"TotalAboveInManySmallSteps", std::vector<std::string>(2, "1,40000"),
                    "Line 2: the isolates add up to more than 65535"},
        RefusedCase{"MoreThan65535Types", TooManyTypes(), "Line 65536: a list holds at most 65535 types"}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace moskelt::engine
