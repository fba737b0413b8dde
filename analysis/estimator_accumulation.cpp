// The estimators over random orders of the units.
#include "analysis/estimator_accumulation.h"

#include "analysis/running_spread.h"
#include "analysis/stop_request.h"
#include "analysis/unit_checks.h"
#include "engine/seeded_generator.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace moskelt::analysis {

namespace {

constexpr std::size_t EstimatorCount = static_cast<std::size_t>(IncidenceEstimator::Jack2) + 1;

void CheckRequest(std::span<const UnitTypes> units, std::size_t typeCount, std::span<const std::uint64_t> points,
                  const AccumulationOptions& options)
{
    const std::uint64_t total = units.size();
    if (total == 0)
        throw AnalysisError("there are no sampling units");
    if (total > 0xFFFFFFFFu)
        throw AnalysisError("the random orders draw units with 32-bit numbers and take at most 4294967295");
    if (options.Permutations == 0)
        throw AnalysisError("the accumulation needs at least one random order of the units");
    CheckUnitPoints(points, total);
    CheckUnitTypes(units, typeCount);
}

// The first t units of an order as the estimators see them: Q_k for every k
// up to t, kept as units come in.
class FirstUnits {
public:
    FirstUnits(std::size_t typeCount, std::uint64_t units) : found_(typeCount, 0), typesInUnits_(units + 1, 0) {}

    void Restart()
    {
        std::fill(found_.begin(), found_.end(), 0);
        std::fill(typesInUnits_.begin(), typesInUnits_.end(), 0);
        summary_ = {};
    }

    void Add(UnitTypes unit)
    {
        ++summary_.Units;
        for (const std::uint32_t type : unit) {
            std::uint64_t& y = found_[type];
            if (y > 0)
                --typesInUnits_[y];
            else
                ++summary_.TypesSeen;
            ++typesInUnits_[++y];
            ++summary_.Incidences;
        }
    }

    IncidenceSummary Summary()
    {
        summary_.Classes.clear();
        for (std::uint64_t k = 1; k <= summary_.Units; ++k)
            if (typesInUnits_[k] > 0)
                summary_.Classes.push_back({k, typesInUnits_[k]});
        return summary_;
    }

private:
    std::vector<std::uint64_t> found_;        // Y_i so far
    std::vector<std::uint64_t> typesInUnits_; // Q_k so far
    IncidenceSummary summary_;
};

} // namespace

std::vector<AccumulationRow> AccumulateEstimators(std::span<const UnitTypes> units, std::size_t typeCount,
                                                  std::span<const std::uint64_t> points,
                                                  const AccumulationOptions& options)
{
    CheckRequest(units, typeCount, points, options);
    const std::uint64_t total = units.size();
    RunningSpread spread(points.size() * EstimatorCount);
    std::vector<std::uint64_t> defined(points.size() * EstimatorCount, 0);
    std::vector<double> sums(points.size() * EstimatorCount, 0.0);
    std::vector<std::uint32_t> order(total);
    FirstUnits first(typeCount, total);
    engine::SeededGenerator generator;
    generator.Seed = options.Seed;
    for (std::uint32_t p = 0; p < options.Permutations; ++p) {
        ThrowIfStopRequested();
        ReportStep(options.Permutations);
        std::iota(order.begin(), order.end(), 0u);
        first.Restart();
        std::size_t next = 0;
        // Every unit costs its generator step, past the last point too, so an
        // order does not depend on the points asked for.
        for (std::uint64_t i = total; i-- > 0;) {
            const std::uint32_t j = generator.NextBelow(static_cast<std::uint32_t>(i + 1));
            if (next == points.size())
                continue;
            first.Add(units[order[j]]);
            order[j] = order[i];
            if (total - i != points[next])
                continue;
            const IncidenceEstimatorTable table = EstimateIncidenceRichness(first.Summary());
            for (std::size_t e = 0; e < EstimatorCount; ++e) {
                const std::size_t at = next * EstimatorCount + e;
                if (const std::optional<double> value = table.Rows[e].Value) {
                    spread.Add(at, *value, ++defined[at]);
                    sums[at] += *value;
                }
            }
            ++next;
        }
    }
    std::vector<AccumulationRow> rows;
    for (std::size_t point = 0; point < points.size(); ++point) {
        for (std::size_t e = 0; e < EstimatorCount; ++e) {
            const std::size_t at = point * EstimatorCount + e;
            AccumulationRow row{points[point], static_cast<IncidenceEstimator>(e), {}, {}};
            if (defined[at] > 0)
                row.Mean = sums[at] / static_cast<double>(defined[at]);
            if (defined[at] > 1)
                row.Sd = spread.Sd(at, defined[at]);
            rows.push_back(row);
        }
    }
    return rows;
}

} // namespace moskelt::analysis
