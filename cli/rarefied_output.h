// --subsample DEPTH: the chosen samples of a table drawn down to DEPTH
// isolates and written as a table, in the format the output's name asks for.
#pragma once

#include "cli/standard_descriptors.h"

#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

struct RarefiedOutput {
    std::uint64_t depth = 0;
    std::uint32_t seed = 0;
    unsigned threads = 1;
    tables::SamplesIn orientation = tables::SamplesIn::Columns; // of CSV and TSV, as the table was read
    std::optional<std::string> path;                            // nothing: CSV to standard output
};

// What is wrong with the output's name for a rarefied table, as a usage error.
std::optional<std::string> rarefiedOutputRefusal(const std::optional<std::string>& path);

// Draws and writes the table; notes (notesFirst, then the samples left out)
// go to standard error before it is written, and are returned. Nothing is
// written when a sample cannot be drawn, on Ctrl-C (Interrupted) or when the
// write fails.
std::vector<std::string> writeRarefiedTable(const RarefiedOutput& output, const tables::CommunityTable& table,
                                            const std::vector<std::size_t>& chosen, const std::string& name,
                                            const std::vector<std::string>& notesFirst,
                                            const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
