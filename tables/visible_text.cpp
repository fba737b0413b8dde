// Writes control characters as escapes.
#include "tables/visible_text.h"

#include <cstdio>

namespace moskelt::tables {

std::string WithVisibleControls(std::string_view text)
{
    std::string visible;
    visible.reserve(text.size());
    char escape[8];
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0u;
        if (byte == '\0' || byte == '\t' || byte == '\n' || byte == '\r') {
            visible += byte == '\0' ? "\\0" : byte == '\t' ? "\\t" : byte == '\n' ? "\\n" : "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            visible += escape;
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", next);
            visible += escape;
            ++i;
        } else {
            visible += static_cast<char>(byte);
        }
    }
    return visible;
}

} // namespace moskelt::tables
