// Which of a table's samples a run takes: all, those named, or those at a
// range of positions. The one rule behind --sample and --samples, for a
// table's samples and for its sampling units alike.
#pragma once

#include "tables/community_table.h"
#include "tables/sample_selection.h"

#include <optional>
#include <string>
#include <vector>

namespace moskelt::api {

struct SampleRequest {
    std::vector<std::string> Names;                 // in any order; empty: not by name
    std::optional<tables::PositionRange> Positions; // FROM-TO
};

// The chosen samples that hold isolates, with a note for each left out. A
// name the table lacks is refused (tables::TableError naming file).
tables::SampleChoice ChooseSamples(const tables::CommunityTable& table, const SampleRequest& request,
                                   const std::string& file);

// The chosen samples read as sampling units: those without isolates
// included, since a unit where nothing was found was still surveyed.
std::vector<std::size_t> ChooseUnits(const tables::CommunityTable& table, const SampleRequest& request,
                                     const std::string& file);

} // namespace moskelt::api
