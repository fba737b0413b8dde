// The levels of the Hill numbers at a coverage or a size, settled on every
// sample (or assemblage) of a run before any is computed: "auto" (no level
// given) becomes the level that standardises them (Chao et al. 2014), and a
// level that none reaches is refused with the limit that stops it.
#pragma once

#include "api/request.h"
#include "api/rows.h"

#include "analysis/hill_curve.h"
#include "analysis/incidence.h"
#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::api {

// The coverages a sample reaches: at one isolate (unit), and extrapolated as far as it may be.
struct CoverageReach {
    double Lowest = 0.0;
    double Highest = 0.0;
};

CoverageReach AbundanceReach(std::span<const std::uint64_t> counts);
CoverageReach IncidenceReach(const analysis::IncidenceSummary& summary);

// One assemblage as its levels are settled: its group (empty for a whole survey).
struct UnitsLevels {
    std::string_view Group;
    analysis::IncidenceSummary Summary;
};

// Raise std::runtime_error naming the option and the limit. plainList: the
// messages speak of "the list" rather than of the samples.
void SettleCoverages(std::span<const tables::Sample> samples, bool plainList, std::vector<double>& coverages);
void SettleSizes(std::span<const tables::Sample> samples, bool plainList, std::vector<std::uint64_t>& sizes);
void SettleIncidenceCoverages(std::span<const UnitsLevels> assemblages, std::vector<double>& coverages);
void SettleIncidenceSizes(std::span<const UnitsLevels> assemblages, std::vector<std::uint64_t>& sizes);

// The note on a level that a sample (assemblage) of `size` `unit`s ("isolate",
// "unit") does not reach.
std::string UnreachedCoverage(double asked, CoverageReach reach, std::uint64_t size, std::string_view unit);

// HillAtSize's rows of a sample (assemblage) of `size` `unit`s ("isolates",
// "units"): the levels within its reach computed by `compute`, one block per
// order, the others unreached with a note.
using HillRowsAt = std::function<std::vector<analysis::HillRow>(std::span<const std::uint64_t> sizes)>;
Rows RowsAtSizes(std::uint64_t size, std::string_view unit, const Request& request, const HillRowsAt& compute);

// A level as the user would write it: the shortest text that reads back the same.
std::string LevelText(double value);

// "1 unit", "4 units": a count with its noun.
std::string CountOf(std::uint64_t count, std::string_view noun);

// A name in single quotes, as notes and messages show samples and groups.
std::string Quoted(std::string_view name);

// Names shown in a line that concerns many samples; the rest are counted.
inline constexpr std::size_t NamesShownInANote = 5;

// "'A', 'B', 'C', 'D', 'E' and 3 more": the first names, quoted, and a count of the rest.
std::string FirstNames(const std::vector<std::string>& names);

} // namespace moskelt::api
