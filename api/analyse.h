// The analysis interface's whole runs, for callers that want every sample's
// rows at once (the R and Python packages, the window): plain values in,
// rows and notes out, nothing read or written. A long run stops through the
// stop check of analysis/stop_request.h (analysis::StopRequested is raised)
// and reports its progress through a callback.
#pragma once

#include "api/request.h"
#include "api/rows.h"
#include "api/sample_choice.h"
#include "api/units_plan.h"

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::api {

// Called after each sample or assemblage: how many are done of how many.
using Progress = std::function<void(std::size_t done, std::size_t total)>;

struct NamedRows {
    std::string Name; // the sample's or group's; empty for a plain list or a whole survey
    Rows Values;
};

struct Analysis {
    Request Settled;                // the request with "auto" levels settled
    std::vector<NamedRows> Results; // in the order of the samples or assemblages
    // Notes on the run as a whole ("2 samples are extrapolated more than
    // twice their isolates"); the notes on one sample stand in its Rows.
    std::vector<std::string> Notes;
};

// One list of counts (a plain list: its seed as given, its messages about "the list").
Analysis AnalyseCounts(const Request& request, std::span<const std::uint64_t> counts, const Progress& progress = {});

// The chosen samples of a table (indexes into its samples; those without
// isolates run too and give what an empty sample gives).
Analysis AnalyseSamples(const Request& request, const tables::CommunityTable& table,
                        std::span<const std::size_t> chosen, const Progress& progress = {});

// Assemblages of sampling units; typeCount: the types their units refer to.
Analysis AnalyseUnits(const Request& request, std::span<const Assemblage> assemblages, std::size_t typeCount,
                      const Progress& progress = {});

// A table's chosen samples read as units: one assemblage, or with a groups
// file's text one per group (in the file's order; notes on samples in no group).
std::vector<Assemblage> TableAssemblages(const tables::CommunityTable& table, std::span<const std::size_t> chosen);
std::vector<Assemblage> GroupAssemblages(const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                                         std::istream& groups, const std::string& groupsFile,
                                         std::vector<std::string>& notes);

// The chosen samples of a table pooled by the groups file's text: a table of
// one sample per group (in the file's order, named after it), each holding
// the summed counts of its samples, as iNEXT compares assemblages. Notes on
// samples in no group; groups none of the chosen is in are left out. Raises
// std::runtime_error for a group whose isolates pass 2^64 - 1.
tables::CommunityTable PooledGroups(const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                                    std::istream& groups, const std::string& groupsFile,
                                    std::vector<std::string>& notes);

// The warning on the samples (noun "sample") or groups ("group") extrapolated
// past where the prediction is reliable; noun empty: the one list or survey.
// unit: "isolates" or "units".
std::string FarWarning(std::size_t far, std::string_view noun, std::string_view unit);

// One sample of counts as the plans take it (its total summed).
tables::Sample SampleOf(std::string name, std::span<const std::uint64_t> counts);

} // namespace moskelt::api
