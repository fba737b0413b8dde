// The statistics tables of moskelt-curve: the list read with 64-bit counts,
// the chosen computation, the CSV text.
#pragma once

#include "cli/statistics_options.h"

#include "analysis/curve_row.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// What a statistics mode computed: the table to write, and what pictures of
// it are drawn from.
struct StatisticsOutput {
    std::string table;
    std::vector<std::uint64_t> counts;     // the list as read
    std::vector<analysis::CurveRow> curve; // the table's rows; none for the estimator table
};

// The table for the lines of the list. Notes on the list and warnings go to
// standard error as they arise; the table is returned whole, for the caller
// to write. Raises std::runtime_error with a message naming the line or the option.
StatisticsOutput runStatistics(const StatisticsOptions& options, const std::string& repetitionsText,
                               const std::string& seedText, std::span<const std::string_view> lines);

} // namespace moskelt::cli
