// Reads a BIOM 2.1 (HDF5) table in a helper process, so that a crash or a hang
// inside the HDF5 library on a damaged file ends the helper with a message,
// never the program that asked for the table or the output it is writing.
#pragma once

#include "tables/community_table.h"

#include <chrono>
#include <string>

namespace moskelt::tables {

// The helper program's file name; it is looked for beside the running program.
inline constexpr const char* BiomReaderProgramName = "moskelt-biom-reader";

struct BiomReaderProcess {
    std::string Program;                    // empty: BiomReaderProgramName beside the running program
    std::chrono::milliseconds Silence{60000}; // the helper is ended when it gives no sign of progress this long
};

// Runs the helper on the file at path (file names it in messages) and takes
// the table it hands back, or its refusal, as a TableError.
CommunityTable ReadBiomHdf5InProcess(const std::string& path, const std::string& file,
                                     const BiomReaderProcess& process);

// What the helper writes while it reads, one byte per block, so that a long
// read of a large table is told from a hang.
inline constexpr char BiomReaderProgressByte = '.';

} // namespace moskelt::tables
