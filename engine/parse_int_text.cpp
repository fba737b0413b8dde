// The text-to-integer conversion and its error.
#include "engine/parse_int_text.h"

#include <algorithm>
#include <optional>

namespace moskelt {

namespace {

// Built by appending: concatenating temporaries here draws a false -Wrestrict from GCC 12.
std::string ConversionMessage(std::string_view rejectedText)
{
    constexpr std::string_view tail = "' ist kein g\u00fcltiger Integerwert";
    std::string message;
    message.reserve(1 + rejectedText.size() + tail.size());
    message += '\'';
    message += rejectedText;
    message += tail;
    return message;
}

} // namespace

ConversionError::ConversionError(std::string_view rejectedText)
    : std::runtime_error(ConversionMessage(rejectedText)),
      message_(std::make_shared<const std::string>(ConversionMessage(rejectedText)))
{
}

namespace {

constexpr int DigitValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// The value of digits in base 10 or 16, or nothing when there are none, one is
// not a digit of the base, or the value passes limit.
std::optional<std::uint64_t> DigitsValue(std::string_view digits, int base, std::uint64_t limit) noexcept
{
    if (digits.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c);
        if (digit >= base)
            return std::nullopt;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (value > limit) // checked at every digit, so value never overflows
            return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> Parse(std::string_view text) noexcept
{
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    if (text.empty())
        return std::nullopt;

    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const auto value = DigitsValue(text.substr(prefix.size()), 16, 0xFFFFFFFFu);
            if (!value)
                return std::nullopt;
            // 80000000 and above give the negative number with the same bits
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(*value));
        }
    }

    const bool negative = text.front() == '-';
    if (negative || text.front() == '+')
        text.remove_prefix(1);
    const auto magnitude = DigitsValue(text, 10, negative ? 2147483648u : 2147483647u);
    if (!magnitude)
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(*magnitude);
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

std::int32_t ParseIntText(std::string_view text)
{
    if (const auto value = Parse(text))
        return *value;
    throw ConversionError(text);
}

} // namespace moskelt
