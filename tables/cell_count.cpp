// Reads a cell as a whole count, exactly: no floating point on the way, so
// "18446744073709551615" and "1.8446744073709551615e19" both give 2^64 - 1.
#include "tables/cell_count.h"

#include "tables/table_faults.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

namespace moskelt::tables {
namespace {

bool IsDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

std::string_view TrimSpaces(std::string_view text) noexcept
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

std::string_view TakeDigits(std::string_view& text) noexcept
{
    std::size_t length = 0;
    while (length < text.size() && IsDigit(text[length]))
        ++length;
    const std::string_view digits = text.substr(0, length);
    text.remove_prefix(length);
    return digits;
}

bool AllZeros(std::string_view digits) noexcept
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

} // namespace

CountReading ReadCellCount(std::string_view text) noexcept
{
    // Plain digits are nearly every cell of a table; 19 of them always fit.
    if (!text.empty() && text.size() <= 19 && std::all_of(text.begin(), text.end(), IsDigit)) {
        std::uint64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return {value, CountFault::None};
    }
    std::string_view rest = TrimSpaces(text);
    if (rest.empty())
        return {0, CountFault::Empty};
    const bool minus = rest.front() == '-';
    if (minus || rest.front() == '+')
        rest.remove_prefix(1);

    const std::string_view whole = TakeDigits(rest);
    std::string_view fraction;
    if (!rest.empty() && rest.front() == '.') {
        rest.remove_prefix(1);
        fraction = TakeDigits(rest);
    }
    if (whole.empty() && fraction.empty())
        return {0, CountFault::NotANumber};

    // The exponent only moves the decimal point; one past any real table's
    // digits is as good as infinity.
    long exponent = 0;
    if (!rest.empty() && (rest.front() == 'e' || rest.front() == 'E')) {
        rest.remove_prefix(1);
        const bool negativeExponent = !rest.empty() && rest.front() == '-';
        if (!rest.empty() && (rest.front() == '-' || rest.front() == '+'))
            rest.remove_prefix(1);
        const std::string_view exponentDigits = TakeDigits(rest);
        if (exponentDigits.empty())
            return {0, CountFault::NotANumber};
        const std::string_view significant =
            exponentDigits.substr(std::min(exponentDigits.find_first_not_of('0'), exponentDigits.size()));
        exponent = significant.size() > 6 ? 1000000 : 0;
        if (exponent == 0)
            std::from_chars(significant.data(), significant.data() + significant.size(), exponent);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (!rest.empty())
        return {0, CountFault::NotANumber};

    // All digits without leading zeros, and where the decimal point falls in them.
    std::string digits(whole);
    digits += fraction;
    const std::size_t leading = std::min(digits.find_first_not_of('0'), digits.size());
    if (leading == digits.size())
        return {0, CountFault::None}; // zero, with any sign and exponent
    const long point = static_cast<long>(whole.size()) - static_cast<long>(leading) + exponent;
    const std::string_view significant = std::string_view(digits).substr(leading);

    if (minus)
        return {0, CountFault::Negative};
    if (point <= 0
        || (point < static_cast<long>(significant.size())
            && !AllZeros(significant.substr(static_cast<std::size_t>(point)))))
        return {0, CountFault::NotWhole};
    constexpr long MaxDigits = std::numeric_limits<std::uint64_t>::digits10 + 1; // 20
    if (point > MaxDigits)
        return {0, CountFault::TooLarge};

    const std::size_t integerDigits = static_cast<std::size_t>(point);
    std::string integer(significant.substr(0, std::min(integerDigits, significant.size())));
    integer.resize(integerDigits, '0');
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(integer.data(), integer.data() + integer.size(), value);
    if (error != std::errc{} || end != integer.data() + integer.size())
        return {0, CountFault::TooLarge};
    return {value, CountFault::None};
}

std::string CountFaultText(std::string_view text, CountFault fault)
{
    const std::string quoted = Quoted(text);
    switch (fault) {
    case CountFault::None: break;
    case CountFault::Empty: return "an empty cell is not a count";
    case CountFault::NotANumber: return quoted + " is not a count";
    case CountFault::Negative: return quoted + " is negative; counts start at 0";
    case CountFault::NotWhole: return quoted + " is not a whole number";
    case CountFault::TooLarge: return quoted + " is larger than the largest count, 18446744073709551615";
    }
    return quoted;
}

} // namespace moskelt::tables
