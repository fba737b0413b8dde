// A list's counts and a table's cells are read by two grammars; where both
// take a text (spaces before an optional sign and decimal digits) they must
// give the same count, and refuse the same texts.
#include "analysis/count_text.h"
#include "tables/cell_count.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moskelt {
namespace {

std::optional<std::uint64_t> CellCount(const std::string& text)
{
    const tables::CountReading reading = tables::ReadCellCount(text);
    if (reading.Fault != tables::CountFault::None)
        return std::nullopt;
    return reading.Value;
}

// Every text of the shared spelling built from these parts: the digits
// include the edges of 64 bits and a run of zeros past them.
std::vector<std::string> SharedSpellings()
{
    const std::vector<std::string> spaces = {"", " ", "   "};
    const std::vector<std::string> signs = {"", "+", "-"};
    const std::vector<std::string> digits = {"0",
                                             "00",
                                             "7",
                                             "007",
                                             "12",
                                             "65535",
                                             "65536",
                                             "9007199254740991",
                                             "9007199254740992",
                                             "18446744073709551615",
                                             "18446744073709551616",
                                             "000000000000000000000018446744073709551615",
                                             "99999999999999999999",
                                             "123456789012345678901234567890"};
    std::vector<std::string> texts;
    for (const std::string& space : spaces)
        for (const std::string& sign : signs)
            for (const std::string& number : digits)
                texts.push_back(space + sign + number);
    return texts;
}

TEST(CountGrammars, AgreeOnTheSpellingBothRead)
{
    for (const std::string& text : SharedSpellings())
        EXPECT_EQ(analysis::ParseCountText(text), CellCount(text)) << "'" << text << "'";
}

// The test above would pass for two readers that refused everything.
TEST(CountGrammars, BothReadTheLargestCountAndRefusePastIt)
{
    EXPECT_EQ(CellCount(" +18446744073709551615"), std::uint64_t{18446744073709551615u});
    EXPECT_EQ(analysis::ParseCountText(" +18446744073709551615"), std::uint64_t{18446744073709551615u});
    EXPECT_EQ(CellCount("-0"), std::uint64_t{0});
    EXPECT_EQ(CellCount("18446744073709551616"), std::nullopt);
    EXPECT_EQ(CellCount("-7"), std::nullopt);
}

// Outside the shared spelling each grammar keeps its own: a table's "12.0" and
// "1e+05" are no count in a list, and a list's hexadecimal is none in a table.
TEST(CountGrammars, KeepTheirOwnSpellingsApart)
{
    EXPECT_EQ(CellCount("12.0"), std::uint64_t{12});
    EXPECT_EQ(CellCount("1e+05"), std::uint64_t{100000});
    EXPECT_EQ(analysis::ParseCountText("12.0"), std::nullopt);
    EXPECT_EQ(analysis::ParseCountText("1e+05"), std::nullopt);
    EXPECT_EQ(analysis::ParseCountText("$10"), std::uint64_t{16});
    EXPECT_EQ(CellCount("$10"), std::nullopt);
}

} // namespace
} // namespace moskelt
