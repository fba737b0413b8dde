// Running one statistics mode of moskelt-curve.
#include "cli/statistics_run.h"

#include "analysis/abundance.h"
#include "analysis/csv.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/list_reading.h"
#include "analysis/simulation.h"
#include "cli/curve_options.h"
#include "engine/parse_int_text.h"

#include <cstdio>
#include <numeric>
#include <stdexcept>

namespace moskelt::cli {

namespace {

// Writes ProgramName, ": " and the text as one line to standard error with fprintf.
void note(const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
}

// Runs work; an analysis refusal gets the option it concerns in front.
template <typename Work>
auto refusingAs(const std::string& option, Work work)
{
    // The return type is deduced from work. ListError keeps its own message; other analysis
    // refusals become runtime_error with the option in front.
    try {
        return work();
    } catch (const analysis::ListError&) {
        throw;
    } catch (const analysis::AnalysisError& error) {
        throw std::runtime_error(option + ": " + error.what());
    }
}

std::uint32_t seedOf(const std::string& seedText)
{
    // A negative parsed value wraps modulo 2^32, for example −1 to 4294967295.
    return static_cast<std::uint32_t>(ParseIntText(seedText));
}

std::string estimatorTable(const std::vector<std::uint64_t>& counts)
{
    const analysis::EstimatorTable table = analysis::EstimateRichness(counts);
    // Notes go out before the table is returned, so they reach stderr before the caller writes any
    // of it.
    for (const std::string& text : table.Notes)
        note("note: " + text);
    return analysis::FormatEstimatorCsv(table.Rows);
}

std::string exactTable(const StatisticsOptions& options, const std::string& seedText,
                       const std::vector<std::uint64_t>& counts, std::uint64_t isolates)
{
    // Example with factor F: a list of 100 isolates takes --extrapolate up to 100·F, and 100·F + 1
    // is refused.
    if (options.extrapolate > isolates * analysis::MaxExtrapolationFactor)
        throw std::runtime_error("--extrapolate: " + std::to_string(options.extrapolate) + " is more than " +
                                 std::to_string(analysis::MaxExtrapolationFactor) + " times the list's " +
                                 std::to_string(isolates) + " isolates");
    // Only warns; the curve is still computed past this point.
    if (options.extrapolate > isolates * analysis::ReliableExtrapolationFactor)
        note("warning: extrapolating more than twice the list's isolates; the prediction's bias grows large there");
    const std::vector<std::uint64_t> points = refusingAs(
        "--points", [&] { return analysis::ExpandPoints(options.points, isolates, isolates + options.extrapolate); });
    const analysis::ExactOptions exact{options.variance, options.bootstrap, seedOf(seedText)};
    return analysis::FormatCurveCsv(analysis::ExactCurve(counts, points, exact));
}

std::string simulationTable(const StatisticsOptions& options, const std::string& repetitionsText,
                            const std::string& seedText, const std::vector<std::uint64_t>& counts,
                            std::uint64_t isolates)
{
    const std::int32_t repetitions = ParseIntText(repetitionsText);
    // The cast happens only after values below 1 are refused, so it never sees a negative.
    if (repetitions < 1 || static_cast<std::uint32_t>(repetitions) > MaxSimulationRepetitions)
        throw std::runtime_error("-r: a simulation takes 1 to " + std::to_string(MaxSimulationRepetitions) +
                                 " repetitions, not " + std::to_string(repetitions));
    const std::vector<std::uint64_t> points =
        refusingAs("--points", [&] { return analysis::ExpandPoints(options.points, isolates, isolates); });
    const analysis::SimulationOptions simulation{options.model, static_cast<std::uint32_t>(repetitions),
                                                 seedOf(seedText)};
    // Refusals read "--model types: …" or "--model isolates: …".
    const std::string model = options.model == analysis::DrawModel::Types ? "types" : "isolates";
    return analysis::FormatCurveCsv(
        refusingAs("--model " + model, [&] { return analysis::SimulateCurve(counts, points, simulation); }));
}

} // namespace

std::string statisticsTable(const StatisticsOptions& options, const std::string& repetitionsText,
                            const std::string& seedText, std::span<const std::string_view> lines)
{
    const std::vector<std::uint64_t> counts = analysis::ReadAbundanceList(lines);
    // The list reading has kept the total within MaxIsolates.
    const std::uint64_t isolates = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    switch (options.mode) {
    case StatisticsMode::Estimate:
        return estimatorTable(counts);
    case StatisticsMode::Exact:
        return exactTable(options, seedText, counts, isolates);
    case StatisticsMode::Simulation:
    // None falls through to a simulation with the default model.
    case StatisticsMode::None:
        break;
    }
    return simulationTable(options, repetitionsText, seedText, counts, isolates);
}

} // namespace moskelt::cli
