// Reading the list of types: where it ends, which lines are accepted, and the
// character cuts of the frequency and of a long line.
#include "engine/calc_curve.h"
#include "tests/engine/test_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace moskelt::engine {
namespace {

using test::Calculation;
using test::NumberedLines;
using test::TestHost;

const std::string Umlaut = "\xC3\xA4"; // a two-byte character

std::string ConversionMessage(const std::string& text)
{
    return "'" + text + "' ist kein g\xC3\xBCltiger Integerwert";
}

struct ListEndCase {
    std::string Name;

    friend void PrintTo(const ListEndCase& c, std::ostream* os) { *os << c.Name; }
    std::vector<std::string> Input;
    std::size_t Types; // the list holds this many types of one isolate each
};

class ListEnd : public testing::TestWithParam<ListEndCase> {};

TEST_P(ListEnd, EndsAtTheFirstLineNotAboveASpace)
{
    const ListEndCase& c = GetParam();
    TestHost host(c.Input);
    Calculation calculation;
    calculation.Run(host, "1", "0");
    ASSERT_EQ(host.Results.size(), c.Types);
    if (c.Types > 0) {
        EXPECT_EQ(host.Results.back(), std::to_string(c.Types) + ";" + std::to_string(c.Types));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, ListEnd,
                         testing::Values(ListEndCase{"EmptyFirstLine", {"", "1,1"}, 0},
                                         ListEndCase{"PastTheLastLine", {"1,1", "2,1"}, 2},
                                         ListEndCase{"EmptyLine", {"1,1", "", "2,1"}, 1},
                                         ListEndCase{"SingleSpace", {"1,1", " ", "2,1"}, 1},
                                         ListEndCase{"TabFirst", {"1,1", "\t2,1"}, 1},
                                         ListEndCase{"ControlCharacterFirst",
                                                     {"1,1", "\x1F"
                                                             "2,1"},
                                                     1},
                                         ListEndCase{"SpaceThenTextContinues", {"1,1", " 2,1", "3,1"}, 3},
                                         ListEndCase{"TwoSpacesContinue", {"1,1", "  2,1"}, 2},
                                         ListEndCase{"LinesAfterTheEndAreIgnored", {"1,1", "", "no number"}, 1}),
                         [](const auto& info) { return info.param.Name; });

// A line whose first byte is 128 or above (any non-ASCII character) continues
// the list, and a DEL too: the read then fails on it, which shows it was read.
TEST(ListEnd, HighAndDelFirstBytesContinue)
{
    for (const std::string& type : {Umlaut, std::string("\x7F"), std::string("\xFF")}) {
        TestHost host({"1,1", type + ",1"});
        Calculation calculation;
        try {
            calculation.Run(host, "1", "0");
            ADD_FAILURE() << "line accepted";
        } catch (const ConversionError& error) {
            EXPECT_EQ(std::string(error.what()), ConversionMessage(type));
        }
    }
}

struct LineCase {
    std::string Name;

    friend void PrintTo(const LineCase& c, std::ostream* os) { *os << c.Name; }
    std::string Line;
    std::size_t Isolates;
};

class AcceptedLine : public testing::TestWithParam<LineCase> {};

TEST_P(AcceptedLine, GivesTheIsolates)
{
    TestHost host({GetParam().Line, "99,1"}); // a second type, so a frequency of 0 still shows lines
    Calculation calculation;
    calculation.Run(host, "1", "0");
    EXPECT_EQ(host.Results.size(), GetParam().Isolates + 1);
}

INSTANTIATE_TEST_SUITE_P(Lines, AcceptedLine,
                         testing::Values(LineCase{"Plain", "3,12", 12}, LineCase{"SpaceAfterComma", "3, 12", 12},
                                         LineCase{"SpaceBeforeType", " 3,12", 12},
                                         LineCase{"HexFrequency", "3,$1A", 26},
                                         LineCase{"NegativeTypeNumber", "-3,2", 2}, LineCase{"ZeroFrequency", "3,0", 0},
                                         LineCase{"OnlyFiveCharactersAfterTheComma", "3,123456", 12345},
                                         LineCase{"LeadingZerosUseUpTheFive", "3,0000007", 0}),
                         [](const auto& info) { return info.param.Name; });

struct RejectedLineCase {
    std::string Name;

    friend void PrintTo(const RejectedLineCase& c, std::ostream* os) { *os << c.Name; }
    std::string Line;
    std::string RejectedText; // what the message quotes
};

class RejectedLine : public testing::TestWithParam<RejectedLineCase> {};

TEST_P(RejectedLine, QuotesTheTextAsTyped)
{
    TestHost host({"1,1", GetParam().Line});
    Calculation calculation;
    try {
        calculation.Run(host, "1", "0");
        ADD_FAILURE() << "line accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), ConversionMessage(GetParam().RejectedText));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RejectedLine,
    testing::Values(RejectedLineCase{"NoComma", "312", ""}, RejectedLineCase{"NothingAfterTheComma", "3,", ""},
                    RejectedLineCase{"TrailingSpace", "3,12 ", "12 "},
                    RejectedLineCase{"SpaceBeforeComma", "3 ,12", "3 "},
                    RejectedLineCase{"SecondComma", "3,12,5", "12,5"}, RejectedLineCase{"NoTypeNumber", ",12", ""},
                    RejectedLineCase{"WordAsType", "Typ" + Umlaut + ",12", "Typ" + Umlaut},
                    RejectedLineCase{"TabInsideTheLine", "3,\t12", "\t12"},
                    // the fifth character is a whole two-byte character, never half of one
                    RejectedLineCase{"FiveCharactersEndInAnUmlaut", "3,1234" + Umlaut + "5", "1234" + Umlaut},
                    RejectedLineCase{"FiveUmlauts", "3," + Umlaut + Umlaut + Umlaut + Umlaut + Umlaut + Umlaut,
                                     Umlaut + Umlaut + Umlaut + Umlaut + Umlaut},
                    RejectedLineCase{"ThreeByteCharacters",
                                     "3,\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                                     "1x",
                                     "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC"
                                     "1"}),
    [](const auto& info) { return info.param.Name; });

// The initial contents of the input box, "1," to "10,", fail at the first line.
TEST(RejectedLine, InitialListFailsOnTheEmptyFrequency)
{
    std::vector<std::string> input;
    for (int i = 1; i <= 10; ++i)
        input.push_back(std::to_string(i) + ",");
    TestHost host(input);
    Calculation calculation;
    try {
        calculation.Run(host, "1", "0");
        ADD_FAILURE() << "list accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), ConversionMessage(""));
    }
    EXPECT_EQ(host.LinesRead, 1u);
}

// A line is read with at most 4096 characters: what lies beyond is not there.
TEST(LongLine, IsCutAfter4096Characters)
{
    const std::string spaces(4093, ' ');
    TestHost host({spaces + "1,12"}); // 4097 characters: the "2" is cut off
    Calculation calculation;
    calculation.Run(host, "1", "0");
    EXPECT_EQ(host.Results.size(), 1u);

    TestHost exact({spaces + "1,1"}); // 4096 characters are read in full
    calculation.Run(exact, "1", "0");
    EXPECT_EQ(exact.Results, NumberedLines({1}));
}

// Characters, not bytes, are counted, and the cut never splits one.
TEST(LongLine, CutKeepsWholeCharacters)
{
    // 4097 characters, 4099 bytes: the cut keeps the first umlaut whole.
    TestHost host({std::string(4092, ' ') + "1,1" + Umlaut + Umlaut});
    Calculation calculation;
    try {
        calculation.Run(host, "1", "0");
        ADD_FAILURE() << "line accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), ConversionMessage("1" + Umlaut));
    }

    // 4096 characters in 8192 bytes: the comma at the end is still read.
    std::string wide;
    for (int i = 0; i < 4094; ++i)
        wide += Umlaut;
    TestHost multiByte({wide + ",1"});
    try {
        calculation.Run(multiByte, "1", "0");
        ADD_FAILURE() << "line accepted";
    } catch (const ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), ConversionMessage(wide));
    }
}

} // namespace
} // namespace moskelt::engine
