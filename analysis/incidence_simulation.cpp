// The units in random order, repetition by repetition.
#include "analysis/incidence_simulation.h"

#include "analysis/simulation.h"
#include "analysis/stop_request.h"
#include "analysis/unit_checks.h"
#include "engine/seeded_generator.h"

#include <numeric>
#include <string>

namespace moskelt::analysis {

std::vector<CurveRow> SimulateUnits(std::span<const UnitTypes> units, std::size_t typeCount,
                                    std::span<const std::uint64_t> points, const UnitSimulationOptions& options)
{
    const std::uint64_t total = units.size();
    if (total == 0)
        throw AnalysisError("there are no sampling units");
    if (total > 0xFFFFFFFFu)
        throw AnalysisError("the simulation draws units with 32-bit numbers and takes at most 4294967295");
    if (options.Repetitions == 0)
        throw AnalysisError("a simulation needs at least one repetition");
    CheckUnitPoints(points, total);
    if (points.size() > MaxSimulationValues / options.Repetitions)
        throw AnalysisError(std::to_string(points.size()) + " points times " + std::to_string(options.Repetitions)
                            + " repetitions are more than the " + std::to_string(MaxSimulationValues)
                            + " values a simulation keeps");
    CheckUnitTypes(units, typeCount);

    std::vector<std::uint32_t> values(points.size() * options.Repetitions);
    std::vector<std::uint32_t> order(total);
    // The repetition (from 1) that last found each type, so nothing is cleared between repetitions.
    std::vector<std::uint32_t> foundIn(typeCount, 0);
    engine::SeededGenerator generator;
    generator.Seed = options.Seed;
    StopPoll poll;
    for (std::uint32_t r = 0; r < options.Repetitions; ++r) {
        ReportStep(options.Repetitions);
        std::iota(order.begin(), order.end(), 0u);
        std::uint32_t* out = values.data() + static_cast<std::size_t>(r) * points.size();
        const std::uint32_t stamp = r + 1;
        std::uint32_t types = 0;
        std::size_t next = 0;
        // Every unit costs its generator step, past the last point too, so a
        // repetition's order does not depend on the points asked for.
        for (std::uint64_t i = total; i-- > 0;) {
            poll.Step();
            const std::uint32_t j = generator.NextBelow(static_cast<std::uint32_t>(i + 1));
            if (next == points.size())
                continue;
            const std::uint32_t unit = order[j];
            order[j] = order[i];
            for (const std::uint32_t type : units[unit]) {
                poll.Step(); // a unit may hold very many types
                types += foundIn[type] != stamp;
                foundIn[type] = stamp;
            }
            if (total - i == points[next])
                out[next++] = types;
        }
    }
    return SummarizeRepetitions(values, points, options.Repetitions, total);
}

} // namespace moskelt::analysis
