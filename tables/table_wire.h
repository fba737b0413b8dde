// A community table as bytes, so that a helper process can hand a table it
// has read back to the program that asked for it, over a pipe.
#pragma once

#include "tables/community_table.h"

#include <string>
#include <string_view>

namespace moskelt::tables {

// The table as bytes: a first line naming the form, then the type count, the
// samples (name, non-zero counts each with its type), the types' names and
// the notes, every number as 8 bytes in the machine's order and every text
// after its length.
std::string TableToWire(const CommunityTable& table);

// A refusal as bytes: the message of a table that could not be read.
std::string RefusalToWire(std::string_view message);

// What a helper handed back: a table, or a TableError with the helper's
// refusal. Bytes of any other form are refused with a TableError naming file;
// no length read from the bytes is trusted beyond what the bytes hold.
CommunityTable TableFromWire(std::string_view bytes, const std::string& file);

} // namespace moskelt::tables
