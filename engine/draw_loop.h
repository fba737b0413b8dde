// The draws of one repetition: the simple loop that takes one generator step
// after another, and the block loop that computes a block of steps side by
// side and passes only the promising ones through the table. Both give the
// same lines, sums, tables and generator state.
#pragma once

#include "engine/calc_curve.h"
#include "engine/draw_block_filter.h"
#include "engine/draw_path.h"
#include "engine/seeded_generator.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace moskelt::engine {

// Raised when a draw path is asked for that this processor cannot run.
class UnsupportedDrawPath : public std::invalid_argument {
public:
    explicit UnsupportedDrawPath(DrawPath path);
};

// Draws until total isolates are taken and returns the number of draws. A
// draw picks one of the types or the empty entry after them, each equally
// likely; landing on a type with nothing left is void but still costs a
// generator step. At least one draw is made, even when total is 0. The
// types end with the empty entry; sums has room for total + 1 elements.
std::uint32_t SimpleDrawRepetition(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                                   std::uint32_t total);

// The draws of repetition after repetition on one path, keeping its scratch
// space between them.
class DrawLoop {
public:
    explicit DrawLoop(DrawPath path);

    // The same as SimpleDrawRepetition, on this loop's path.
    std::uint32_t DrawRepetition(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                                 std::uint32_t total);

private:
    std::uint32_t DrawInBlocks(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                               std::uint32_t total);

    BlockFilter filter_;
    std::vector<std::uint32_t> live_; // bit per entry, cleared once the entry is found empty
    std::vector<std::uint32_t> kept_; // the steps of the current block that may draw
    std::vector<ResultLine> lines_;   // drawn lines not yet handed to the host
};

} // namespace moskelt::engine
