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
    // The classical model: every order of the isolates equally likely. Each
    // stretch between reported points is drawn as a whole from analysis/'s
    // Variates (mt19937_64 seeded with the seed): how many of its draws fall
    // on types not yet found (hypergeometric), then one by one which types
    // those are. The types found at each point have exactly the distribution
    // of drawing the isolates one at a time, in time of the order of the
    // types found and the points, whatever the number of isolates.
    Isolates,
};

// points x repetitions may be at most this many (4 bytes each are kept).
inline constexpr std::uint64_t MaxSimulationValues = std::uint64_t{1} << 28;

struct SimulationOptions {
    DrawModel Model = DrawModel::Types;
    std::uint32_t Repetitions = 1;
    // The state engine/'s SeededGenerator starts from, once for all repetitions.
    std::uint32_t Seed = 0;
};

// One row per point (ascending, each from 1 to n; n itself gives the
// observed row): Types = the mean over the repetitions (unrounded), Se =
// SD / sqrt(R), Sd, Min, Max, Lower/Upper = the 2.5% and 97.5% quantiles
// (R's type 7); Se and Sd empty for one repetition; Coverage empty. Memory
// O(types + points x R). Raises AnalysisError for points out of order or
// range, no repetitions, more than MaxSimulationValues values, more types
// than a 32-bit draw can pick (window's model), or counts adding up to more
// than MaxIsolates.
std::vector<CurveRow> SimulateCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                    const SimulationOptions& options);

// The rows of a simulation from what it found, values[r * points + p] being
// the types at points[p] in repetition r, with the statistics SimulateCurve
// gives; the point equal to `last` (the whole sample) is the observed row.
std::vector<CurveRow> SummarizeRepetitions(std::span<const std::uint32_t> values,
                                           std::span<const std::uint64_t> points, std::uint32_t repetitions,
                                           std::uint64_t last);

} // namespace moskelt::analysis
