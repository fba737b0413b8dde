// Reads a community table of any kind the readers know, telling the kind from
// the content rather than from the file name.
#pragma once

#include "tables/biom_hdf5_process.h"
#include "tables/community_table.h"
#include "tables/table_formats.h"

#include <cstddef>
#include <functional>
#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Reads the file at path, which also names it in messages. A pipe (a FIFO,
// /dev/stdin, a shell's <(...)) is read once, as standard input is. A BIOM 2.1
// (HDF5) table is read by the helper process that biom names. Input
// compressed with gzip is unpacked as it is read, whatever its name.
CommunityTable ReadTableFile(const std::string& path, const TableReadOptions& options,
                             const BiomReaderProcess& biom = {});

// Whether the regular file at path is a typed list rather than a table: its
// first line that is not blank is delimited text of numbers alone ("1,12").
// A list saved under a table's name is read as the list it is.
bool StartsAsTypedList(const std::string& path);

// Whether the content of the regular file at path shows it to be a table,
// whatever its name: a BIOM or mothur file, a zip archive or UTF-16 text (for
// the reader to say what it is), or gzip that unpacks to any of these or to
// delimited text whose first line names columns. Plain delimited text is not
// told from a list by its content: its name or --table decides.
bool ContentShowsATable(const std::string& path);

// The most a table read from a pipe may hold: it is kept in memory, since a
// BIOM file may have to be read twice.
inline constexpr std::size_t MaxPipedTableBytes = std::size_t{1} << 30;

// Reads up to size bytes into buffer and returns how many, 0 at the end.
using InputRead = std::function<std::size_t(char* buffer, std::size_t size)>;

// Reads a table from input that can be read only once, such as standard
// input; more than limit bytes are refused with a message naming the limit.
CommunityTable ReadTableInput(const InputRead& read, const std::string& file, const TableReadOptions& options,
                              std::size_t limit = MaxPipedTableBytes);

// Reads a table that is not a named file, such as standard input held in
// memory; in must be able to seek back to where it starts. An HDF5 table is
// refused here: the HDF5 library reads only named files.
CommunityTable ReadTableStream(std::istream& in, const std::string& file, const TableReadOptions& options);

} // namespace moskelt::tables
