// Reads a BIOM 2.1 table (HDF5) through the HDF5 library: the sample ids and
// the per-sample (compressed sparse column) matrix under /sample. The library
// can crash or hang on a damaged file, so programs read such tables through
// the helper process of biom_hdf5_process.h, which runs this reader.
#pragma once

#include "tables/community_table.h"

#include <functional>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Called after each block read, so that a watcher can tell progress from a hang.
using ReadProgress = std::function<void()>;

// Reads the file at path; file names it in messages, which give the HDF5
// path of what is wrong. The sizes the file declares are checked against each
// other before anything is read, and the ids and the matrix are read in
// blocks, so that memory and time follow the data, not the declarations.
CommunityTable ReadBiomHdf5(const std::string& path, const std::string& file, const ReadProgress& progress = {});

// The same for a whole file held in memory (the fuzzer reads this way).
CommunityTable ReadBiomHdf5Image(std::string_view image, const std::string& file);

} // namespace moskelt::tables
