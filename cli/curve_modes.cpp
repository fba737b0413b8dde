// The list of modes and of the options they take.
#include "cli/curve_modes.h"

#include "cli/hill_modes.h"
#include "cli/rarefied_output.h"
#include "cli/incidence_modes.h"
#include "cli/csv.h"
#include "cli/table_options.h"

#include "analysis/abundance.h"
#include "analysis/count_text.h"
#include "analysis/estimators.h"
#include "engine/error_message.h"
#include "engine/parse_int_text.h"
#include "tables/rarefy.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <numeric>
#include <stdexcept>

namespace moskelt::cli {

namespace {

using Reader = std::optional<std::string> (*)(const std::string& value, ModeOptions& options);

struct ModeOption {
    OptionSpec spec;
    Reader read;
};

bool anySet(const ParsedArguments& given, std::initializer_list<std::string_view> names)
{
    return std::any_of(names.begin(), names.end(), [&given](std::string_view name) { return given.isSet(name); });
}

std::optional<std::string> readModel(const std::string& value, ModeOptions& options)
{
    if (value == "isolates")
        options.model = analysis::DrawModel::Isolates;
    else if (value == "units")
        options.unitsModel = true; // refused without --incidence once the mode is known
    else if (value != "types")
        return "--model takes types or isolates, not '" + value + "'";
    return std::nullopt;
}

std::optional<std::string> readVariance(const std::string& value, ModeOptions& options)
{
    if (value == "conditional")
        options.variance = analysis::Variance::Conditional;
    else if (value != "unconditional")
        return "--variance takes unconditional or conditional, not '" + value + "'";
    return std::nullopt;
}

std::optional<std::string> readPoints(const std::string& value, ModeOptions& options)
{
    try {
        options.points = analysis::ParsePointSpec(value);
    } catch (const analysis::AnalysisError& error) {
        return std::string("--points: ") + error.what();
    }
    return std::nullopt;
}

std::optional<std::string> readExtrapolate(const std::string& value, ModeOptions& options)
{
    // "2n": to twice each sample's own isolates, the usual end of the curve.
    if (value.size() >= 2 && (value.back() == 'n' || value.back() == 'N')) {
        const std::optional<std::uint64_t> times = analysis::ParseCountText(value.substr(0, value.size() - 1));
        if (!times || *times < 2 || *times > analysis::MaxExtrapolationFactor)
            return "--extrapolate Kn takes K from 2 to " + std::to_string(analysis::MaxExtrapolationFactor) + ", not '"
                   + value + "'";
        options.extrapolateTimes = *times;
        return std::nullopt;
    }
    const std::optional<std::uint64_t> extra = analysis::ParseCountText(value);
    if (!extra || *extra > analysis::MaxIsolates * analysis::MaxExtrapolationFactor)
        return "--extrapolate takes a number of isolates, not '" + value + "'";
    options.extrapolate = *extra;
    return std::nullopt;
}

std::optional<std::string> readBootstrap(const std::string& value, ModeOptions& options)
{
    const std::optional<std::uint64_t> samples = analysis::ParseCountText(value);
    if (!samples || *samples > MaxBootstrapSamples)
        return "--bootstrap takes 0 to " + std::to_string(MaxBootstrapSamples) + " samples, not '" + value + "'";
    options.bootstrap = static_cast<std::uint32_t>(*samples);
    return std::nullopt;
}

// -r of the modes that repeat: 1 to MaxSimulationRepetitions, read as the
// window reads its repetitions field.
std::optional<std::string> readRepetitions(const std::string& text, const char* mode, const char* unit,
                                           ModeOptions& options)
{
    std::int32_t repetitions = 0;
    try {
        repetitions = engine::ParseIntText(text);
    } catch (const engine::ConversionError& error) {
        return engine::WithFullStop(error.Message());
    }
    if (repetitions < 1 || static_cast<std::uint32_t>(repetitions) > MaxSimulationRepetitions)
        return std::string("-r: ") + mode + " takes 1 to " + std::to_string(MaxSimulationRepetitions) + " " + unit
               + ", not " + std::to_string(repetitions);
    options.repetitions = static_cast<std::uint32_t>(repetitions);
    return std::nullopt;
}

std::optional<std::string> readSubsample(const std::string& value, ModeOptions& options)
{
    const std::optional<std::uint64_t> depth = analysis::ParseCountText(value);
    if (!depth || *depth == 0)
        return "--subsample takes a number of isolates from 1, not '" + value + "'";
    options.subsample = *depth;
    return std::nullopt;
}

// In the order of the help; the values are read in this order too.
const ModeOption Options[] = {
    {{"m", "model",
      "MODEL",
      "Simulate the curve and write the statistics table (CSV): 'types' draws as the window does, 'isolates' "
      "draws every isolate with equal chance (the classical random order). -r sets the repetitions, -s the seed."},
     readModel},
    {{"", "exact", "", "Write the exact expected curve of the classical model (CSV) instead of a simulation."},
     nullptr},
    {{"", "variance", "KIND",
      "With --exact: the standard error of the curve, 'unconditional' (Colwell et al. 2012, the default; for "
      "comparing samples) or 'conditional' (Heck et al. 1975, as vegan's rarefy; slow on lists with many distinct "
      "counts)."},
     readVariance},
    {{"", "extrapolate", "M|Kn",
      "Extend the exact curve M isolates past the list (implies --exact), or to K times its isolates ('2n': to "
      "twice; K from 2 to 10). Reliable up to twice the list's isolates; beyond, the prediction's bias grows large "
      "(a warning says so); refused past ten times. A table's sample that M takes past ten times ends there, "
      "with a note."},
     readExtrapolate},
    {{"p", "points", "POINTS",
      "The draws to report: all, step:K, log:N or a comma-separated list (default: all up to 1000 draws, else "
      "log:200)."},
     readPoints},
    {{"e", "estimate", "", "Write the table of richness estimators and of the Hill numbers of order 1 and 2 (CSV) "
                              "instead of a curve."}, nullptr},
    {{"b", "bootstrap", "B",
      "Bootstrap samples for the band of the extrapolated curve and of the Hill numbers of order 1 and 2 "
      "(default 200)."},
     readBootstrap},
    {{"", "orders", "ORDERS",
      "The Hill numbers of these orders (0, 1, 2; default 0), one block per order: the curve with --exact (which "
      "--orders implies), or the values at --at-coverage or --at-size."},
     readOrders},
    {{"", "at-coverage", "LEVELS",
      "Write the Hill numbers at these sample coverages, or at the one that standardises the samples (auto)."},
     readCoverageLevels},
    {{"", "at-size", "SIZES",
      "Write the Hill numbers at these sizes (isolates), or at the one that standardises the samples (auto)."},
     readSizeLevels},
    {{"", "subsample", "DEPTH",
      "Rarefy a table: draw every sample down to DEPTH isolates without replacement and write the table, in the "
      "format OUTPUT's name asks for (.csv, .tsv, .json for BIOM 1.0, .biom for BIOM 2.1; CSV without -o). Samples "
      "below DEPTH are left out. With --estimate: each sample's estimators at DEPTH, the mean and SD over -r draws."},
     readSubsample},
    {{"", "incidence", "",
      "Read LIST's samples as sampling units and write the curve across them (t units), with --orders the Hill "
      "numbers' curves, or with --estimate the incidence estimators; --model units simulates the units' order."},
     nullptr},
    {{"", "groups", "FILE",
      "With --incidence: a file of sample,group lines; each group is one assemblage, written with a first column "
      "'group'."},
     readGroups},
    {{"", "incidence-frequencies", "",
      "Read LIST as an incidence-frequency list: the number of units first, then the units each type was found in "
      "(implies --incidence)."},
     readFrequencyList},
};

// The options of the curve modes, which --estimate takes none of.
bool anyCurveOption(const ParsedArguments& given)
{
    return anySet(given, {"model", "exact", "variance", "extrapolate", "points", "orders", "at-coverage", "at-size"});
}

// What the Hill-number modes refuse beside them, named by the mode.
std::optional<std::string> hillRefusal(const ParsedArguments& given, std::string_view mode,
                                       std::initializer_list<std::string_view> others)
{
    for (const std::string_view other : others)
        if (given.isSet(other))
            return std::string(mode) + " takes no --" + std::string(other);
    if (given.isSet("repetitions"))
        return "-r repeats a simulation; " + std::string(mode) + " takes none";
    return hillCoveragePictureRefusal(given, mode);
}

// --estimate: the richness estimators of each sample.
const CurveMode Estimate{
    .name = "--estimate",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("estimate"); },
    .refuses = [](const ParsedArguments& given, bool) -> std::optional<std::string> {
        if (anyCurveOption(given))
            return "--estimate writes the estimator table and takes none of --model, --exact, --variance, "
                   "--extrapolate, --points, --orders, --at-coverage, --at-size";
        if (given.isSet("repetitions"))
            return "-r repeats a simulation; --exact, --extrapolate and --estimate take none";
        return std::nullopt;
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = [](std::span<const std::string_view> leading) { return EstimatorCsvHeader(leading); },
    .compute = [](const SampleInput& sample, const ModeOptions& options, std::span<const std::string_view> leading) {
        analysis::EstimatorTable estimates = analysis::EstimateRichness(sample.counts);
        SampleResult result;
        result.notes = std::move(estimates.Notes);
        for (const analysis::EstimatorRow& row : estimates.Rows)
            AppendEstimatorCsvRow(result.rows, row, leading);
        appendHillEstimateRows(result.rows, sample, options, leading);
        return result;
    },
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = nullptr,
};

// What --subsample refuses beside it, table or estimators alike.
std::optional<std::string> subsampleRefusal(const ParsedArguments& given, bool table)
{
    if (!table)
        return "--subsample goes with a table " + goesWithATable();
    if (anyCurveOption(given))
        return "--subsample draws a table down to an even depth and takes none of --model, --exact, --variance, "
               "--extrapolate, --points, --bootstrap";
    if (given.isSet("plot") || given.isSet("plot-coverage"))
        return std::string("--subsample draws no curve: give --plot to a curve mode");
    return std::nullopt;
}

// The columns of --subsample --estimate after the leading ones.
constexpr std::string_view SubsampleEstimateColumns[] = {"estimator", "depth", "draws", "mean", "sd"};

// --subsample DEPTH --estimate: each sample's estimators at DEPTH, averaged
// over -r draws, as the rarefaction tool kits report them.
const CurveMode SubsampleEstimate{
    .name = "--subsample --estimate",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("subsample") && given.isSet("estimate"); },
    .refuses = subsampleRefusal,
    .checkValues = [](const ParsedArguments&, const std::string& repetitionsText,
                      ModeOptions& options) -> std::optional<std::string> {
        return readRepetitions(repetitionsText, "--subsample --estimate", "draws", options);
    },
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = [](std::span<const std::string_view> leading) {
        std::string header;
        for (const std::string_view column : leading) {
            AppendCsvField(header, column);
            header += ',';
        }
        for (const std::string_view column : SubsampleEstimateColumns) {
            header += column;
            header += column == SubsampleEstimateColumns[std::size(SubsampleEstimateColumns) - 1] ? "\n" : ",";
        }
        return header;
    },
    .compute = [](const SampleInput& input, const ModeOptions& options, std::span<const std::string_view> leading) {
        SampleResult result;
        const std::uint64_t total = std::accumulate(input.counts.begin(), input.counts.end(), std::uint64_t{0});
        if (total < options.subsample) {
            result.notes.push_back("it has fewer than " + std::to_string(options.subsample)
                                   + " isolates and is left out");
            return result;
        }
        tables::Sample sample;
        sample.Name = std::string(input.name);
        sample.Counts.assign(input.counts.begin(), input.counts.end());
        sample.Types.assign(input.types.begin(), input.types.end());
        sample.Total = total;
        std::vector<analysis::Estimator> names;
        const tables::DrawSummary summary = tables::AverageOverDraws(
            sample, options.subsample, input.seed, options.repetitions, [&names](const std::vector<std::uint64_t>& counts) {
                const analysis::EstimatorTable table = analysis::EstimateRichness(counts);
                std::vector<double> values;
                names.clear();
                for (const analysis::EstimatorRow& row : table.Rows) {
                    names.push_back(row.Name);
                    // An estimator undefined in a draw leaves its mean undefined.
                    values.push_back(row.Value.value_or(std::numeric_limits<double>::quiet_NaN()));
                }
                return values;
            });
        for (std::size_t i = 0; i < names.size(); ++i) {
            for (const std::string_view field : leading) {
                AppendCsvField(result.rows, field);
                result.rows += ',';
            }
            result.rows += analysis::EstimatorName(names[i]);
            result.rows += ',' + std::to_string(options.subsample) + ',' + std::to_string(options.repetitions) + ',';
            AppendCsvNumber(result.rows, summary.Mean[i]);
            result.rows += ',';
            AppendCsvNumber(result.rows, summary.Sd[i]);
            result.rows += '\n';
        }
        return result;
    },
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = nullptr,
};

// --subsample DEPTH: the table drawn down to DEPTH isolates per sample.
const CurveMode Subsample{
    .name = "--subsample",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("subsample"); },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (std::optional<std::string> refusal = subsampleRefusal(given, table))
            return refusal;
        if (given.isSet("repetitions"))
            return std::string("-r repeats the draws of --subsample --estimate; --subsample alone writes one draw");
        if (given.isSet("output"))
            return rarefiedOutputRefusal(given.value("output"));
        return std::nullopt;
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = nullptr,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .writesRarefiedTable = true,
    .computeUnits = nullptr,
};

// --at-coverage: the Hill numbers of each order at given sample coverages.
const CurveMode AtCoverage{
    .name = "--at-coverage",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("at-coverage"); },
    .refuses = [](const ParsedArguments& given, bool) {
        return hillRefusal(given, "--at-coverage", {"at-size", "exact", "extrapolate", "points", "model", "variance"});
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = settleCoverageLevels,
    .header = hillCoverageHeader,
    .compute = hillCoverageRows,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::HillCoverages,
    .onTable = {},
    .computeUnits = nullptr,
};

// --at-size: the Hill numbers of each order at given sizes.
const CurveMode AtSize{
    .name = "--at-size",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("at-size"); },
    .refuses = [](const ParsedArguments& given, bool) {
        return hillRefusal(given, "--at-size", {"exact", "extrapolate", "points", "model"});
    },
    .checkValues = nullptr,
    .drawsPast = nullptr,
    .settle = settleSizeLevels,
    .header = hillCurveHeader,
    .compute = hillSizeRows,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::None,
    .onTable = {},
    .computeUnits = nullptr,
};

// --orders with --exact (and --extrapolate): the exact curve of each order.
const CurveMode Orders{
    .name = "--orders",
    .chosenBy = [](const ParsedArguments& given) { return given.isSet("orders"); },
    .refuses = [](const ParsedArguments& given, bool) { return hillRefusal(given, "--orders", {"model"}); },
    .checkValues = nullptr,
    .drawsPast = extrapolatedPast,
    .settle = nullptr,
    .header = hillCurveHeader,
    .compute = hillCurveRows,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::HillSizes,
    .onTable = {},
    .computeUnits = nullptr,
};

// --exact and --extrapolate: the exact expected curve of the classical model.
const CurveMode Exact{
    .name = "--exact",
    .chosenBy = [](const ParsedArguments& given) { return anySet(given, {"exact", "extrapolate"}); },
    .refuses = [](const ParsedArguments& given, bool) -> std::optional<std::string> {
        if (given.isSet("model"))
            return "--model simulates a curve; --exact and --extrapolate compute one";
        if (given.isSet("bootstrap") && !given.isSet("extrapolate"))
            return "--bootstrap goes with --extrapolate";
        if (given.isSet("repetitions"))
            return "-r repeats a simulation; --exact, --extrapolate and --estimate take none";
        return std::nullopt;
    },
    .checkValues = nullptr,
    .drawsPast = extrapolatedPast,
    .settle = nullptr,
    .header = [](std::span<const std::string_view> leading) { return CurveCsvHeader(leading); },
    .compute = [](const SampleInput& sample, const ModeOptions& options, std::span<const std::string_view> leading) {
        const analysis::ExactOptions exact{options.variance, options.bootstrap, sample.seed};
        return curveResult(analysis::ExactCurve(sample.counts, sample.points, exact), leading);
    },
    .refusalConcerns = nullptr,
    .picture = CurvePicture::Exact,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = nullptr,
};

// --model: the curve simulated, drawing as the window does or isolate by isolate.
const CurveMode Simulation{
    .name = "--model",
    .chosenBy = [](const ParsedArguments& given) { return anySet(given, {"model", "points", "variance", "bootstrap"}); },
    .refuses = [](const ParsedArguments& given, bool) -> std::optional<std::string> {
        if (given.isSet("variance"))
            return "--variance goes with --exact";
        if (given.isSet("bootstrap"))
            return "--bootstrap goes with --extrapolate";
        return std::nullopt;
    },
    .checkValues = [](const ParsedArguments&, const std::string& repetitionsText,
                      ModeOptions& options) -> std::optional<std::string> {
        if (options.unitsModel)
            return "--model units draws sampling units: give --incidence with a table";
        return readRepetitions(repetitionsText, "a simulation", "repetitions", options);
    },
    .drawsPast = [](const ModeOptions&, std::uint64_t) { return std::uint64_t{0}; },
    .settle = nullptr,
    .header = [](std::span<const std::string_view> leading) { return CurveCsvHeader(leading); },
    .compute = [](const SampleInput& sample, const ModeOptions& options, std::span<const std::string_view> leading) {
        const analysis::SimulationOptions simulation{options.model, options.repetitions, sample.seed};
        return curveResult(analysis::SimulateCurve(sample.counts, sample.points, simulation), leading);
    },
    .refusalConcerns = [](const ModeOptions& options) -> std::optional<std::string> {
        return options.model == analysis::DrawModel::Types ? "--model types" : "--model isolates";
    },
    .picture = CurvePicture::Simulated,
    .onTable = {},
    .writesRarefiedTable = false,
    .computeUnits = nullptr,
};

// No mode option: the window's calculation, its result lines byte for byte.
// A table has no result lines of the window's; it gets the exact curve.
const CurveMode WindowCalculation{
    .name = "",
    .chosenBy = [](const ParsedArguments&) { return true; },
    .refuses = [](const ParsedArguments& given, bool table) -> std::optional<std::string> {
        if (table && given.isSet("repetitions"))
            return "-r repeats a simulation: give --model with a table";
        return std::nullopt;
    },
    .checkValues = [](const ParsedArguments&, const std::string& repetitionsText,
                      ModeOptions&) -> std::optional<std::string> {
        try {
            engine::ParseIntText(repetitionsText);
        } catch (const engine::ConversionError& error) {
            return engine::WithFullStop(error.Message());
        }
        return std::nullopt;
    },
    .drawsPast = nullptr,
    .settle = nullptr,
    .header = nullptr,
    .compute = nullptr,
    .refusalConcerns = nullptr,
    .picture = CurvePicture::WindowRuns,
    .onTable = "--exact",
    .writesRarefiedTable = false,
    .computeUnits = nullptr,
};

// The first that the options choose is the mode.
const CurveMode* const Modes[] = {&IncidenceEstimate, &IncidenceSimulation, &IncidenceAtCoverage, &IncidenceAtSize,
                                  &IncidenceOrders,   &IncidenceExact,      &SubsampleEstimate,   &Subsample,
                                  &Estimate,          &AtCoverage,          &AtSize,              &Orders,
                                  &Exact,             &Simulation,          &WindowCalculation};

} // namespace

std::span<const OptionSpec> modeOptionSpecs()
{
    static const std::vector<OptionSpec> specs = [] {
        std::vector<OptionSpec> all;
        for (const ModeOption& option : Options)
            all.push_back(option.spec);
        return all;
    }();
    return specs;
}

const CurveMode& chooseMode(const ParsedArguments& given)
{
    for (const CurveMode* mode : Modes)
        if (mode->chosenBy(given))
            return *mode;
    return WindowCalculation;
}

const CurveMode& modeNamed(std::string_view name)
{
    for (const CurveMode* mode : Modes)
        if (mode->name == name)
            return *mode;
    throw std::logic_error("no mode " + std::string(name));
}

SampleResult curveResult(std::vector<analysis::CurveRow> rows, std::span<const std::string_view> leadingFields)
{
    SampleResult result;
    for (const analysis::CurveRow& row : rows)
        AppendCurveCsvRow(result.rows, row, leadingFields);
    result.curve = std::move(rows);
    return result;
}

std::optional<std::string> readRepetitions(const std::string& repetitionsText, ModeOptions& options)
{
    return readRepetitions(repetitionsText, "a simulation", "repetitions", options);
}

std::optional<std::string> hillCoveragePictureRefusal(const ParsedArguments& given, std::string_view mode)
{
    // The coverage against isolates (or units) is the exact curve's picture.
    if (given.isSet("plot-coverage"))
        return "--plot-coverage: " + std::string(mode) + " draws the diversity with --plot; the sample coverage is "
               "drawn with --exact";
    return std::nullopt;
}

std::optional<std::string> readModeOptions(const ParsedArguments& given, ModeOptions& options)
{
    for (const ModeOption& option : Options)
        if (option.read != nullptr && given.isSet(option.spec.longName))
            if (std::optional<std::string> error = option.read(given.value(option.spec.longName), options))
                return error;
    return std::nullopt;
}

std::uint64_t extrapolatedPast(const ModeOptions& options, std::uint64_t isolates)
{
    if (options.extrapolateTimes == 0)
        return options.extrapolate;
    const std::uint64_t times = options.extrapolateTimes - 1;
    return isolates > UINT64_MAX / times ? UINT64_MAX : times * isolates;
}

} // namespace moskelt::cli
