// Reading one table cell as a count: a whole number from 0 to 2^64 - 1, in the
// spellings that spreadsheets, R and Python write whole numbers in. This is a
// grammar of its own, wider than the program's number spelling that lists and
// options use (analysis/count_text.h): it takes "12.0" and "1e+05" but no
// hexadecimal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace moskelt::tables {

enum class CountFault { None, Empty, NotANumber, Negative, NotWhole, TooLarge };

struct CountReading {
    std::uint64_t Value = 0;
    CountFault Fault = CountFault::None;
};

// Accepts digits with an optional fraction and exponent ("12", "12.0", "1e+05",
// "2.5E1") when the value is whole, and spaces around them. A minus sign is
// allowed only on a zero.
CountReading ReadCellCount(std::string_view text) noexcept;

// What is wrong with text, as the end of a message: "'x' is not a count".
std::string CountFaultText(std::string_view text, CountFault fault);

} // namespace moskelt::tables
