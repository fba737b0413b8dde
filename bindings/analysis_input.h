// The data a face hands over and the run of a request on it: a list of
// counts, a community table, or an incidence-frequency list, with the notes
// of the run as sentences and the rows as named columns.
#pragma once

#include "bindings/result_columns.h"
#include "bindings/sparse_table.h"

#include "api/request.h"
#include "tables/community_table.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace moskelt::bindings {

struct AnalysisInput {
    enum class Kind {
        List,  // Counts: one sample, a count per type, as moskelt-curve's typed list
        Table, // Table: samples of a community table
    };
    Kind Type = Kind::List;
    // A list's counts; with incidence data first the units T, then the units
    // each type was found in, as an incidence-frequency list.
    std::vector<std::uint64_t> Counts;
    tables::CommunityTable Table;
    // Names the table in notes and messages (a file's name); empty for data
    // that came from memory.
    std::string Source;
};

// Which sample is in which group, as the text of a groups file (one
// "sample,group" line each), and the name that file goes by in messages.
struct GroupsInput {
    std::string Text;
    std::string File;
};

struct AnalysisOutcome {
    ResultColumns Columns;
    std::vector<std::string> Notes; // as moskelt-curve words them after "note: ", without it
};

// Runs request on input. incidence: a table's samples are sampling units
// (a list is an incidence-frequency list); groups split the units into
// assemblages. Raises analysis::AnalysisError, tables::TableError or
// std::runtime_error with moskelt-curve's message for what it refuses, and
// analysis::StopRequested when the stop check asks it to stop.
AnalysisOutcome Analyse(const api::Request& request, const AnalysisInput& input, bool incidence,
                        const std::optional<GroupsInput>& groups);

// The table's samples drawn down to request.Depth isolates each, from
// request.Seed (moskelt-curve --subsample); samples with fewer are left out
// with a note. Raises std::invalid_argument for a list, or when no sample
// reaches the depth.
SparseTable Subsample(const api::Request& request, const AnalysisInput& input);

} // namespace moskelt::bindings
