// The rows of a delimited table as text: every row's length is known before
// a byte of it is written, so that a whole table is allocated once and its
// rows are written on several threads, and a streamed one row by row.
#pragma once

#include "tables/community_table.h"
#include "tables/page_buffer.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::tables {

// A cell as the writers write it: a CSV cell holding a comma, a quote or a
// line end is quoted as R's write.csv quotes it; a TSV cell only when it
// holds a tab or a line end or starts with a quote.
std::string DelimitedCell(std::string_view cell, char delimiter);

// The lines of a table after its header row, with the types in rows
// (SamplesIn::Columns) or the samples in rows (SamplesIn::Rows).
class DelimitedRows {
public:
    DelimitedRows(const CommunityTable& table, char delimiter, SamplesIn orientation);

    // The header row, its line end included.
    std::string Header() const;

    std::size_t Count() const noexcept { return names_.size(); }

    // The bytes of row r, its line end included.
    std::size_t Bytes(std::size_t r) const;

    // Writes row r at at, which has room for Bytes(r); returns its end.
    char* Put(std::size_t r, char* at) const;

private:
    const CommunityTable& table_;
    char delimiter_;
    SamplesIn orientation_;
    std::vector<std::string> names_;   // each row's first cell, as written
    std::vector<std::uint64_t> start_; // with the types in rows: type t's cells are start_[t] .. start_[t + 1]
    std::vector<std::uint32_t> columns_;
    std::vector<std::uint64_t> counts_;
    std::string zeros_; // a delimiter and a 0 for every column, for the runs of 0 between counts
};

// The whole text of the table, its header row first, in one buffer.
PageBuffer DelimitedTableText(const CommunityTable& table, char delimiter, SamplesIn orientation);

} // namespace moskelt::tables
