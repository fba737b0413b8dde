// Reads mothur's .shared format: a header "label, Group, numOtus, OTU names...",
// then one tab-separated row per sample (group) and label.
#pragma once

#include "tables/community_table.h"

#include <istream>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Whether a header line starts the way a .shared file's does.
bool IsSharedHeader(std::string_view line) noexcept;

// Reads the rows of the first label only; a file made for several cut-offs
// holds each sample once per label, and the rows of the other labels are left
// out with a note. file names the input in messages.
CommunityTable ReadSharedTable(std::istream& in, const std::string& file);

} // namespace moskelt::tables
