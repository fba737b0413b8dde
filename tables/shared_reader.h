// Reads mothur's .shared format: a header "label, Group, numOtus, OTU names...",
// then one tab-separated row per sample (group) and label.
#pragma once

#include "tables/community_table.h"

#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Whether a header line starts the way a .shared file's does. The third word
// counts the types in mothur's word for them: numOtus, numASVs, numPhylos, ...
bool IsSharedHeader(std::string_view line) noexcept;

// Reads the rows of one label: label, or the first label when it is empty. A
// file made for several cut-offs holds each sample once per label; the rows
// of the other labels are left out with a note. A label holds as many OTUs as
// its rows say (a wider cut-off joins OTUs), the first ones the header names.
// file names the input in messages.
CommunityTable ReadSharedTable(std::istream& in, const std::string& file, const std::string& label = {});

} // namespace moskelt::tables
