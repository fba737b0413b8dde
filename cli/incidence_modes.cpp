// The records of the incidence modes and their rows.
#include "cli/incidence_modes.h"

#include "cli/csv.h"
#include "cli/incidence_csv.h"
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

// What every incidence mode refuses: what goes with abundance data only, the
// pictures, and an input that holds no units.
std::optional<std::string> incidenceRefusal(const ParsedArguments& given, bool table, std::string_view mode)
{
    const bool frequencies = given.isSet("incidence-frequencies");
    if (!given.isSet("incidence") && !frequencies)
        return std::string("--groups goes with --incidence");
    for (const std::string_view other : {"orders", "at-coverage", "at-size"})
        if (given.isSet(other))
            return std::string(mode) + " takes no --" + std::string(other);
    if (given.isSet("plot") || given.isSet("plot-coverage"))
        return "--plot and --plot-coverage: incidence curves are not drawn yet; write the table and draw it "
               "elsewhere";
    if (frequencies) {
        for (const std::string_view other : {"table", "groups", "sample", "samples", "samples-in", "delimiter",
                                             "threads"})
            if (given.isSet(other))
                return "--incidence-frequencies reads LIST as one frequency list and takes no --" + std::string(other);
        return std::nullopt;
    }
    if (!table)
        return std::string("--incidence reads a community table (--table, or a LIST ending in .csv, .tsv, .shared "
                           "or .biom), or with --incidence-frequencies a frequency list");
    return std::nullopt;
}

std::optional<std::string> repetitionsRefusal(const ParsedArguments& given, std::string_view mode)
{
    if (given.isSet("repetitions"))
        return "-r repeats a simulation; " + std::string(mode) + " takes none";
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
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = [](const UnitsInput& assemblage, const ModeOptions& options,
                       std::span<const std::string_view> leading) {
        const analysis::UnitSimulationOptions simulation{options.repetitions, assemblage.seed};
        return curveResult(analysis::SimulateUnits(assemblage.units, assemblage.typeCount, assemblage.points, simulation),
                         leading);
    },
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
    .checkValues = [](const ParsedArguments&, const std::string&, ModeOptions& options) -> std::optional<std::string> {
        if (options.frequencyList && options.variance == analysis::Variance::Conditional)
            return std::string("--variance conditional needs the units themselves; a frequency list holds only "
                               "their counts");
        return std::nullopt;
    },
    .drawsPast = extrapolatedPast,
    .settle = nullptr,
    .header = curveHeader,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = [](const UnitsInput& assemblage, const ModeOptions& options,
                       std::span<const std::string_view> leading) {
        const analysis::IncidenceCurveOptions exact{options.variance, options.bootstrap, assemblage.seed};
        return curveResult(analysis::IncidenceCurve(assemblage.data, assemblage.points, exact, assemblage.units), leading);
    },
};

} // namespace moskelt::cli
