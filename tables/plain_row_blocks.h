// The rows of a delimited table after its header (and, with the samples in
// columns, its first type row), read in blocks of whole lines on several
// threads and joined in the file's order.
#pragma once

#include "tables/community_table.h"
#include "tables/table_faults.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace moskelt::tables {

// How the rows are shared out: blocks of about BlockBytes, read by up to
// Threads threads (0: one per core). A block small enough to stay in the
// processor's cache while it is read. Tests make the blocks tiny.
struct LineBlocks {
    unsigned Threads = 0;
    std::size_t BlockBytes = std::size_t{1} << 20;
};

// Bytes of the input read at offsets, as pread reads a file: up to size
// bytes from offset into buffer, how many were read (0 at the end). A fault
// is thrown as a TableError naming the file.
struct InputBytes {
    std::uint64_t Size = 0;
    std::function<std::size_t(char* buffer, std::size_t size, std::uint64_t offset)> Read;
};

// The bytes of text, for tests and input held in memory.
InputBytes BytesOf(std::string_view text);

// Reads the rows from offset begin of input to its end, whole lines each with the same cells as the header's
// headerCells, as type rows that follow those already in table: the name
// first, then one count per sample. Only plain rows are read here: no quote,
// every name new to types and not empty, every cell a count, no total past
// 2^64 - 1. When any row is not plain, false is returned and table and types
// are left as they were, for the line-by-line reader to read the rows and
// name the fault exactly.
bool ReadPlainTypeRows(const InputBytes& input, std::uint64_t begin, char delimiter, std::size_t headerCells,
                       NameRegister& types, CommunityTable& table, const LineBlocks& blocks = {});

// The same for the rows of a table with the samples in rows, each a sample's
// name and one count per type, after those already in table (whose types the
// header has given).
bool ReadPlainSampleRows(const InputBytes& input, std::uint64_t begin, char delimiter, std::size_t headerCells,
                         NameRegister& samples, CommunityTable& table, const LineBlocks& blocks = {});

} // namespace moskelt::tables
