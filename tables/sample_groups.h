// Which assemblage each sample belongs to: a two-column delimited file of
// sample and group, and the split of the chosen samples by it.
#pragma once

#include "tables/community_table.h"
#include "tables/sample_selection.h"

#include <cstddef>
#include <istream>
#include <limits>
#include <string>
#include <vector>

namespace moskelt::tables {

struct SampleGroups {
    static constexpr std::size_t NoGroup = std::numeric_limits<std::size_t>::max();

    std::vector<std::string> Names;   // the groups, in the order the file first names them
    std::vector<std::size_t> GroupOf; // per sample of the table: its place in Names, or NoGroup
};

// Each line holds a sample's name and its group's name, separated by a
// comma, semicolon or tab (found from the first line, as for tables; cells
// may be quoted). A first line of "sample" and "group" (in any case) is a
// header and passed over; blank lines are too. A line without two cells, an
// empty group, a sample the table lacks or a sample named twice is refused
// with a TableError naming the file, the line and the column; so is a line
// longer than MaxGroupLineBytes and a file whose lines end in CR alone.
// A line of the group file holds two names: one longer than this is refused
// rather than read on (as from /dev/zero) without limit.
inline constexpr std::size_t MaxGroupLineBytes = std::size_t{1} << 20;

SampleGroups ReadSampleGroups(std::istream& in, const std::string& file, const CommunityTable& table);

struct GroupChoice {
    std::string Name;
    std::vector<std::size_t> Indexes; // of the table's samples, in the table's order
};

struct GroupedChoice {
    std::vector<GroupChoice>
        Groups;                     // in the order of SampleGroups::Names; groups none of the chosen is in are left out
    std::vector<std::string> Notes; // one sentence for the chosen samples that are in no group
};

// The chosen samples split by group.
GroupedChoice SplitByGroup(const SampleGroups& groups, const std::vector<std::size_t>& chosen,
                           const CommunityTable& table);

} // namespace moskelt::tables
