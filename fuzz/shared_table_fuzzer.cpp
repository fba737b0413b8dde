// Fuzzes mothur's .shared reader directly, with or without a chosen label: a
// table is either refused with a TableError naming the file or satisfies
// every invariant.
#include "fuzz/table_invariants.h"
#include "tables/shared_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// The first byte, when odd, asks for the label "0.03" instead of the first.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace moskelt::tables;
    if (size < 1)
        return 0;
    const std::string label = (data[0] & 1u) != 0 ? "0.03" : "";
    std::istringstream in(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    try {
        fuzz::CheckTable(ReadSharedTable(in, "fuzz.shared", label));
    } catch (const TableError& error) {
        if (!std::string(error.what()).starts_with("fuzz.shared: "))
            fuzz::Fail("a refusal that does not name the file");
    }
    return 0;
}
