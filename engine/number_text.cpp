// The shared number spelling: spaces, a sign or a prefix, and digits.
#include "engine/number_text.h"

#include <algorithm>

namespace moskelt::engine {

namespace {

constexpr unsigned DigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 99;
}

// The value of digits in Base, or nothing when there are none, one is not a
// digit of Base, or the value passes limit. Checked before each step, so the
// value never overflows whatever the limit.
template <unsigned Base>
std::optional<std::uint64_t> DigitsValue(std::string_view digits, std::uint64_t limit) noexcept
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const unsigned digit = DigitValue(c);
        if (digit >= Base || value > (limit - digit) / Base)
            return std::nullopt;
        value = value * Base + digit;
    }
    return value;
}

} // namespace

std::optional<NumberText> ReadNumberText(std::string_view text, std::uint64_t limit) noexcept
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const std::optional<std::uint64_t> value = DigitsValue<16>(text.substr(prefix.size()), limit);
            if (!value)
                return std::nullopt;
            return NumberText{false, true, *value};
        }
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    const std::optional<std::uint64_t> value = DigitsValue<10>(text, limit);
    if (!value)
        return std::nullopt;
    return NumberText{negative, false, *value};
}

} // namespace moskelt::engine
