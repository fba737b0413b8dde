// The first half of the block draw loop: the generator steps of a block,
// computed side by side, keeping only those whose entry may still have
// isolates. One version per instruction set.
#pragma once

#include "engine/draw_path.h"

#include <cstddef>
#include <cstdint>

namespace moskelt::engine {

// Generator steps per block. A repetition that ends inside a block has
// computed the rest of it for nothing, so a block is kept short.
inline constexpr std::uint32_t BlockSteps = 256;

// A kept step is written as (step << 16) | entry, with step 0 .. BlockSteps-1
// counted from the block's start: the entry fits 16 bits as long as the
// table holds at most this many entries.
inline constexpr std::uint32_t MaxBlockEntries = 1u << 16;

// Room the kept steps need: a filter stores whole vectors, past the last kept one.
inline constexpr std::size_t KeptRoom = BlockSteps + 16;

// The live entries as bits: entry i is bit i % 32 of word i / 32. A filter
// may read this many words even when the table needs fewer, zero past the end.
inline constexpr std::size_t MinLiveWords = 32;

inline constexpr std::size_t LiveWords(std::uint32_t entries) noexcept
{
    const std::size_t words = (static_cast<std::size_t>(entries) + 31) / 32;
    return words < MinLiveWords ? MinLiveWords : words;
}

// seed: the state before the block's first step; range: the entries drawn
// from (1 .. MaxBlockEntries); live: a bit per entry that may have isolates
// left, in LiveWords(range) words; kept: KeptRoom slots. Keeps the steps whose
// entry's bit is set and returns how many, in step order.
using BlockFilter = std::size_t (*)(std::uint32_t seed, std::uint32_t range, const std::uint32_t* live,
                                    std::uint32_t* kept) noexcept;

// The filter of a block path, or nothing for the simple path.
BlockFilter BlockFilterFor(DrawPath path) noexcept;

} // namespace moskelt::engine
