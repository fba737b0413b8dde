// The statistics tables of moskelt-curve: the list read with 64-bit counts,
// the chosen computation, the CSV text.
#pragma once

#include "cli/statistics_options.h"

#include <span>
#include <string>
#include <string_view>

namespace moskelt::cli {

// The table for the lines of the list. Notes on the list and warnings go to
// standard error as they arise; the table is returned whole, for the caller
// to write. Raises std::runtime_error with a message naming the line or the option.
std::string statisticsTable(const StatisticsOptions& options, const std::string& repetitionsText,
                            const std::string& seedText, std::span<const std::string_view> lines);

} // namespace moskelt::cli
