// Fuzzes the BIOM 2.1 (HDF5) reader's checks of what a file declares: the
// input is decoded into the arrays of a well-formed HDF5 file (shape, ids,
// sample starts, rows and counts that need not agree), which is made in
// memory and read in this process. Each is refused with a TableError or gives
// a table that satisfies every invariant. Damaged HDF5 structure is not fed:
// the library itself can crash on it, which the helper process answers.
#include "fuzz/table_invariants.h"
#include "tables/biom_hdf5_reader.h"
#include "tests/tables/biom_hdf5_writer.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using moskelt::tables::test::Biom2Arrays;

Biom2Arrays Decode(FuzzedDataProvider& input)
{
    Biom2Arrays arrays;
    const auto types = input.ConsumeIntegralInRange<std::size_t>(0, 6);
    const auto samples = input.ConsumeIntegralInRange<std::size_t>(0, 4);
    for (std::size_t t = 0; t < types; ++t)
        arrays.ObservationIds.push_back("t" + std::to_string(t));
    for (std::size_t s = 0; s < samples; ++s)
        arrays.SampleIds.push_back(input.ConsumeRandomLengthString(6));
    arrays.Shape = {input.ConsumeIntegralInRange<std::int64_t>(-1, 7),
                    static_cast<std::int64_t>(samples) + input.ConsumeIntegralInRange<std::int64_t>(-1, 1)};
    const auto starts = samples + 1 - input.ConsumeIntegralInRange<std::size_t>(0, 1);
    for (std::size_t s = 0; s < starts; ++s)
        arrays.Indptr.push_back(input.ConsumeIntegralInRange<std::int64_t>(-1, 14));
    const auto entries = input.ConsumeIntegralInRange<std::size_t>(0, 12);
    for (std::size_t k = 0; k < entries; ++k) {
        arrays.Indices.push_back(input.ConsumeIntegralInRange<std::int64_t>(-1, 7));
        arrays.Data.push_back(input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                                  : static_cast<double>(input.ConsumeIntegralInRange<int>(0, 20)));
    }
    if (input.ConsumeBool())
        arrays.Indices.push_back(0);
    arrays.FixedLengthIds = input.ConsumeBool();
    arrays.SignedIntegerData = input.ConsumeBool();
    return arrays;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace moskelt::tables;
    FuzzedDataProvider input(data, size);
    std::string image;
    try {
        image = test::Biom2Image(Decode(input));
    } catch (const std::runtime_error&) {
        return 0; // arrays the HDF5 library will not write
    }
    fuzz::CheckReading("fuzz.biom", [&] { return ReadBiomHdf5Image(image, "fuzz.biom"); });
    return 0;
}
