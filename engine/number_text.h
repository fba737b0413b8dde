// The spelling every number the program reads is written in: the digits and
// prefixes that the 32-bit ParseIntText and the 64-bit counts share, each
// reader adding its own range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace moskelt::engine {

struct NumberText {
    bool Negative = false; // a "-" before decimal digits; the magnitude may be 0
    bool Hexadecimal = false;
    std::uint64_t Magnitude = 0;
};

// Leading spaces (no tabs), then either an optional "+" or "-" with decimal
// digits, or one of the prefixes "$", "x", "X", "0x", "0X" with hexadecimal
// digits; nothing may follow the last digit. Nothing for any other text, and
// for digits whose value passes limit.
std::optional<NumberText> ReadNumberText(std::string_view text, std::uint64_t limit) noexcept;

} // namespace moskelt::engine
