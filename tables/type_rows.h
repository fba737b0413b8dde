// A table's counts type by type (compressed sparse rows), as the writers of
// tables with the types in rows need them; built from the per-sample form in
// time and memory that follow the non-zero cells.
#pragma once

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace moskelt::tables {

struct TypeRows {
    // Type t's counts are Counts[Start[t] .. Start[t + 1]), in Samples' columns.
    std::vector<std::uint64_t> Start;
    std::vector<std::uint32_t> Samples;
    std::vector<std::uint64_t> Counts;
};

TypeRows ByType(const CommunityTable& table);

// The positions of the sample's counts in type order (a reader may store
// them in the file's order).
std::vector<std::size_t> InTypeOrder(const Sample& sample);

// The type's name, or its number from 1 when the table names no types.
std::string TypeName(const CommunityTable& table, std::size_t type);

} // namespace moskelt::tables
