// Cell splitting for delimited tables.
#include "tables/delimited_fields.h"

#include <array>

namespace moskelt::tables {

std::string_view WithoutSpaces(const char* begin, const char* end) noexcept
{
    while (begin != end && *begin == ' ')
        ++begin;
    while (end != begin && end[-1] == ' ')
        --end;
    return {begin, static_cast<std::size_t>(end - begin)};
}

namespace {

constexpr std::array<char, 3> Delimiters = {'\t', ';', ','};

// How often each delimiter stands outside quotes, in the order of Delimiters.
std::array<std::size_t, 3> DelimiterCounts(std::string_view line) noexcept
{
    std::array<std::size_t, 3> counts{};
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        for (std::size_t i = 0; i < Delimiters.size(); ++i)
            if (!quoted && c == Delimiters[i])
                ++counts[i];
    }
    return counts;
}

} // namespace

char DetectDelimiter(std::string_view line) noexcept
{
    const std::array<std::size_t, 3> counts = DelimiterCounts(line);
    std::size_t best = 0;
    for (std::size_t i = 1; i < counts.size(); ++i)
        if (counts[i] > counts[best])
            best = i;
    return counts[best] > 0 ? Delimiters[best] : ',';
}

bool HoldsDelimiter(std::string_view line, char delimiter) noexcept
{
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && c == delimiter)
            return true;
    }
    return false;
}

SplitFault SplitCells(std::string& line, char delimiter, std::vector<std::string_view>& cells)
{
    cells.clear();
    char* const begin = line.data();
    char* const end = begin + line.size();
    char* at = begin;
    for (;;) {
        while (at != end && *at == ' ' && delimiter != ' ')
            ++at;
        char* cellEnd;
        char* next;
        if (at != end && *at == '"') {
            // Quotes are taken out by copying the text left over them.
            char* out = at;
            char* in = at + 1;
            for (;;) {
                if (in == end)
                    return {cells.size() + 1, "a quote is not closed on this line"};
                if (*in == '"') {
                    if (in + 1 != end && in[1] == '"') {
                        *out++ = '"';
                        in += 2;
                        continue;
                    }
                    break;
                }
                *out++ = *in++;
            }
            cells.emplace_back(at, static_cast<std::size_t>(out - at));
            ++in;
            while (in != end && *in == ' ')
                ++in;
            if (in != end && *in != delimiter)
                return {cells.size(), "text follows the closing quote"};
            next = in;
            cellEnd = nullptr;
        } else {
            // Cells are mostly a digit or a few: a plain loop beats a call to memchr.
            next = at;
            while (next != end && *next != delimiter)
                ++next;
            cellEnd = next;
            while (cellEnd != at && cellEnd[-1] == ' ')
                --cellEnd;
            cells.emplace_back(at, static_cast<std::size_t>(cellEnd - at));
        }
        if (next == end)
            return {};
        at = next + 1;
    }
}

} // namespace moskelt::tables
