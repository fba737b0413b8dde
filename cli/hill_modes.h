// The work behind the Hill-number modes (--orders, --at-coverage, --at-size,
// --estimate's Hill rows, and with --incidence --orders, --at-size and --at-coverage): their values read, their levels settled
// against a table's samples, their rows written as CSV.
#pragma once

#include "cli/curve_modes.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// The option readers: each value a comma-separated list; "auto" leaves the
// levels empty, to be settled on the samples.
std::optional<std::string> readOrders(const std::string& value, ModeOptions& options);
std::optional<std::string> readCoverageLevels(const std::string& value, ModeOptions& options);
std::optional<std::string> readSizeLevels(const std::string& value, ModeOptions& options);

// "auto" turned into the level that standardises the samples (for a list,
// the list's value at twice its isolates); a level that no sample reaches is
// refused (std::runtime_error) with the option and the limit.
void settleCoverageLevels(std::span<const tables::Sample> samples, bool plainList, ModeOptions& options);
void settleSizeLevels(std::span<const tables::Sample> samples, bool plainList, ModeOptions& options);

// The headers and one sample's rows; a level the sample cannot reach gets
// empty cells and a note.
std::string hillCurveHeader(std::span<const std::string_view> leading);
std::string hillCoverageHeader(std::span<const std::string_view> leading);
SampleResult hillCurveRows(const SampleInput& sample, const ModeOptions& options,
                           std::span<const std::string_view> leading);
SampleResult hillSizeRows(const SampleInput& sample, const ModeOptions& options,
                          std::span<const std::string_view> leading);
SampleResult hillCoverageRows(const SampleInput& sample, const ModeOptions& options,
                              std::span<const std::string_view> leading);

// --incidence --orders: the columns of --orders with `t` (units) for `m`, and
// one assemblage's rows.
std::string incidenceHillCurveHeader(std::span<const std::string_view> leading);
SampleResult incidenceHillCurveRows(const UnitsInput& assemblage, const ModeOptions& options,
                                    std::span<const std::string_view> leading);

// --incidence --at-size and --at-coverage: their levels settled over the
// assemblages (as for a table's samples, with units for isolates), the
// header of --at-coverage with `t` for `m`, and one assemblage's rows.
void settleIncidenceSizes(std::span<const UnitsLevels> assemblages, ModeOptions& options);
void settleIncidenceCoverages(std::span<const UnitsLevels> assemblages, ModeOptions& options);
std::string incidenceHillCoverageHeader(std::span<const std::string_view> leading);
SampleResult incidenceHillSizeRows(const UnitsInput& assemblage, const ModeOptions& options,
                                   std::span<const std::string_view> leading);
SampleResult incidenceHillCoverageRows(const UnitsInput& assemblage, const ModeOptions& options,
                                       std::span<const std::string_view> leading);

// The estimator table's rows of orders 1 and 2: shannon_observed, shannon,
// simpson_observed, simpson.
void appendHillEstimateRows(std::string& out, const SampleInput& sample, const ModeOptions& options,
                            std::span<const std::string_view> leading);

} // namespace moskelt::cli
