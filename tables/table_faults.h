// What every reader needs to refuse a table and to check it on the way: the
// message that names the place, repeated names, and totals that must not wrap.
#pragma once

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace moskelt::tables {

// "soil.csv: line 4, column 3: what"; a column of 0 is left out of the message.
[[noreturn]] void FailAt(const std::string& file, std::size_t line, std::size_t column, const std::string& what);

// "study.biom: /sample/ids: what", for a place inside an HDF5 file.
[[noreturn]] void FailAtPath(const std::string& file, const std::string& path, const std::string& what);

// A text for a message, cut short with "..." when long, as a long line is,
// its control characters made visible (visible_text.h).
std::string Shortened(std::string_view text);

// "1 GiB", "64 MiB" or "1000 bytes", for the limits messages name.
std::string SizeText(std::size_t bytes);

// 'name' quoted for a message, cut short when long.
std::string Quoted(std::string_view name);

// "path[index]": an element of an HDF5 dataset.
std::string Indexed(std::string_view path, std::uint64_t index);

// Names seen so far and where each was first seen (a line, a column, an index).
class NameRegister {
public:
    // Where the name was seen before, or nothing when it is new (then it is kept).
    std::optional<std::size_t> Add(std::string_view name, std::size_t place);

private:
    std::unordered_map<std::string, std::size_t> places_;
};

// Adds a non-zero count of the type at place `type` to the sample; false when
// the total would pass 2^64 - 1.
bool AddCount(Sample& sample, std::size_t type, std::uint64_t count);

// Reads cell as a count of type and adds it to sample unless it is 0. A cell that is
// no count, or one that takes the sample's total past 2^64 - 1, is refused
// with a message naming the file, the line and the column.
void AddCountCellSlowly(Sample& sample, std::size_t type, std::string_view cell, const std::string& file,
                        std::size_t line, std::size_t column);
inline void AddCountCell(Sample& sample, std::size_t type, std::string_view cell, const std::string& file,
                         std::size_t line, std::size_t column)
{
    // Most cells of a real table are "0": they are passed over here, without a call.
    if (cell.size() != 1 || cell[0] != '0')
        AddCountCellSlowly(sample, type, cell, file, line, column);
}

// Refuses a row whose number of cells differs from the header row's.
void CheckRowLength(std::size_t cells, std::size_t headerCells, const std::string& file, std::size_t line);

// Refuses a table of more than MaxTableTypes types, naming file; then releases
// what the readers reserved beyond the counts themselves.
void FitToCounts(CommunityTable& table, const std::string& file);

} // namespace moskelt::tables
