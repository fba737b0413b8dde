// moskelt-curve on a community table: every chosen sample's statistics, run
// on all cores, written in the table's order with a first column "sample".
#pragma once

#include "cli/curve_options.h"

#include <string>

namespace moskelt::cli {

// The table for the community table at options.listPath ("-": standard
// input, refused when it was closed as the program started). Notes (samples
// left out, estimator notes) go to standard error; the table is returned
// whole, for the caller to write. Raises tables::TableError for a table that
// cannot be read, std::runtime_error with a message naming the sample or the
// option, Interrupted after Ctrl-C.
std::string tableStatistics(const CurveOptions& options, const std::string& seedText, bool standardInputClosed);

} // namespace moskelt::cli
