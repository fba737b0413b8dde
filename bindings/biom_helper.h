// Where the packages find moskelt-biom, the helper program that reads and
// writes BIOM 2.1 (HDF5) tables: R and Python are not installed beside it,
// so the helper's own rule (beside the running program) does not serve them.
#pragma once

#include "tables/biom_hdf5_process.h"

#include <string>

namespace moskelt::bindings {

// The environment variable that names the helper's path, before the search.
inline constexpr const char* BiomHelperVariable = "MOSKELT_BIOM";

// The helper named by MOSKELT_BIOM, else the first moskelt-biom on PATH,
// else the bare name (which then cannot be run, and the reader says so).
tables::BiomReaderProcess BiomHelper();

// What a user does when the helper is missing, to follow the reader's message.
std::string MissingBiomHelperAdvice();

} // namespace moskelt::bindings
