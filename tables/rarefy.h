// Rarefying one sample: drawn down to a number of isolates without
// replacement, once or as statistics averaged over draws.
#pragma once

#include "tables/community_table.h"
#include "tables/stop_check.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace moskelt::tables {

// The draws of one sample: every isolate equally likely, none taken twice.
// The generator (std::mt19937_64, the same on every platform) starts from the
// seed given, the sample's own: the same seed gives the same draws however
// the sample's counts are stored, and successive calls give the draws after
// it. A depth past the sample's isolates is a caller's fault
// (std::invalid_argument); a draw that would hold more than 2^28 positions
// (drawn, or left behind when most are drawn) is refused with a TableError.
class SampleDraws {
public:
    // stop is called often while a draw runs (tables/stop_check.h).
    SampleDraws(const Sample& sample, std::uint32_t seed, StopCheck stop = {});

    // The next draw of depth isolates: a sample of the same name whose counts
    // (non-zero only) and types follow the table's type order.
    Sample Next(std::uint64_t depth);

private:
    const Sample& source_;
    std::vector<std::size_t> order_; // the positions of the counts in type order
    std::mt19937_64 generator_;
    std::vector<std::uint64_t> positions_;
    StopCheck stop_;
};

// A statistic of one draw: the values it gives for the counts of the draw
// (their order and number fixed by the statistic).
using DrawStatistic = std::function<std::vector<double>(const std::vector<std::uint64_t>& counts)>;

// The statistic's values averaged over `draws` draws of depth isolates, each
// with its standard deviation (divisor draws - 1; 0 for a single draw). The
// draws are SampleDraws' from seed, so the first is the one a rarefied table
// gets for the sample with the same seed.
struct DrawSummary {
    std::vector<double> Mean;
    std::vector<double> Sd;
};
DrawSummary AverageOverDraws(const Sample& sample, std::uint64_t depth, std::uint32_t seed, std::size_t draws,
                             const DrawStatistic& statistic);

} // namespace moskelt::tables
