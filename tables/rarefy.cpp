// Rarefying. A draw picks min(depth, isolates - depth) distinct isolate
// positions (those kept, or those put back when most are kept) and counts
// them per type along the running total of the counts, so its cost follows
// the depth and the sample's isolates and types, never the table's width.
#include "tables/rarefy.h"

#include "tables/table_faults.h"
#include "tables/type_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace moskelt::tables {
namespace {

// The positions a draw holds at once: 2 GiB.
constexpr std::uint64_t MostPositions = std::uint64_t{1} << 28;

// Calls the caller's stop check once every Period steps of a loop whose steps
// cost nanoseconds, so that asking costs nothing measurable.
class StopPoll {
public:
    explicit StopPoll(const StopCheck& check) noexcept : check_(check) {}

    void Step()
    {
        if (--left_ == 0) {
            left_ = Period;
            Check();
        }
    }

    // Asks now, before a step that takes long by itself.
    void Check() const
    {
        if (check_)
            check_();
    }

private:
    static constexpr std::uint32_t Period = 1u << 16;
    const StopCheck& check_;
    std::uint32_t left_ = Period;
};

// Uniform positions below total (Lemire's multiply-shift with rejection), so
// the draw does not depend on the standard library's distributions. Below
// 2^32 each output of the generator gives two positions, low half first.
class UniformPositions {
public:
    UniformPositions(std::mt19937_64& generator, std::uint64_t total) noexcept : generator_(generator), total_(total) {}

    std::uint64_t Next()
    {
        if (total_ > UINT32_MAX)
            return Wide();
        const auto bound = static_cast<std::uint32_t>(total_);
        std::uint64_t product = std::uint64_t{Half()} * bound;
        auto low = static_cast<std::uint32_t>(product);
        if (low < bound) {
            const std::uint32_t threshold = static_cast<std::uint32_t>(0 - bound) % bound;
            while (low < threshold) {
                product = std::uint64_t{Half()} * bound;
                low = static_cast<std::uint32_t>(product);
            }
        }
        return product >> 32;
    }

private:
    std::mt19937_64& generator_;
    const std::uint64_t total_;
    std::uint64_t spare_ = 0;
    bool hasSpare_ = false;

    std::uint32_t Half()
    {
        if (hasSpare_) {
            hasSpare_ = false;
            return static_cast<std::uint32_t>(spare_ >> 32);
        }
        spare_ = generator_();
        hasSpare_ = true;
        return static_cast<std::uint32_t>(spare_);
    }

    std::uint64_t Wide()
    {
        __extension__ using Product = unsigned __int128;
        Product product = static_cast<Product>(generator_()) * total_;
        auto low = static_cast<std::uint64_t>(product);
        if (low < total_) {
            const std::uint64_t threshold = (0 - total_) % total_;
            while (low < threshold) {
                product = static_cast<Product>(generator_()) * total_;
                low = static_cast<std::uint64_t>(product);
            }
        }
        return static_cast<std::uint64_t>(product >> 64);
    }
};

// A draw is the first `count` distinct positions in a stream of uniform
// positions below total: every subset of that size is equally likely. The two
// ways of finding them below take the same stream and give the same set.

// For a sample whose isolates are few beside the draw: a bit per isolate, so
// a repeat is seen at once, and the positions per type are counted by words.
class PositionBits {
public:
    void Draw(std::mt19937_64& generator, std::uint64_t total, std::uint64_t count, StopPoll& stop)
    {
        words_.assign(static_cast<std::size_t>(total / 64 + 1), 0);
        UniformPositions uniform(generator, total);
        for (std::uint64_t found = 0; found < count;) {
            stop.Step();
            const std::uint64_t position = uniform.Next();
            std::uint64_t& word = words_[static_cast<std::size_t>(position / 64)];
            const std::uint64_t bit = std::uint64_t{1} << (position % 64);
            if ((word & bit) == 0) {
                word |= bit;
                ++found;
            }
        }
    }

    // The positions drawn from begin up to end.
    std::uint64_t Count(std::uint64_t begin, std::uint64_t end) const noexcept
    {
        std::uint64_t hits = 0;
        while (begin < end) {
            const std::uint64_t offset = begin % 64;
            const std::uint64_t width = std::min<std::uint64_t>(64 - offset, end - begin);
            std::uint64_t word = words_[static_cast<std::size_t>(begin / 64)] >> offset;
            if (width < 64)
                word &= (std::uint64_t{1} << width) - 1;
            hits += static_cast<std::uint64_t>(std::popcount(word));
            begin += width;
        }
        return hits;
    }

private:
    std::vector<std::uint64_t> words_;
};

// Sorts positions from `from` on in blocks, then merges the blocks pairwise,
// asking between steps whether to stop: one sort of 2^28 positions would
// take seconds without a word.
void SortAskingToStop(std::vector<std::uint64_t>& positions, std::size_t from, StopPoll& stop)
{
    constexpr std::size_t Block = std::size_t{1} << 18;
    const auto at = [&](std::size_t index) {
        return positions.begin() + static_cast<std::ptrdiff_t>(std::min(index, positions.size()));
    };
    for (std::size_t begin = from; begin < positions.size(); begin += Block) {
        stop.Check();
        std::sort(at(begin), at(begin + Block));
    }
    for (std::size_t width = Block; from + width < positions.size(); width *= 2)
        for (std::size_t begin = from; begin + width < positions.size(); begin += 2 * width) {
            stop.Check();
            std::inplace_merge(at(begin), at(begin + width), at(begin + 2 * width));
        }
}

// For a sample of many isolates: the positions themselves, sorted, drawn in
// rounds that replace the repeats of the round before.
void DistinctPositions(std::mt19937_64& generator, std::uint64_t total, std::uint64_t count,
                       std::vector<std::uint64_t>& positions, StopPoll& stop)
{
    positions.clear();
    UniformPositions uniform(generator, total);
    while (positions.size() < count) {
        const std::size_t kept = positions.size();
        for (std::uint64_t i = kept; i < count; ++i) {
            stop.Step();
            positions.push_back(uniform.Next());
        }
        SortAskingToStop(positions, kept, stop);
        stop.Check();
        std::inplace_merge(positions.begin(), positions.begin() + static_cast<std::ptrdiff_t>(kept), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    }
}

} // namespace

SampleDraws::SampleDraws(const Sample& sample, std::uint32_t seed, StopCheck stop)
    : source_(sample), order_(InTypeOrder(sample)), generator_(seed), stop_(std::move(stop))
{
}

Sample SampleDraws::Next(std::uint64_t depth)
{
    const std::uint64_t total = source_.Total;
    if (depth > total)
        throw std::invalid_argument("sample " + Quoted(source_.Name) + " has fewer than " + std::to_string(depth)
                                    + " isolates");
    const bool putBack = depth > total - depth; // draw the isolates left behind instead
    const std::uint64_t positions = putBack ? total - depth : depth;
    if (positions > MostPositions)
        throw TableError("sample " + Quoted(source_.Name) + ": a draw of " + std::to_string(depth) + " of its "
                         + std::to_string(total) + " isolates is too large to hold (at most "
                         + std::to_string(MostPositions) + " isolates drawn or left behind)");
    // Bits while they take no more memory than the positions would.
    const bool bits = total / 64 <= positions;
    StopPoll stop(stop_);
    PositionBits drawnBits;
    if (bits)
        drawnBits.Draw(generator_, total, positions, stop);
    else
        DistinctPositions(generator_, total, positions, positions_, stop);

    Sample drawn;
    drawn.Name = source_.Name;
    drawn.Total = depth;
    std::uint64_t begin = 0; // where the current type's isolates begin
    auto position = positions_.begin();
    for (const std::size_t i : order_) {
        stop.Step();
        const std::uint64_t count = source_.Counts[i];
        std::uint64_t hits = 0;
        if (bits) {
            hits = drawnBits.Count(begin, begin + count);
        } else {
            const auto past = std::lower_bound(position, positions_.end(), begin + count);
            hits = static_cast<std::uint64_t>(past - position);
            position = past;
        }
        begin += count;
        const std::uint64_t kept = putBack ? count - hits : hits;
        if (kept != 0) {
            drawn.Counts.push_back(kept);
            drawn.Types.push_back(source_.Types.empty() ? static_cast<std::uint32_t>(i) : source_.Types[i]);
        }
    }
    return drawn;
}

DrawSummary AverageOverDraws(const Sample& sample, std::uint64_t depth, std::uint32_t seed, std::size_t draws,
                             const DrawStatistic& statistic)
{
    DrawSummary summary;
    std::vector<double> squares; // running sums of squared deviations (Welford)
    SampleDraws source(sample, seed);
    for (std::size_t draw = 1; draw <= draws; ++draw) {
        const std::vector<double> values = statistic(source.Next(depth).Counts);
        if (draw == 1) {
            summary.Mean.assign(values.size(), 0.0);
            squares.assign(values.size(), 0.0);
        }
        for (std::size_t v = 0; v < values.size() && v < summary.Mean.size(); ++v) {
            const double delta = values[v] - summary.Mean[v];
            summary.Mean[v] += delta / static_cast<double>(draw);
            squares[v] += delta * (values[v] - summary.Mean[v]);
        }
    }
    summary.Sd.resize(summary.Mean.size());
    for (std::size_t v = 0; v < squares.size(); ++v)
        summary.Sd[v] = draws > 1 ? std::sqrt(squares[v] / static_cast<double>(draws - 1)) : 0.0;
    return summary;
}

} // namespace moskelt::tables
