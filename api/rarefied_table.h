// A table's chosen samples drawn down to the same number of isolates, each
// from its own seed, on several threads, in the table's order.
#pragma once

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace moskelt::api {

// The chosen samples drawn down to depth each.
struct RarefiedTable {
    // In the table's order; the types (TypeCount, TypeNames) are the table's,
    // those no sample keeps included, as vegan's rrarefy keeps them.
    tables::CommunityTable Table;
    // Samples with fewer than depth isolates, left out, in the table's order,
    // for the caller's note.
    std::vector<std::string> LeftOut;
};

// indexes: the chosen samples (as SampleChoice gives them). Each sample is
// drawn from SampleSeed of seed and its name, so it is drawn the same alone,
// in a subset or in the whole table. threads: as the table runs take them
// (0: all cores).
// drawn: called on the calling thread as each sample is handed over, in
// order, for a progress line; what it raises stops the run.
// "2 samples have fewer than 100 isolates and are left out: 'A', 'B'", the
// note both faces give for RarefiedTable::LeftOut (which must not be empty).
std::string LeftOutNote(const std::vector<std::string>& leftOut, std::uint64_t depth);

RarefiedTable Rarefy(const tables::CommunityTable& table, const std::vector<std::size_t>& indexes, std::uint64_t depth,
                     std::uint32_t seed, unsigned threads = 0, const std::function<void()>& drawn = {});

} // namespace moskelt::api
