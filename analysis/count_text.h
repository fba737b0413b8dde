// Reading a count of isolates (or draws, or samples) from text, 64 bits wide.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace moskelt::analysis {

// The syntax of every number the program reads, with 64 bits of room:
// leading spaces (no tabs), then an optional "+" or "-" with decimal digits,
// or one of "$", "x", "X", "0x", "0X" with hexadecimal digits; nothing may
// follow. Nothing for a negative value (-0 is 0), for no digits, or for a
// value past 2^64 - 1.
std::optional<std::uint64_t> ParseCountText(std::string_view text) noexcept;

} // namespace moskelt::analysis
