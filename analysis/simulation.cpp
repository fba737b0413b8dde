// The two draw loops and the statistics over their repetitions.
#include "analysis/simulation.h"

#include "analysis/abundance.h"
#include "engine/seeded_generator.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace moskelt::analysis {

namespace {

// The types found at each point, point by point: found[p * R + r].
struct Found {
    std::vector<std::uint32_t> Values;
    std::size_t Repetitions = 0;

    std::uint32_t* Repetition(std::size_t r) { return Values.data() + r; }
};

// Records the types found whenever the draws reach the next point.
class PointRecorder {
public:
    PointRecorder(std::span<const std::uint64_t> points, Found& found, std::size_t repetition)
        : points_(points), out_(found.Repetition(repetition)), stride_(found.Repetitions)
    {
    }
    void Draw(std::uint64_t draws, std::uint32_t types)
    {
        if (next_ < points_.size() && draws == points_[next_]) {
            out_[next_ * stride_] = types;
            ++next_;
        }
    }

private:
    std::span<const std::uint64_t> points_;
    std::uint32_t* out_;
    std::size_t stride_;
    std::size_t next_ = 0;
};

void DrawTypes(std::span<const std::uint64_t> counts, std::uint64_t isolates, std::span<const std::uint64_t> points,
               SeededGenerator& generator, Found& found)
{
    if (counts.size() + 1 > 0xFFFFFFFFu)
        throw AnalysisError("the list has " + std::to_string(counts.size()) + " types; a draw picks among at most " +
                            std::to_string(0xFFFFFFFFu - 1) + " and the empty entry");
    const auto range = static_cast<std::uint32_t>(counts.size() + 1);
    std::vector<std::uint64_t> remaining(counts.size() + 1);
    std::vector<std::uint8_t> seen(counts.size() + 1);
    for (std::size_t r = 0; r < found.Repetitions; ++r) {
        std::copy(counts.begin(), counts.end(), remaining.begin());
        std::fill(seen.begin(), seen.end(), 0);
        PointRecorder recorder(points, found, r);
        std::uint64_t draws = 0;
        std::uint32_t types = 0;
        while (draws < isolates) {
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

void DrawIsolates(std::span<const std::uint64_t> counts, std::uint64_t isolates,
                  std::span<const std::uint64_t> points, SeededGenerator& generator, Found& found)
{
    if (isolates > MaxSimulatedIsolates)
        throw AnalysisError("the list has " + std::to_string(isolates) + " isolates; the classical simulation " +
                            "draws with 32-bit numbers and takes at most " + std::to_string(MaxSimulatedIsolates));
    // Type numbers of the isolates fit 32 bits: a type without isolates takes no place.
    std::vector<std::uint64_t> seenCounts;
    for (const std::uint64_t count : counts) {
        if (count > 0)
            seenCounts.push_back(count);
    }
    std::vector<std::uint32_t> order(isolates);
    std::vector<std::uint8_t> seen(seenCounts.size());
    for (std::size_t r = 0; r < found.Repetitions; ++r) {
        std::uint32_t* place = order.data();
        for (std::size_t t = 0; t < seenCounts.size(); ++t)
            place = std::fill_n(place, seenCounts[t], static_cast<std::uint32_t>(t));
        std::fill(seen.begin(), seen.end(), 0);
        PointRecorder recorder(points, found, r);
        std::uint32_t types = 0;
        std::uint32_t* const isolate = order.data();
        for (std::uint64_t i = isolates; i-- > 0;) {
            const std::uint32_t j = generator.NextBelow(static_cast<std::uint32_t>(i + 1));
            const std::uint32_t type = isolate[j];
            isolate[j] = isolate[i];
            types += seen[type] == 0;
            seen[type] = 1;
            recorder.Draw(isolates - i, types);
        }
    }
}

// R's default quantile (type 7) of sorted values.
double Quantile(const std::vector<std::uint32_t>& sorted, double p)
{
    const double h = static_cast<double>(sorted.size() - 1) * p;
    const auto below = static_cast<std::size_t>(std::floor(h));
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    const double low = sorted[below];
    return low + (h - static_cast<double>(below)) * (static_cast<double>(sorted[above]) - low);
}

CurveRow Row(std::uint64_t m, std::uint64_t isolates, std::span<const std::uint32_t> values)
{
    CurveRow row;
    row.M = m;
    row.Method = m == isolates ? CurveMethod::Observed : CurveMethod::Interpolated;
    std::uint64_t sum = 0;
    for (const std::uint32_t v : values)
        sum += v;
    const double r = static_cast<double>(values.size());
    const double mean = static_cast<double>(sum) / r;
    std::vector<std::uint32_t> sorted(values.begin(), values.end());
    std::sort(sorted.begin(), sorted.end());
    row.Types = mean;
    row.Min = sorted.front();
    row.Max = sorted.back();
    row.Lower = Quantile(sorted, 0.025);
    row.Upper = Quantile(sorted, 0.975);
    if (values.size() > 1) {
        double squares = 0.0;
        for (const std::uint32_t v : values)
            squares += (v - mean) * (v - mean);
        const double sd = std::sqrt(squares / (r - 1.0));
        row.Sd = sd;
        row.Se = sd / std::sqrt(r);
    }
    return row;
}

} // namespace

std::vector<CurveRow> SimulateCurve(std::span<const std::uint64_t> counts, std::span<const std::uint64_t> points,
                                    const SimulationOptions& options)
{
    const std::uint64_t isolates = Summarize(counts).Isolates;
    if (options.Repetitions == 0)
        throw AnalysisError("a simulation needs at least one repetition");
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points[i] == 0 || points[i] > isolates || (i > 0 && points[i] <= points[i - 1]))
            throw AnalysisError("the draws to report must rise from 1 to the list's " + std::to_string(isolates) +
                                " isolates; " + std::to_string(points[i]) + " does not");
    }
    if (points.size() > MaxSimulationValues / options.Repetitions)
        throw AnalysisError(std::to_string(points.size()) + " points times " + std::to_string(options.Repetitions) +
                            " repetitions are more than the " + std::to_string(MaxSimulationValues) +
                            " values a simulation keeps");

    Found found;
    found.Repetitions = options.Repetitions;
    found.Values.resize(points.size() * found.Repetitions);
    SeededGenerator generator;
    generator.Seed = options.Seed;
    if (options.Model == DrawModel::Types)
        DrawTypes(counts, isolates, points, generator, found);
    else
        DrawIsolates(counts, isolates, points, generator, found);

    std::vector<CurveRow> rows;
    rows.reserve(points.size());
    for (std::size_t p = 0; p < points.size(); ++p)
        rows.push_back(Row(points[p], isolates,
                           std::span<const std::uint32_t>(found.Values).subspan(p * found.Repetitions,
                                                                                found.Repetitions)));
    return rows;
}

} // namespace moskelt::analysis
