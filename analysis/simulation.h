// The curve by simulation: the isolates drawn in a seeded random order, R
// times, with the spread of the types found at each point over the repetitions.
#pragma once

#include "analysis/curve_row.h"

#include <cstdint>
#include <span>
#include <vector>

namespace moskelt::analysis {

enum class DrawModel {
    // The window's calculation: each draw picks one of the list's types or
    // the empty entry after them, NextBelow(types + 1), every one equally
    // likely; a pick without isolates left is void but costs a generator
    // step. Types of count 0 take part in the pick. For lists within the
    // window's limits, the means rounded half up are the window's result lines.
    Types,
    // The classical model: every order of the isolates equally likely.
    // Lists of up to ShuffledIsolatesUpTo isolates are shuffled: the
    // isolates laid out in list order (the first type's isolates first); for
    // i from n - 1 down to 0 a draw takes j = NextBelow(i + 1) from engine/'s
    // SeededGenerator and draws the isolate at j, whose place the isolate at
    // i takes (Fisher-Yates from the back); every repetition starts from list
    // order again. Larger lists draw each stretch between reported points as
    // a whole from analysis/'s Variates (mt19937_64 seeded with the seed):
    // how many of its draws fall on types not yet found (hypergeometric),
    // then one by one which types those are. The types found at each point
    // have exactly the distribution of drawing the isolates one at a time, in
    // time of the order of the types found and the points, whatever n.
    Isolates,
};

// points x repetitions may be at most this many (4 bytes each are kept).
inline constexpr std::uint64_t MaxSimulationValues = std::uint64_t{1} << 28;
// Up to this many isolates the classical model shuffles: the isolates still
// lie in the caches, the shuffle keeps up with the stretches when every draw
// is reported, and a seed gives the numbers of earlier versions. Past it the
// stretches drawn as a whole are several times faster.
inline constexpr std::uint64_t ShuffledIsolatesUpTo = std::uint64_t{1} << 22;

struct SimulationOptions {
    DrawModel Model = DrawModel::Types;
    std::uint32_t Repetitions = 1;
    // The state engine/'s SeededGenerator (a shuffle's) or Variates (the
    // stretches') starts from, once for all repetitions.
    std::uint32_t Seed = 0;
};

// One row per point (ascending, each from 1 to n; n itself gives the
// observed row): Types = the mean over the repetitions (unrounded), Se =
// SD / sqrt(R), Sd, Min, Max, Lower/Upper = the 2.5% and 97.5% quantiles
// (R's type 7); Se and Sd empty for one repetition; Coverage empty. Memory
// O(types + points x R), and O(n) more for a shuffled list. `shuffledUpTo`
// moves the classical model's threshold (tests and benchmarks reach either
// way with it). Raises AnalysisError for points out of order or
// range, no repetitions, more than MaxSimulationValues values, more types
// than a 32-bit draw can pick (window's model), or counts adding up to more
// than MaxIsolates.
std::vector<CurveRow> SimulateCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                    const SimulationOptions& options,
                                    std::uint64_t shuffledUpTo = ShuffledIsolatesUpTo);

// The rows of a simulation from what it found, values[r * points + p] being
// the types at points[p] in repetition r, with the statistics SimulateCurve
// gives; the point equal to `last` (the whole sample) is the observed row.
std::vector<CurveRow> SummarizeRepetitions(std::span<const std::uint32_t> values, std::span<const std::uint64_t> points,
                                           std::uint32_t repetitions, std::uint64_t last);

} // namespace moskelt::analysis
