// The text-to-integer conversion: what it accepts, what it rejects, and the message.
#include "engine/parse_int_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace moskelt::engine {
namespace {

struct AcceptedCase {
    std::string Name;

    friend void PrintTo(const AcceptedCase& c, std::ostream* os) { *os << c.Name; }
    std::string Text;
    std::int32_t Value;
};

class ParseIntTextAccepts : public testing::TestWithParam<AcceptedCase> {};

TEST_P(ParseIntTextAccepts, GivesTheValue)
{
    EXPECT_EQ(ParseIntText(GetParam().Text), GetParam().Value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTextAccepts,
    testing::Values(AcceptedCase{"PlainDecimal", "12", 12}, AcceptedCase{"Zero", "0", 0},
                    AcceptedCase{"DecimalLeadingZeros", "007", 7}, AcceptedCase{"LeadingSpacesAreSkipped", "   42", 42},
                    AcceptedCase{"PlusSign", "+5", 5}, AcceptedCase{"MinusSign", "-5", -5},
                    AcceptedCase{"SpacesThenSign", "  -17", -17}, AcceptedCase{"MinusZero", "-0", 0},
                    AcceptedCase{"LargestInt", "2147483647", 2147483647},
                    AcceptedCase{"SmallestInt", "-2147483648", INT32_MIN}, AcceptedCase{"DollarHex", "$1A", 26},
                    AcceptedCase{"LowerXHex", "x1a", 26}, AcceptedCase{"UpperXHex", "X1A", 26},
                    AcceptedCase{"ZeroXHex", "0x1A", 26}, AcceptedCase{"ZeroUpperXHex", "0XfF", 255},
                    AcceptedCase{"SpacesThenHex", " $10", 16},
                    AcceptedCase{"HexLeadingZerosBeyondEightDigits", "$00000000001", 1},
                    AcceptedCase{"HexHighBitIsNegative", "$80000000", INT32_MIN},
                    AcceptedCase{"HexAllBitsIsMinusOne", "$FFFFFFFF", -1},
                    AcceptedCase{"HexLargestPositive", "0x7FFFFFFF", 2147483647}),
    [](const auto& info) { return info.param.Name; });

struct RejectedCase {
    std::string Name;

    friend void PrintTo(const RejectedCase& c, std::ostream* os) { *os << c.Name; }
    std::string Text;
};

class ParseIntTextRejects : public testing::TestWithParam<RejectedCase> {};

// The message quotes the whole text given, spaces, control and non-ASCII
// characters as typed; what() ends at a NUL, the whole message does not.
TEST_P(ParseIntTextRejects, WithTheConversionMessage)
{
    const std::string& text = GetParam().Text;
    const std::string expected = "'" + text + "' ist kein g\xC3\xBCltiger Integerwert";
    try {
        const std::int32_t value = ParseIntText(text);
        ADD_FAILURE() << "accepted as " << value;
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.Message(), expected);
        EXPECT_STREQ(error.what(), expected.c_str());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseIntTextRejects,
    testing::Values(RejectedCase{"Empty", ""}, RejectedCase{"SpacesOnly", "   "}, RejectedCase{"TrailingSpace", "12 "},
                    RejectedCase{"TabIsNotSkipped", "\t12"}, RejectedCase{"SignOnly", "-"},
                    RejectedCase{"SpaceAfterSign", "- 5"}, RejectedCase{"TwoSigns", "+-5"},
                    RejectedCase{"PrefixOnly", "$"}, RejectedCase{"ZeroXOnly", "0x"},
                    RejectedCase{"SignBeforeHex", "-$1A"}, RejectedCase{"PlusBeforeHex", "+0x1A"},
                    RejectedCase{"NotAHexDigit", "$1G"}, RejectedCase{"HexDigitsWithoutPrefix", "1A"},
                    RejectedCase{"Comma", "12,5"}, RejectedCase{"DecimalPoint", "1.5"},
                    RejectedCase{"AboveLargestInt", "2147483648"}, RejectedCase{"BelowSmallestInt", "-2147483649"},
                    RejectedCase{"HugeDecimal", "99999999999999999999999"},
                    RejectedCase{"HexBeyond32Bits", "$100000000"}, RejectedCase{"Letters", "abc"},
                    RejectedCase{"UmlautAsTyped", "z\xC3\xA4hlen"}, RejectedCase{"FullWidthDigit", "\xEF\xBC\x91"},
                    RejectedCase{"NulInside", std::string("2\0x", 3)}, RejectedCase{"CarriageReturnInside", "2\r3"}),
    [](const auto& info) { return info.param.Name; });

} // namespace
} // namespace moskelt::engine
