// Formatting result lines.
#include "engine/result_line.h"

#include <charconv>

namespace moskelt::engine {

char* WriteResultLine(char* out, const ResultLine& line) noexcept
{
    char* const end = out + MaxResultLineLength;
    // A 32-bit draw has at most 10 digits; bounding it there also shows the
    // compiler that the ";" always fits.
    out = std::to_chars(out, out + 10, line.Draw).ptr;
    *out++ = ';';
    return std::to_chars(out, end, line.Value).ptr;
}

std::string FormatResultLine(const ResultLine& line)
{
    char buffer[MaxResultLineLength];
    return std::string(buffer, WriteResultLine(buffer, line));
}

} // namespace moskelt::engine
