// moskelt-curve on a community table: every chosen sample's statistics, run
// on all cores, written in the table's order with a first column "sample".
#pragma once

#include "cli/curve_options.h"

#include "analysis/curve_row.h"

#include <cstddef>
#include <string>
#include <vector>

namespace moskelt::cli {

// The table for the community table at options.listPath ("-": standard
// input, refused when it was closed as the program started). Notes (samples
// left out, estimator notes) go to standard error; the table is returned
// whole, for the caller to write. Raises tables::TableError for a table that
// cannot be read, std::runtime_error with a message naming the sample or the
// option, Interrupted after Ctrl-C.
// One sample's curve rows, kept for its pictures.
struct SampleCurveRows {
    std::string name;
    std::vector<analysis::CurveRow> rows;
};

struct TableOutput {
    std::string table;
    // The curve rows of the first chosen samples, as many as were asked to be
    // kept, in the table's order; none for the estimator table.
    std::vector<SampleCurveRows> curves;
};

// keptCurves: how many of the chosen samples' curve rows to keep for pictures
// (a note says when more samples were chosen).
TableOutput tableStatistics(const CurveOptions& options, const std::string& seedText, bool standardInputClosed,
                            std::size_t keptCurves = 0);

} // namespace moskelt::cli
