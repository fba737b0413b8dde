// The 64-bit count reader.
#include "analysis/count_text.h"

#include <algorithm>
#include <limits>

namespace moskelt::analysis {

namespace {

constexpr unsigned DigitOf(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 99;
}

std::optional<std::uint64_t> Digits(std::string_view digits, unsigned base) noexcept
{
    if (digits.empty())
        return std::nullopt;
    constexpr std::uint64_t Largest = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (const char c : digits) {
        const unsigned digit = DigitOf(c);
        if (digit >= base || value > (Largest - digit) / base)
            return std::nullopt;
        value = value * base + digit;
    }
    return value;
}

} // namespace

std::optional<std::uint64_t> ParseCountText(std::string_view text) noexcept
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix))
            return Digits(text.substr(prefix.size()), 16);
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const std::optional<std::uint64_t> value = Digits(text, 10);
    if (negative && value && *value != 0)
        return std::nullopt;
    return value;
}

} // namespace moskelt::analysis
