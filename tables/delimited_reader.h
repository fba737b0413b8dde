// Reads a delimited text table: a header row, then one row per type (samples in
// columns, as QIIME 2 exports) or one row per sample (as vegan wants it).
#pragma once

#include "tables/community_table.h"
#include "tables/plain_row_blocks.h"

#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

// The first cell of the header row is the corner above the row names; the
// other cells name the samples (or the types, with the samples in rows). Lines
// before the header that start with '#' and hold no delimiter are comments;
// blank lines are passed over. file names the input in messages.
CommunityTable ReadDelimitedTable(std::istream& in, const std::string& file, const TableReadOptions& options);

// The same for input that can also be read at offsets (input holds the
// bytes that in reads, from its start): the rows are read in blocks on
// several threads (plain_row_blocks.h). The
// table, and the refusal of a faulty one, are those of the stream reader.
CommunityTable ReadDelimitedTable(std::istream& in, const InputBytes& input, const std::string& file,
                                  const TableReadOptions& options, const LineBlocks& blocks = {});

// The same for a table held whole in memory.
CommunityTable ReadDelimitedTable(std::string_view text, const std::string& file, const TableReadOptions& options,
                                  const LineBlocks& blocks = {});

// Whether a header line holds numbers alone, as the first line of a typed
// list ("1,12") does: a table's header names its samples or types. Such a
// header is refused, since its first type would be lost.
bool IsTypedListLine(std::string_view line);

} // namespace moskelt::tables
