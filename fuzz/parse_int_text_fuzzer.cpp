// Fuzzes the number conversion against an independent reading built on
// std::from_chars; the only failure allowed is the conversion error.
#include "engine/parse_int_text.h"

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

void Fail(const char* what, std::string_view text)
{
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

bool AllDigits(std::string_view text, bool hex)
{
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        const bool hexLetter = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit && !(hex && hexLetter))
            return false;
    }
    return !text.empty();
}

// The value the text must have, or nothing for a text that must be refused.
std::optional<std::int32_t> Expected(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    for (const std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (text.starts_with(prefix)) {
            const std::string_view digits = text.substr(prefix.size());
            std::uint32_t value = 0;
            if (!AllDigits(digits, true))
                return std::nullopt;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
            if (error != std::errc{} || end != digits.data() + digits.size())
                return std::nullopt;
            return static_cast<std::int32_t>(value);
        }
    }
    const bool negative = text.starts_with('-');
    if (negative || text.starts_with('+'))
        text.remove_prefix(1);
    if (!AllDigits(text, false))
        return std::nullopt;
    // from_chars reads the sign itself, so the range check is its own.
    const std::string signedText = (negative ? "-" : "") + std::string(text);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(signedText.data(), signedText.data() + signedText.size(), value);
    if (error != std::errc{} || end != signedText.data() + signedText.size())
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = Expected(text);
    try {
        const std::int32_t value = moskelt::engine::ParseIntText(text);
        if (!expected || *expected != value)
            Fail("accepted with an unexpected value", text);
        // A number written back in canonical decimal reads as itself.
        const std::string canonical = std::to_string(value);
        if (moskelt::engine::ParseIntText(canonical) != value)
            Fail("canonical decimal does not read back", canonical);
        if (text == canonical && std::to_string(moskelt::engine::ParseIntText(text)) != text)
            Fail("canonical decimal does not re-format to itself", text);
    } catch (const moskelt::engine::ConversionError& error) {
        if (expected)
            Fail("refused a number", text);
        const std::string message = "'" + std::string(text) + "' ist kein g\u00fcltiger Integerwert";
        if (std::string_view(error.what()) != message && text.find('\0') == std::string_view::npos)
            Fail("message does not quote the text", text);
    }
    return 0;
}
