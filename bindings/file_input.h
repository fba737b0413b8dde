// A file named by a path, read as moskelt-curve reads its LIST: a community
// table when its name says so (.csv, .tsv, .shared, .biom in any case) and
// it is not a typed list saved under such a name, or when the caller says it
// is one (moskelt-curve's --table); otherwise a typed list, or with incidence
// data an incidence-frequency list.
#pragma once

#include "bindings/analysis_input.h"

#include "tables/community_table.h"

#include <string>

namespace moskelt::bindings {

// Raises tables::TableError or analysis::AnalysisError with moskelt-curve's
// message for a file it cannot read.
AnalysisInput ReadFileInput(const std::string& path, const tables::TableReadOptions& options, bool incidence,
                            bool asTable);

// The file as a table, whatever its name (moskelt-curve's --table).
tables::CommunityTable ReadTablePath(const std::string& path, const tables::TableReadOptions& options);

} // namespace moskelt::bindings
