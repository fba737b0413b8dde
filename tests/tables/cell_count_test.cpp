// Reading a cell as a count: the spellings tables use for whole numbers, and
// what is refused with which reason.
#include "tables/cell_count.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace moskelt::tables {
namespace {

// Value is expected to be 0 whenever Fault is not None, and PrintTo makes GoogleTest show the case
// name instead of the whole struct.
struct CountCase {
    const char* Name;
    std::string Text;
    CountFault Fault;
    std::uint64_t Value;

    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.Name; }
};

class CountCell : public testing::TestWithParam<CountCase> {};

// Fault and Value are both compared, so a refused cell must also leave Value at 0.
TEST_P(CountCell, GivesTheValueOrTheFault)
{
    const CountCase& c = GetParam();
    const CountReading reading = ReadCellCount(c.Text);
    EXPECT_EQ(reading.Fault, c.Fault);
    EXPECT_EQ(reading.Value, c.Value);
}

// Accepted spellings include spaces around, a plus sign, leading zeros, a zero fraction and
// exponents whose result is whole: "2.5E1" is 2.5 × 10 = 25 and "0.005e3" is 0.005 × 1000 = 5. A
// negative value is Negative even when also a fraction, as "-0.5" shows, while "-0" is 0.
// "18446744073709551615" is UINT64_MAX and one more is TooLarge; "0e999999999" stays 0 and
// "1e-9999999" is NotWhole rather than zero.
INSTANTIATE_TEST_SUITE_P(
    Spellings, CountCell,
    testing::Values(
        CountCase{"Digits", "12", CountFault::None, 12}, CountCase{"Zero", "0", CountFault::None, 0},
        CountCase{"LeadingZeros", "007", CountFault::None, 7}, CountCase{"SpacesAround", "  42 ", CountFault::None, 42},
        CountCase{"PlusSign", "+3", CountFault::None, 3},
        CountCase{"ZeroFractionAsBiomWritesIt", "12.0", CountFault::None, 12},
        CountCase{"PointWithoutFraction", "12.", CountFault::None, 12},
        CountCase{"ExponentAsRWritesIt", "1e+05", CountFault::None, 100000},
        CountCase{"FractionMovedWhole", "2.5E1", CountFault::None, 25},
        CountCase{"SmallFractionMovedWhole", "0.005e3", CountFault::None, 5},
        CountCase{"NegativeZero", "-0", CountFault::None, 0},
        CountCase{"ZeroWithHugeExponent", "0e999999999", CountFault::None, 0},
        CountCase{"LargestCount", "18446744073709551615", CountFault::None, UINT64_MAX},
        CountCase{"LargestCountInExponentForm", "1.8446744073709551615e19", CountFault::None, UINT64_MAX},
        CountCase{"OnePastTheLargest", "18446744073709551616", CountFault::TooLarge, 0},
        CountCase{"TwentyOneDigits", "100000000000000000000", CountFault::TooLarge, 0},
        CountCase{"HugeExponent", "1e9999999", CountFault::TooLarge, 0}, CountCase{"Empty", "", CountFault::Empty, 0},
        CountCase{"OnlySpaces", "   ", CountFault::Empty, 0}, CountCase{"Word", "NA", CountFault::NotANumber, 0},
        CountCase{"LonePoint", ".", CountFault::NotANumber, 0},
        CountCase{"ExponentWithoutDigits", "1e", CountFault::NotANumber, 0},
        CountCase{"Hexadecimal", "0x10", CountFault::NotANumber, 0},
        CountCase{"TwoNumbers", "1 2", CountFault::NotANumber, 0}, CountCase{"Negative", "-3", CountFault::Negative, 0},
        CountCase{"NegativeFraction", "-0.5", CountFault::Negative, 0},
        CountCase{"Fraction", "2.5", CountFault::NotWhole, 0},
        CountCase{"FractionBelowOne", ".5", CountFault::NotWhole, 0},
        CountCase{"NegativeExponent", "5e-1", CountFault::NotWhole, 0},
        CountCase{"TinyExponent", "1e-9999999", CountFault::NotWhole, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each message quotes the cell in single quotes, except Empty, which has nothing to quote; a cell
// of 100 nines is cut to its first 60 followed by "..." inside the quotes, and the TooLarge
// message also gives the largest count.
TEST(CountCell, FaultTextQuotesTheCellAndSaysWhy)
{
    EXPECT_EQ(CountFaultText("x", CountFault::NotANumber), "'x' is not a count");
    EXPECT_EQ(CountFaultText("-3", CountFault::Negative), "'-3' is negative; counts start at 0");
    EXPECT_EQ(CountFaultText("2.5", CountFault::NotWhole), "'2.5' is not a whole number");
    EXPECT_EQ(CountFaultText("", CountFault::Empty), "an empty cell is not a count");
    EXPECT_EQ(CountFaultText(std::string(100, '9'), CountFault::TooLarge),
              "'" + std::string(60, '9') + "...' is larger than the largest count, 18446744073709551615");
}

} // namespace
} // namespace moskelt::tables
