// The reading of community tables as a separately loaded module, so that
// moskelt-curve loads the HDF5 library (for BIOM 2.1) only when it reads a
// table: the one function the module exports and the table of functions it
// returns.
#pragma once

#include "cli/table_options.h"

#include "tables/community_table.h"
#include "tables/sample_selection.h"

#include <string>

namespace moskelt::cli {

struct TableFunctions {
    // The table in the file at path. Raises tables::TableError.
    tables::CommunityTable (*readFile)(const std::string& path, const tables::TableReadOptions& options);
    // The table in text read from standard input, named name in messages.
    tables::CommunityTable (*readText)(std::string text, const std::string& name,
                                       const tables::TableReadOptions& options);
    // The samples the options choose. Raises tables::TableError for an unknown name.
    tables::SampleChoice (*chooseSamples)(const tables::CommunityTable& table, const TableOptions& options,
                                          const std::string& name);
};

inline constexpr const char* TableModuleName = "moskelt-curve-tables.so";

// The functions, from the module loaded at the first call.
const TableFunctions& tableFunctions();

} // namespace moskelt::cli

extern "C" const moskelt::cli::TableFunctions* moskelt_curve_table_functions();
