// Fuzzes the BIOM 1.0 (JSON) reader on arbitrary documents: each is refused
// with a TableError or gives a table that satisfies every invariant.
#include "fuzz/table_invariants.h"
#include "tables/biom_json_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace moskelt::tables;
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    fuzz::CheckReading("fuzz.biom", [&] { return ReadBiomJson(in, "fuzz.biom"); });
    return 0;
}
