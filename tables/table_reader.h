// Reads a community table of any kind the readers know, telling the kind from
// the content rather than from the file name.
#pragma once

#include "tables/community_table.h"

#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

enum class TableKind { Delimited, Shared, BiomJson, BiomHdf5, MothurAbund };

// The kind of table whose first bytes are start: the HDF5 signature, then a
// JSON object, then a .shared header line, then a line of mothur's .rabund
// or .sabund; anything else is delimited text.
TableKind DetectTableKind(std::string_view start) noexcept;

// Reads the file at path, which also names it in messages.
CommunityTable ReadTableFile(const std::string& path, const TableReadOptions& options);

// Reads a table that is not a named file, such as standard input held in
// memory; in must be able to seek back to where it starts. An HDF5 table is
// refused here: the HDF5 library reads only named files.
CommunityTable ReadTableStream(std::istream& in, const std::string& file, const TableReadOptions& options);

} // namespace moskelt::tables
