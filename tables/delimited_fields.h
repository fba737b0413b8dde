// Splits a line of a delimited table into its cells, the way spreadsheets and
// R's write.csv quote them, and finds the delimiter from a header line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::tables {

// Comma, semicolon or tab: whichever the line holds most often outside quotes,
// tab first, then semicolon, on a tie; a comma when it holds none.
char DetectDelimiter(std::string_view line) noexcept;

// Whether the line holds the delimiter outside quotes.
bool HoldsDelimiter(std::string_view line, char delimiter) noexcept;

// The cell from begin to end without the spaces around it, as SplitCells gives it.
std::string_view WithoutSpaces(const char* begin, const char* end) noexcept;

// What went wrong while splitting, and in which cell (counting from 1).
struct SplitFault {
    std::size_t Column = 0; // 0: no fault
    const char* What = "";
};

// Splits line at delimiter into cells. Spaces around a cell are dropped; a cell
// that starts with '"' runs to the next lone '"', and '""' inside it is one '"'.
// The cells point into line, which is rewritten in place where quotes are
// taken out, so they stay valid while line is left alone.
SplitFault SplitCells(std::string& line, char delimiter, std::vector<std::string_view>& cells);

} // namespace moskelt::tables
