// The text-to-integer conversion and its error.
#include "engine/parse_int_text.h"

#include "engine/number_text.h"

#include <optional>

namespace moskelt::engine {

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

std::optional<std::int32_t> Parse(std::string_view text) noexcept
{
    const std::optional<NumberText> number = ReadNumberText(text, 0xFFFFFFFFu);
    if (!number)
        return std::nullopt;
    // 80000000 and above in hexadecimal give the negative number with the same bits
    if (number->Hexadecimal)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(number->Magnitude));
    if (number->Magnitude > (number->Negative ? 2147483648u : 2147483647u))
        return std::nullopt;
    const auto value = static_cast<std::int64_t>(number->Magnitude);
    return static_cast<std::int32_t>(number->Negative ? -value : value);
}

} // namespace

std::int32_t ParseIntText(std::string_view text)
{
    if (const auto value = Parse(text))
        return *value;
    throw ConversionError(text);
}

} // namespace moskelt::engine
