// Counting UTF-8 text in whole characters.
#include "engine/utf8_text.h"

namespace moskelt::engine {

namespace {
constexpr bool IsContinuationByte(char byte) noexcept
{
    return (static_cast<unsigned char>(byte) & 0xC0u) == 0x80u;
}
} // namespace

std::string_view FirstCharacters(std::string_view text, std::size_t maxCharacters) noexcept
{
    if (text.size() <= maxCharacters)
        return text; // fewer bytes than the limit: fewer characters too
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!IsContinuationByte(text[i]) && characters++ == maxCharacters)
            return text.substr(0, i);
    }
    return text;
}

} // namespace moskelt::engine
