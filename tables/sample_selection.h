// Which samples of a table to run: all, some by name, or a range of positions.
// Samples without isolates are left out of every choice with a note, since
// they have no curve to draw.
#pragma once

#include "tables/community_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::tables {

// Positions count from 1, both ends included.
struct PositionRange {
    std::size_t From = 1;
    std::size_t To = 0; // 0: to the last sample
};

// Reads "FROM-TO", "FROM-" (to the end) or "N" (that sample alone); nothing
// for any other text, a 0 or a range that ends before it starts.
std::optional<PositionRange> ParsePositionRange(std::string_view text) noexcept;

// The chosen samples as indexes into the table, in the table's order.
struct SampleChoice {
    std::vector<std::size_t> Indexes;
    std::vector<std::string> Notes; // samples left out, one sentence each
    // The samples left out for holding no isolates, in the table's order: a
    // note each in Notes, which a caller may show as one line.
    std::vector<std::string> WithoutIsolates;
};

SampleChoice AllSamples(const CommunityTable& table);

// The samples with these names, in the table's order however they are given.
// A name the table lacks is refused; file names the table in that message.
SampleChoice SamplesNamed(const CommunityTable& table, const std::vector<std::string>& names, const std::string& file);

// The samples at these positions. A range that runs past the last sample
// ends there, so that fixed-size shards need not know the table's size; one
// that starts past it chooses nothing, with a note.
SampleChoice SamplesInRange(const CommunityTable& table, PositionRange range);

} // namespace moskelt::tables
