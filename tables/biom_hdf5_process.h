// Reads and writes BIOM 2.1 (HDF5) tables in a helper process, so that only
// the helper loads the HDF5 library, and a crash or a hang inside it on a
// damaged file ends the helper with a message, never the program that asked
// for the table or the output it is writing.
#pragma once

#include "tables/community_table.h"
#include "tables/stop_check.h"

#include <chrono>
#include <string>

namespace moskelt::tables {

// The helper program's file name; it is looked for beside the running program.
inline constexpr const char* BiomReaderProgramName = "moskelt-biom";

struct BiomReaderProcess {
    std::string Program;                      // empty: BiomReaderProgramName beside the running program
    std::chrono::milliseconds Silence{60000}; // the helper is ended when it gives no sign of progress this long
    // Called several times a second while the helper runs; what it throws
    // (the caller's own way to stop, such as on Ctrl-C) ends the helper and
    // passes on.
    StopCheck Stop{};
};

// Runs the helper on the file at path (file names it in messages) and takes
// the table it hands back, or its refusal, as a TableError.
CommunityTable ReadBiomHdf5InProcess(const std::string& path, const std::string& file,
                                     const BiomReaderProcess& process);

// Has the helper write table to the file at path (made anew) as BIOM 2.1; id
// names the table, generatedBy the program. A failure is a TableError naming
// path. The caller writes to a temporary path and renames it when this returns.
void WriteBiomHdf5InProcess(const std::string& path, const CommunityTable& table, const std::string& id,
                            const std::string& generatedBy, const BiomReaderProcess& process);

// Has the helper make the BIOM 2.1 file of table in memory and hand back its
// bytes, for the caller to write as it writes its other output; file names
// the output in messages. A failure is a TableError naming file.
std::string BiomHdf5ImageInProcess(const std::string& file, const CommunityTable& table, const std::string& id,
                                   const std::string& generatedBy, const BiomReaderProcess& process);

// What the helper writes while it reads, one byte per block, so that a long
// read of a large table is told from a hang.
inline constexpr char BiomReaderProgressByte = '.';

} // namespace moskelt::tables
