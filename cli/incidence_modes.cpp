// The records of the incidence modes and their rows.
#include "cli/incidence_modes.h"

#include "cli/csv.h"
#include "cli/hill_modes.h"
#include "cli/incidence_csv.h"
#include "cli/table_options.h"

#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_simulation.h"

#include <initializer_list>

namespace moskelt::cli {

namespace {

bool incidenceAsked(const ParsedArguments& given)
{
    return given.isSet("incidence") || given.isSet("incidence-frequencies") || given.isSet("groups");
}

// What every incidence mode refuses: what goes with abundance data only, and
// an input that holds no units. hill: the mode takes the Hill
// numbers' options (--orders, --at-coverage, --at-size).
std::optional<std::string> incidenceRefusal(const ParsedArguments& given, bool table, std::string_view mode,
                                            bool hill = false)
{
    const bool frequencies = given.isSet("incidence-frequencies");
    if (!given.isSet("incidence") && !frequencies)
        return std::string("--groups goes with --incidence");
    for (const std::string_view other : {"orders", "at-coverage", "at-size"})
        if (given.isSet(other) && !hill)
            return std::string(mode) + " takes no --" + std::string(other);
    if (frequencies) {
        for (const std::string_view other : {"table", "groups", "sample", "samples", "samples-in", "delimiter",
                                             "threads"})
            if (given.isSet(other))
                return "--incidence-frequencies reads LIST as one frequency list and takes no --" + std::string(other);
        return std::nullopt;
    }
    if (!table)
        return "--incidence reads a community table " + goesWithATable() + ", or with --incidence-frequencies a frequency list";
    return std::nullopt;
}

std::optional<std::string> repetitionsRefusal(const ParsedArguments& given, std::string_view mode)
{
    if (given.isSet("repetitions"))
        return "-r repeats a simulation; " + std::string(mode) + " takes none";
    return std::nullopt;
}

// A frequency list has no units to take the conditional variance over.
std::optional<std::string> conditionalRefusal(const ParsedArguments&, const std::string&, ModeOptions& options)
{
    if (options.frequencyList && options.variance == analysis::Variance::Conditional)
        return std::string("--variance conditional needs the units themselves; a frequency list holds only "
                           "their counts");
    return std::nullopt;
}

std::string curveHeader(std::span<const std::string_view> leading)
{
    return IncidenceCurveCsvHeader(leading);
}

} // namespace

std::optional<std::string> readGroups(const std::string& value, ModeOptions& options)
{
    if (value.empty())
        return std::string("the file name given to --groups is empty");
    options.groupsPath = value;
    return std::nullopt;
}

std::optional<std::string> readFrequencyList(const std::string&, ModeOptions& options)
{
    options.frequencyList = true;
    return std::nullopt;
}

// --incidence --estimate: the incidence estimators of each assemblage.
const CurveMode IncidenceEstimate{
    .name = "--incidence --estimate",
    .chosenBy = [](const ParsedArguments& given) { return incidenceAsked(given) && given.isSet("estimate"); },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> error = incidenceRefusal(given, table, "--incidence --estimate"))
            return error;
        for (const std::string_view other : {"model", "exact", "variance", "extrapolate", "points", "bootstrap"})
            if (given.isSet(other))
                return "--incidence --estimate writes the estimator table and takes no --" + std::string(other);
        return repetitionsRefusal(given, "--incidence --estimate");
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = [](std::span<const std::string_view> leading) { return EstimatorCsvHeader(leading); },
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = [](const UnitsInput& assemblage, const ModeOptions&, std::span<const std::string_view> leading) {
        analysis::IncidenceEstimatorTable estimates = analysis::EstimateIncidenceRichness(assemblage.data);
        SampleResult result;
        result.notes = std::move(estimates.Notes);
        for (const analysis::IncidenceEstimatorRow& row : estimates.Rows)
            AppendIncidenceEstimatorCsvRow(result.rows, row, leading);
        return result;
    },
};

// --incidence --model units: the units taken in a seeded random order.
const CurveMode IncidenceSimulation{
    .name = "--incidence --model units",
    .chosenBy = [](const ParsedArguments& given) { return incidenceAsked(given) && given.isSet("model"); },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> error = incidenceRefusal(given, table, "--incidence --model units"))
            return error;
        if (given.isSet("incidence-frequencies"))
            return std::string("--model units draws the units themselves; a frequency list holds only their counts");
        for (const std::string_view other : {"exact", "variance", "extrapolate", "bootstrap"})
            if (given.isSet(other))
                return "--incidence --model units simulates the curve and takes no --" + std::string(other);
        return std::nullopt;
    },
    .checkValues = [](const ParsedArguments& given, const std::string& repetitionsText,
                      ModeOptions& options) -> std::optional<std::string> {
        if (!options.unitsModel)
            return "--incidence simulates with --model units, not '" + given.value("model") + "'";
        return readRepetitions(repetitionsText, options);
    },
    .drawsPast = [](const ModeOptions&, std::uint64_t) { return std::uint64_t{0}; },
    .settle = nullptr,
    .header = curveHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::Simulated,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = [](const UnitsInput& assemblage, const ModeOptions& options,
                       std::span<const std::string_view> leading) {
        const analysis::UnitSimulationOptions simulation{options.repetitions, assemblage.seed};
        return curveResult(analysis::SimulateUnits(assemblage.units, assemblage.typeCount, assemblage.points, simulation),
                         leading);
    },
};

// What --incidence --at-coverage and --at-size refuse beside them.
std::optional<std::string> levelsRefusal(const ParsedArguments& given, bool table, std::string_view mode,
                                         std::initializer_list<std::string_view> others)
{
    if (std::optional<std::string> error = incidenceRefusal(given, table, mode, true))
        return error;
    for (const std::string_view other : others)
        if (given.isSet(other))
            return std::string(mode) + " takes no --" + std::string(other);
    return repetitionsRefusal(given, mode);
}

// --incidence --at-coverage: the Hill numbers of each order at given coverages of the units.
const CurveMode IncidenceAtCoverage{
    .name = "--incidence --at-coverage",
    .chosenBy = [](const ParsedArguments& given) { return incidenceAsked(given) && given.isSet("at-coverage"); },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> error = levelsRefusal(given, table, "--incidence --at-coverage",
                                                             {"at-size", "exact", "extrapolate", "points", "variance"}))
            return error;
        return hillCoveragePictureRefusal(given, "--incidence --at-coverage");
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = incidenceHillCoverageHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::HillCoverages,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = incidenceHillCoverageRows,
    .settleUnits = settleIncidenceCoverages,
};

// --incidence --at-size: the Hill numbers of each order at given numbers of units.
const CurveMode IncidenceAtSize{
    .name = "--incidence --at-size",
    .chosenBy = [](const ParsedArguments& given) { return incidenceAsked(given) && given.isSet("at-size"); },
    .refuses = [](const ParsedArguments& given, bool table) {
        return levelsRefusal(given, table, "--incidence --at-size", {"exact", "extrapolate", "points"});
    },
    .checkValues = conditionalRefusal,
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = incidenceHillCurveHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = incidenceHillSizeRows,
    .settleUnits = settleIncidenceSizes,
};

// --incidence --orders: the Hill numbers of each order over the units,
// interpolated and extrapolated, order 0 being the exact sample-based curve.
const CurveMode IncidenceOrders{
    .name = "--incidence --orders",
    .chosenBy = [](const ParsedArguments& given) { return incidenceAsked(given) && given.isSet("orders"); },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> error = incidenceRefusal(given, table, "--incidence --orders", true))
            return error;
        if (std::optional<std::string> error = repetitionsRefusal(given, "--incidence --orders"))
            return error;
        return hillCoveragePictureRefusal(given, "--incidence --orders");
    },
    .checkValues = conditionalRefusal,
    .drawsPast = extrapolatedPast,
    .settle = nullptr,
    .header = incidenceHillCurveHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::HillSizes,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = incidenceHillCurveRows,
};

// --incidence (with --exact, --extrapolate, --points or none of them): the
// exact sample-based curve.
const CurveMode IncidenceExact{
    .name = "--incidence --exact",
    .chosenBy = incidenceAsked,
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> error = incidenceRefusal(given, table, "--incidence --exact"))
            return error;
        if (given.isSet("bootstrap") && !given.isSet("extrapolate"))
            return std::string("--bootstrap goes with --extrapolate");
        return repetitionsRefusal(given, "--incidence --exact");
    },
    .checkValues = conditionalRefusal,
    .drawsPast = extrapolatedPast,
    .settle = nullptr,
    .header = curveHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::Exact,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = [](const UnitsInput& assemblage, const ModeOptions& options,
                       std::span<const std::string_view> leading) {
        const analysis::IncidenceCurveOptions exact{options.variance, options.bootstrap, assemblage.seed};
        return curveResult(analysis::IncidenceCurve(assemblage.data, assemblage.points, exact, assemblage.units), leading);
    },
};

} // namespace moskelt::cli
