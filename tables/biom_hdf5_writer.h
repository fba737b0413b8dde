// Writes a community table as BIOM 2.1 (HDF5), laid out as biom-format writes
// it: the counts once per type (/observation) and once per sample (/sample).
#pragma once

#include "tables/community_table.h"

#include <string>

namespace moskelt::tables {

// Writes the file at path (made anew); id names the table, generatedBy the
// program. A failure is a TableError naming path.
void WriteBiomHdf5(const std::string& path, const CommunityTable& table, const std::string& id,
                   const std::string& generatedBy);

// The bytes of that file, made in memory: nothing is written to disk, so the
// caller writes them where and how it writes its other output. file names the
// output in messages.
std::string BiomHdf5Image(const std::string& file, const CommunityTable& table, const std::string& id,
                          const std::string& generatedBy);

} // namespace moskelt::tables
