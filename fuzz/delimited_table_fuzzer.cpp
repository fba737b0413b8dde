// Fuzzes reading text tables as standard input is read: the kind found from
// the content (delimited or .shared, JSON too), then the reader. A table is
// either refused with a TableError or satisfies every invariant.
#include "fuzz/table_invariants.h"
#include "tables/table_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The first byte picks the orientation (bit 0) and the delimiter (bits 1-2:
// found from the header, ',', ';' or tab); the rest is the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace moskelt::tables;
    if (size < 1)
        return 0;
    TableReadOptions options;
    options.Orientation = (data[0] & 1u) != 0 ? SamplesIn::Rows : SamplesIn::Columns;
    constexpr char Delimiters[] = {0, ',', ';', '\t'};
    options.Delimiter = Delimiters[(data[0] >> 1) & 3u];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        fuzz::CheckTable(ReadTableStream(in, "fuzz.csv", options));
    } catch (const TableError& error) {
        if (!std::string(error.what()).starts_with("fuzz.csv: "))
            fuzz::Fail("a refusal that does not name the file");
    }
    return 0;
}
