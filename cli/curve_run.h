// Running what the command line asked for: the window's calculation on a
// list, a mode on a list (as a table of one sample) or on a community table;
// then the pictures and the result.
#pragma once

#include "cli/curve_options.h"
#include "cli/standard_descriptors.h"

#include "tables/community_table.h"

#include <string>

namespace moskelt::cli {

// The table at path; standard input and pipes are held in memory, up to a
// bound, since a BIOM file may have to be read twice.
tables::CommunityTable readTable(const std::string& path, const tables::TableReadOptions& options,
                                 bool standardInputClosed);

// Raises what the run refuses (see curve_program.h for how it is reported),
// Interrupted after Ctrl-C.
void runCurve(const CurveOptions& options, const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
