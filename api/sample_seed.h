// The seed each sample's simulation starts from. It depends on the given seed
// and the sample's name only, so a sample gives the same numbers alone, in a
// subset or in the whole table, and in any order of running.
#pragma once

#include <cstdint>
#include <string_view>

namespace moskelt::api {

// FNV-1a (64 bits: offset basis 14695981039346656037, prime 1099511628211) over
// the seed's four bytes, lowest byte first, then the bytes of the name as
// stored (UTF-8); the sample's seed is the upper 32 bits of the hash xor the
// lower 32 bits.
constexpr std::uint32_t SampleSeed(std::uint32_t seed, std::string_view name) noexcept
{
    std::uint64_t hash = 14695981039346656037ull;
    const auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int shift = 0; shift < 32; shift += 8)
        mix(static_cast<std::uint8_t>(seed >> shift));
    for (const char c : name)
        mix(static_cast<std::uint8_t>(c));
    return static_cast<std::uint32_t>(hash >> 32) ^ static_cast<std::uint32_t>(hash);
}

} // namespace moskelt::api
