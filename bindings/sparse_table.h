// A community table in compressed sparse columns, the form in which the R and
// Python packages hand tables over: per sample the places of its types with
// a count above 0 and those counts.
#pragma once

#include "tables/community_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace moskelt::bindings {

struct SparseTable {
    std::vector<std::string> SampleNames;
    std::vector<std::string> TypeNames;
    // Sample j's cells are [Pointers[j], Pointers[j + 1]) of Types and Counts.
    std::vector<std::int64_t> Pointers;
    std::vector<std::uint32_t> Types; // places in TypeNames, from 0
    std::vector<std::uint64_t> Counts;
    std::vector<std::string> Notes; // what reading or drawing it left out, one sentence each
};

// Raises std::invalid_argument for pointers or types that do not fit the
// names, and for a sample whose counts add up past analysis::MaxIsolates.
tables::CommunityTable TableOf(const SparseTable& sparse);

// The table's types keep their names; a file that names none (mothur's
// .rabund) has them numbered from 1.
SparseTable SparseOf(const tables::CommunityTable& table);

} // namespace moskelt::bindings
