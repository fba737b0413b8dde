// The typed list with 64-bit counts: where it ends, which lines it takes,
// and the message for each line it refuses.
#include "analysis/count_text.h"
#include "analysis/list_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace moskelt::analysis {
namespace {

// Takes the lines by value so a Case's vector can be passed as it stands; the views point into
// literals or into longLine, and both outlive the call.
std::vector<std::uint64_t> Read(std::vector<std::string_view> lines)
{
    return ReadAbundanceList(lines);
}

TEST(ReadAbundanceList, TakesTheLinesTheWindowTakesWithoutItsLimits)
{
    struct Case {
        const char* behaviour;
        std::vector<std::string_view> lines;
        std::vector<std::uint64_t> counts;
    };
    // Worked case: "1," plus 4092 spaces plus "4242" is 4098 characters, and reading only the
    // first 4096 leaves "1," + 4092 spaces + "42". The spaces after the comma are skipped, so the
    // count is 42 rather than 4242.
    const std::string longLine = "1," + std::string(4092, ' ') + "4242"; // 4098 characters
    // Each ending case has a line after the end ("2,x" or a tab-led line) that would be refused if
    // it were read. So the expected counts hold only if reading stops at the blank, single-space
    // or tab line.
    const Case cases[] = {
        {"no lines", {}, {}},
        {"counts past 16 bits", {"1,70000", "2,3"}, {70000, 3}},
        {"counts past 32 bits", {"7,5000000000"}, {5000000000}},
        {"more than five characters after the comma", {"3,123456"}, {123456}},
        {"zeros kept in list order", {"1,0", "2,4", "3,0"}, {0, 4, 0}},
        {"hexadecimal counts and leading spaces", {"1,$1A", "2, 0x10", " 3,x2"}, {26, 16, 2}},
        {"the list ends at an empty line", {"1,1", "", "2,x"}, {1}},
        {"the list ends at a single space", {"1,1", " ", "2,x"}, {1}},
        {"the list ends at a tab", {"1,1", "\t2,1"}, {1}},
        {"a line is read with at most 4096 characters", {std::string_view(longLine)}, {42}},
    };
    for (const Case& c : cases) {
        // Comparing whole vectors checks both the counts and their order, including zeros; the
        // behaviour string names the case that failed.
        EXPECT_EQ(Read(c.lines), c.counts) << c.behaviour;
    }
}

TEST(ReadAbundanceList, NamesTheLineAndWhatIsWrong)
{
    struct Case {
        const char* behaviour;
        std::vector<std::string_view> lines;
        std::string message;
    };
    const Case cases[] = {
        {"no comma", {"1,2", "7"}, "Line 2: no comma between the type and its isolates"},
        {"a type that is no number", {"x,2"}, "Line 1: the type 'x' is not a whole number"},
        {"a space before the comma", {"1,1", "2,1", "3 ,12"}, "Line 3: the type '3 ' is not a whole number"},
        {"nothing after the comma",
         {"1,"},
         "Line 1: the isolates '' are not a whole number from 0 to 9007199254740991"},
        {"a trailing space", {"1,12 "}, "Line 1: the isolates '12 ' are not a whole number from 0 to 9007199254740991"},
        {"a second comma", {"3,12,5"}, "Line 1: the isolates '12,5' are not a whole number from 0 to 9007199254740991"},
        {"a negative count", {"1,-3"}, "Line 1: the isolates '-3' are not a whole number from 0 to 9007199254740991"},
        {"one count past the limit",
         {"1,9007199254740992"},
         "Line 1: the isolates '9007199254740992' are not a whole number from 0 to 9007199254740991"},
        {"counts adding up past the limit",
         {"1,9007199254740991", "2,0", "3,1"},
         "Line 3: the isolates add up to more than 9007199254740991"},
    };
    for (const Case& c : cases) {
        // Returning normally is recorded as a failure. An exception other than ListError leaves
        // the loop and fails the test.
        try {
            Read(c.lines);
            ADD_FAILURE() << c.behaviour << ": accepted";
        } catch (const ListError& error) {
            EXPECT_EQ(error.what(), c.message) << c.behaviour;
        }
    }
}

TEST(ParseCountText, ReadsSixtyFourBits)
{
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> value;
    };
    // Leading spaces, an optional '+', "-0" and the prefixes 0x, $ and X are accepted, up to 2^64
    // − 1. Tabs, trailing spaces, a prefix or sign with no digits, "-0x5", exponents and anything
    // that overflows 64 bits give nullopt.
    const Case cases[] = {
        {"0", 0},
        {"007", 7},
        {"+5", 5},
        {"-0", 0},
        {"   12", 12},
        {"18446744073709551615", 18446744073709551615u},
        {"0xFFFFFFFFFFFFFFFF", 18446744073709551615u},
        {"$ff", 255},
        {"X0", 0},
        {"18446744073709551616", std::nullopt},
        {"0x10000000000000000", std::nullopt},
        {"-1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"+", std::nullopt},
        {"0x", std::nullopt},
        {"-0x5", std::nullopt},
        {"\t5", std::nullopt},
        {"5 ", std::nullopt},
        {"1e3", std::nullopt},
    };
    // The text is quoted so that leading and trailing spaces show in the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(ParseCountText(c.text), c.value) << "'" << c.text << "'";
}

} // namespace
} // namespace moskelt::analysis
