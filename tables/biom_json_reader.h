// Reads a BIOM 1.0 table (JSON), dense or sparse: types (observations) are its
// rows, samples its columns.
#pragma once

#include "tables/community_table.h"

#include <istream>
#include <string>

namespace moskelt::tables {

// Parses the JSON as a stream of events, so the file is never held whole; when
// "data" comes before "shape", "matrix_type" and "columns", the stream is read
// a second time for it, so in must be able to seek back to where it started.
// file names the input in messages.
CommunityTable ReadBiomJson(std::istream& in, const std::string& file);

} // namespace moskelt::tables
