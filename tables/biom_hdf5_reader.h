// Reads a BIOM 2.1 table (HDF5) through the HDF5 library: the sample ids and
// the per-sample (compressed sparse column) matrix under /sample.
#pragma once

#include "tables/community_table.h"

#include <string>

namespace moskelt::tables {

// Reads the file at path; file names it in messages, which give the HDF5
// path of what is wrong. The matrix is read in blocks, never whole.
CommunityTable ReadBiomHdf5(const std::string& path, const std::string& file);

} // namespace moskelt::tables
