// Test helper: writes BIOM 2.1 files with the HDF5 C library, laid out as
// BIOM's own tools write them, from arrays a test may break on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace moskelt::tables::test {

struct Biom2Arrays {
    std::vector<std::string> SampleIds;
    std::vector<std::string> ObservationIds;
    // The counts column by column (per sample): data[indptr[s] .. indptr[s+1]),
    // in the rows indices gives.
    std::vector<std::int64_t> Indptr;
    std::vector<std::int64_t> Indices;
    std::vector<double> Data;
    std::vector<std::int64_t> Shape; // the root attribute: types, samples
    bool FixedLengthIds = false;     // ids as fixed-length strings instead of variable-length ones
    bool SignedIntegerData = false;  // data as 32-bit signed integers instead of 64-bit floating point
};

// The arrays of a dense matrix given as types x samples.
Biom2Arrays FromDense(const std::vector<std::string>& types, const std::vector<std::string>& samples,
                      const std::vector<std::vector<double>>& counts);

void WriteBiom2(const std::string& path, const Biom2Arrays& arrays);

// The bytes of the file WriteBiom2 would write, made in memory.
std::string Biom2Image(const Biom2Arrays& arrays);

} // namespace moskelt::tables::test
