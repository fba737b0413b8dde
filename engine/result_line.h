// One line of the result list: a draw number and its value, written "57;12".
#pragma once

#include <cstdint>
#include <string>

namespace moskelt::engine {

struct ResultLine {
    std::uint32_t Draw = 0;
    std::int64_t Value = 0;

    friend bool operator==(const ResultLine&, const ResultLine&) = default;
};

// Longest text a result line can need: a 10-digit draw, ";", a sign and 19 digits.
inline constexpr std::size_t MaxResultLineLength = 31;

// Writes the line's text (without line end) to out, which holds at least
// MaxResultLineLength characters, and returns the end of what was written.
char* WriteResultLine(char* out, const ResultLine& line) noexcept;

std::string FormatResultLine(const ResultLine& line);

// The text of a result file or box: every line followed by CR LF, the last one included.
template <typename Lines>
std::string ResultFileText(const Lines& lines)
{
    std::string text;
    text.reserve(std::size(lines) * 12);
    char buffer[MaxResultLineLength];
    for (const ResultLine& line : lines) {
        text.append(buffer, WriteResultLine(buffer, line));
        text += "\r\n";
    }
    return text;
}

} // namespace moskelt::engine
