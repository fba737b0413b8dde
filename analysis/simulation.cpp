// The two draw models and the statistics over their repetitions.
#include "analysis/simulation.h"

#include "analysis/abundance.h"
#include "analysis/random_variates.h"
#include "analysis/stop_request.h"
#include "engine/seeded_generator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

// The types found at each point, repetition by repetition: Values[r * points + p].
struct Found {
    std::vector<std::uint32_t> Values;
    std::size_t Points = 0;

    std::uint32_t* Repetition(std::size_t r) { return Values.data() + r * Points; }
};

// Records the types found whenever the draws reach the next point.
class PointRecorder {
public:
    PointRecorder(std::span<const std::uint64_t> points, std::uint32_t* out) : points_(points), out_(out) { Advance(); }

    void Draw(std::uint64_t draws, std::uint32_t types)
    {
        if (draws == nextPoint_) {
            out_[next_++] = types;
            Advance();
        }
    }

private:
    void Advance() { nextPoint_ = next_ < points_.size() ? points_[next_] : 0; } // draws never reach 0

    std::span<const std::uint64_t> points_;
    std::uint32_t* out_;
    std::size_t next_ = 0;
    std::uint64_t nextPoint_ = 0;
};

void DrawTypes(std::span<const std::uint64_t> counts, std::uint64_t isolates, std::span<const std::uint64_t> points,
               engine::SeededGenerator& generator, Found& found, std::size_t repetitions)
{
    if (counts.size() + 1 > 0xFFFFFFFFu)
        throw AnalysisError("the list has " + std::to_string(counts.size()) + " types; a draw picks among at most "
                            + std::to_string(0xFFFFFFFFu - 1) + " and the empty entry");
    const auto range = static_cast<std::uint32_t>(counts.size() + 1);
    std::vector<std::uint64_t> remaining(counts.size() + 1);
    std::vector<std::uint8_t> seen(counts.size() + 1);
    StopPoll poll;
    for (std::size_t r = 0; r < repetitions; ++r) {
        std::copy(counts.begin(), counts.end(), remaining.begin());
        std::fill(seen.begin(), seen.end(), 0);
        PointRecorder recorder(points, found.Repetition(r));
        std::uint64_t draws = 0;
        std::uint32_t types = 0;
        while (draws < isolates) {
            poll.Step();
            const std::uint32_t pick = generator.NextBelow(range);
            if (remaining[pick] == 0)
                continue; // void, but the generator has stepped
            --remaining[pick];
            ++draws;
            types += seen[pick] == 0;
            seen[pick] = 1;
            recorder.Draw(draws, types);
        }
    }
}

// How far ahead a second generator runs to announce the places later draws
// will read, on lists larger than the caches.
constexpr std::uint64_t PrefetchDistance = 32;
constexpr std::uint64_t PrefetchFromBytes = std::uint64_t{1} << 20;

template <typename Index, bool Prefetch>
void ShuffleFromTheBack(Index* isolate, std::uint64_t isolates, std::uint8_t* seen, engine::SeededGenerator& generator,
                        PointRecorder& recorder, StopPoll& poll)
{
    engine::SeededGenerator ahead = generator;
    if constexpr (Prefetch) {
        for (std::uint64_t step = 0; step < PrefetchDistance; ++step)
            ahead.NextBelow(1);
    }
    std::uint32_t types = 0;
    for (std::uint64_t i = isolates; i-- > 0;) {
        poll.Step();
        if constexpr (Prefetch) {
            if (i >= PrefetchDistance)
                __builtin_prefetch(isolate + ahead.NextBelow(static_cast<std::uint32_t>(i - PrefetchDistance + 1)), 1);
        }
        const std::uint32_t j = generator.NextBelow(static_cast<std::uint32_t>(i + 1));
        const Index type = isolate[j];
        isolate[j] = isolate[i];
        types += seen[type] == 0;
        seen[type] = 1;
        recorder.Draw(isolates - i, types);
    }
}

// The repetitions on the isolates' types, kept as Index, the narrowest type
// that holds them: the fewer bytes the isolates take, the more of them the
// caches hold.
template <typename Index>
void Shuffles(std::span<const std::uint64_t> seenCounts, std::uint64_t isolates, std::span<const std::uint64_t> points,
              engine::SeededGenerator& generator, Found& found, std::size_t repetitions)
{
    std::vector<Index> order(isolates);
    std::vector<std::uint8_t> seen(seenCounts.size());
    StopPoll poll;
    for (std::size_t r = 0; r < repetitions; ++r) {
        Index* place = order.data();
        for (std::size_t t = 0; t < seenCounts.size(); ++t)
            place = std::fill_n(place, seenCounts[t], static_cast<Index>(t));
        std::fill(seen.begin(), seen.end(), 0);
        PointRecorder recorder(points, found.Repetition(r));
        if (isolates * sizeof(Index) >= PrefetchFromBytes)
            ShuffleFromTheBack<Index, true>(order.data(), isolates, seen.data(), generator, recorder, poll);
        else
            ShuffleFromTheBack<Index, false>(order.data(), isolates, seen.data(), generator, recorder, poll);
    }
}

// Lists up to the threshold are shuffled as ever: the isolates laid out in
// list order, Fisher-Yates from the back, one generator step per isolate.
void ShuffleIsolates(std::span<const std::uint64_t> counts, std::uint64_t isolates,
                     std::span<const std::uint64_t> points, engine::SeededGenerator& generator, Found& found,
                     std::size_t repetitions)
{
    // A type without isolates takes no place, so the types seen number fit 32 bits.
    std::vector<std::uint64_t> seenCounts;
    for (const std::uint64_t count : counts) {
        if (count > 0)
            seenCounts.push_back(count);
    }
    if (seenCounts.size() <= 0x10000)
        Shuffles<std::uint16_t>(seenCounts, isolates, points, generator, found, repetitions);
    else
        Shuffles<std::uint32_t>(seenCounts, isolates, points, generator, found, repetitions);
}

// The isolates of the types not yet found: their counts in blocks of 64
// types, and a Fenwick tree over the blocks' sums, so that an isolate picked
// by its place among them names its type by a short tree search (the tree is
// 1/64 of the list and stays in the caches) and a scan of one block.
class UnfoundTypes {
public:
    explicit UnfoundTypes(std::span<const std::uint64_t> counts)
        : counts_(counts), left_(counts.size()), tree_((counts.size() + Block - 1) / Block + 1)
    {
        top_ = 1;
        while (top_ * 2 < tree_.size())
            top_ *= 2;
    }

    void Reset()
    {
        std::copy(counts_.begin(), counts_.end(), left_.begin());
        std::fill(tree_.begin(), tree_.end(), 0);
        for (std::size_t t = 0; t < left_.size(); ++t)
            tree_[t / Block + 1] += left_[t];
        for (std::size_t i = 1; i < tree_.size(); ++i) {
            const std::size_t parent = i + (i & (0 - i));
            if (parent < tree_.size())
                tree_[parent] += tree_[i];
        }
    }

    // The type of the isolate at `place` (from 0) in list order, the types found left out.
    std::size_t TypeAt(std::uint64_t place) const
    {
        std::size_t block = 0;
        for (std::size_t step = top_; step > 0; step /= 2) {
            if (block + step < tree_.size() && tree_[block + step] <= place) {
                block += step;
                place -= tree_[block];
            }
        }
        std::size_t type = block * Block;
        while (left_[type] <= place)
            place -= left_[type++];
        return type;
    }

    // Takes the type out; returns its isolates (read here, where the search
    // has just been, rather than from the list, a cache miss more at scale).
    std::uint64_t Remove(std::size_t type)
    {
        const std::uint64_t count = left_[type];
        left_[type] = 0;
        for (std::size_t i = type / Block + 1; i < tree_.size(); i += i & (0 - i))
            tree_[i] -= count;
        return count;
    }

private:
    static constexpr std::size_t Block = 64;

    std::span<const std::uint64_t> counts_;
    std::vector<std::uint64_t> left_;
    std::vector<std::uint64_t> tree_;
    std::size_t top_ = 0;
};

// Each interval between reported points draws its isolates as a whole. The
// isolates still in the pool after m draws are a uniform sample of the list's,
// and the types not yet found have all of theirs in it. So of the next d
// draws, Hypergeometric(d, unfound isolates, pool) fall on unfound types, and
// those are a uniform sample of the unfound isolates. One of them, uniform
// among the unfound isolates, names a newly found type t; the rest are a
// uniform sample of the other unfound isolates, c_t - 1 of which are t's, so
// Hypergeometric(rest, unfound - c_t, unfound - 1) of them fall on types
// still unfound, and so on until none do. The work is a variate and a tree
// search per type found and a variate per point, whatever n.
void DrawIntervals(std::span<const std::uint64_t> counts, std::uint64_t isolates, std::span<const std::uint64_t> points,
                   std::uint32_t seed, Found& found, std::size_t repetitions)
{
    UnfoundTypes unfound(counts);
    Variates variates(seed);
    StopPoll poll;
    for (std::size_t r = 0; r < repetitions; ++r) {
        unfound.Reset();
        std::uint32_t* out = found.Repetition(r);
        std::uint64_t pool = isolates;
        std::uint64_t unfoundIsolates = isolates;
        std::uint64_t drawn = 0;
        std::uint32_t types = 0;
        for (std::size_t p = 0; p < points.size(); ++p) {
            poll.Step();
            const std::uint64_t draws = points[p] - drawn;
            std::uint64_t onUnfound = variates.Hypergeometric(draws, unfoundIsolates, pool);
            pool -= draws;
            drawn = points[p];
            while (onUnfound > 0) {
                poll.Step();
                const std::uint64_t count = unfound.Remove(unfound.TypeAt(variates.Pick(unfoundIsolates)));
                ++types;
                onUnfound = variates.Hypergeometric(onUnfound - 1, unfoundIsolates - count, unfoundIsolates - 1);
                unfoundIsolates -= count;
            }
            out[p] = types;
        }
    }
}

// The values of one point and their statistics. Values spanning a narrow
// range (the usual case) are counted per value, which gives the spread and
// the quantiles without sorting.
class PointValues {
public:
    void Take(std::span<const std::uint32_t> values)
    {
        values_.assign(values.begin(), values.end());
        sum_ = 0;
        least_ = values_.front();
        most_ = least_;
        for (const std::uint32_t v : values_) {
            sum_ += v;
            least_ = std::min(least_, v);
            most_ = std::max(most_, v);
        }
        histogram_.clear();
        if (most_ - least_ <= 4 * values_.size() + 64) {
            histogram_.assign(most_ - least_ + 1, 0);
            for (const std::uint32_t v : values_)
                ++histogram_[v - least_];
        }
    }

    CurveRow Row(std::uint64_t m, std::uint64_t isolates)
    {
        CurveRow row;
        row.M = m;
        row.Method = m == isolates ? CurveMethod::Observed : CurveMethod::Interpolated;
        const double r = static_cast<double>(values_.size());
        const double mean = static_cast<double>(sum_) / r;
        row.Types = mean;
        row.Min = least_;
        row.Max = most_;
        if (values_.size() > 1) {
            const double sd = std::sqrt(SquaredDeviations(mean) / (r - 1.0));
            row.Sd = sd;
            row.Se = sd / std::sqrt(r);
        }
        row.Lower = Quantile(0.025);
        row.Upper = Quantile(0.975);
        return row;
    }

private:
    double SquaredDeviations(double mean) const
    {
        double squares = 0.0;
        if (!histogram_.empty()) {
            for (std::size_t v = 0; v < histogram_.size(); ++v) {
                const double deviation = static_cast<double>(least_ + v) - mean;
                squares += histogram_[v] * deviation * deviation;
            }
            return squares;
        }
        for (const std::uint32_t v : values_)
            squares += (v - mean) * (v - mean);
        return squares;
    }

    // R's default quantile (type 7): between the values at places floor(h)
    // and floor(h) + 1 of the sorted values, h = (R - 1) p.
    double Quantile(double p)
    {
        const double h = static_cast<double>(values_.size() - 1) * p;
        const auto below = static_cast<std::size_t>(std::floor(h));
        const double low = Sorted(below);
        if (below + 1 == values_.size())
            return low;
        return low + (h - static_cast<double>(below)) * (Sorted(below + 1) - low);
    }

    // The value at a place of the sorted values.
    double Sorted(std::size_t place)
    {
        if (!histogram_.empty()) {
            std::size_t passed = 0;
            for (std::size_t v = 0;; ++v) {
                passed += histogram_[v];
                if (passed > place)
                    return static_cast<double>(least_ + v);
            }
        }
        std::nth_element(values_.begin(), values_.begin() + static_cast<std::ptrdiff_t>(place), values_.end());
        return values_[place];
    }

    std::vector<std::uint32_t> values_;
    std::vector<std::uint32_t> histogram_;
    std::uint64_t sum_ = 0;
    std::uint32_t least_ = 0;
    std::uint32_t most_ = 0;
};

} // namespace

std::vector<CurveRow> SimulateCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                    const SimulationOptions& options, std::uint64_t shuffledUpTo)
{
    const std::uint64_t isolates = Summarize(counts).Isolates;
    if (options.Repetitions == 0)
        throw AnalysisError("a simulation needs at least one repetition");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] == 0 || points[i] > isolates || (i > 0 && points[i] <= points[i - 1]))
            throw AnalysisError("the draws to report must rise from 1 to the list's " + std::to_string(isolates)
                                + " isolates; " + std::to_string(points[i]) + " does not");
    }
    if (points.size() > MaxSimulationValues / options.Repetitions)
        throw AnalysisError(std::to_string(points.size()) + " points times " + std::to_string(options.Repetitions)
                            + " repetitions are more than the " + std::to_string(MaxSimulationValues)
                            + " values a simulation keeps");

    Found found;
    found.Points = points.size();
    found.Values.resize(points.size() * options.Repetitions);
    engine::SeededGenerator generator;
    generator.Seed = options.Seed;
    if (options.Model == DrawModel::Types)
        DrawTypes(counts, isolates, points, generator, found, options.Repetitions);
    else if (isolates <= shuffledUpTo)
        ShuffleIsolates(counts, isolates, points, generator, found, options.Repetitions);
    else
        DrawIntervals(counts, isolates, points, options.Seed, found, options.Repetitions);

    return SummarizeRepetitions(found.Values, points, options.Repetitions, isolates);
}

std::vector<CurveRow> SummarizeRepetitions(std::span<const std::uint32_t> values, std::span<const std::uint64_t> points,
                                           std::uint32_t repetitions, std::uint64_t last)
{
    // The values lie repetition by repetition: a point's are gathered from each.
    std::vector<std::uint32_t> gathered(repetitions);
    std::vector<CurveRow> rows;
    rows.reserve(points.size());
    PointValues statistics;
    for (std::size_t p = 0; p < points.size(); ++p) {
        ThrowIfStopRequested();
        for (std::size_t r = 0; r < repetitions; ++r)
            gathered[r] = values[r * points.size() + p];
        statistics.Take(gathered);
        rows.push_back(statistics.Row(points[p], last));
    }
    return rows;
}

} // namespace moskelt::analysis
