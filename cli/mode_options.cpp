// The options of the modes: each declared once, with its help text, and
// read into the request of the analysis interface.
#include "cli/curve_modes.h"

#include "analysis/count_text.h"
#include "analysis/exact_curve.h"
#include "analysis/hill.h"
#include "analysis/points.h"
#include "analysis/profile_rows.h"
#include "engine/error_message.h"
#include "engine/parse_int_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace moskelt::cli {

namespace {

using Reader = std::optional<std::string> (*)(const std::string& value, ModeOptions& options);

struct ModeOption {
    OptionSpec spec;
    Reader read;
};

std::vector<std::string_view> commaSeparated(std::string_view value)
{
    std::vector<std::string_view> items;
    for (std::size_t from = 0;;) {
        const std::size_t comma = value.find(',', from);
        items.push_back(value.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos)
            return items;
        from = comma + 1;
    }
}

std::optional<std::string> readModel(const std::string& value, ModeOptions& options)
{
    if (value == "isolates")
        options.request.Model = analysis::DrawModel::Isolates;
    else if (value == "units")
        options.unitsModel = true; // refused without --incidence once the mode is known
    else if (value != "types")
        return "--model takes types or isolates, not '" + value + "'";
    return std::nullopt;
}

std::optional<std::string> readVariance(const std::string& value, ModeOptions& options)
{
    if (value == "conditional")
        options.request.Variance = analysis::Variance::Conditional;
    else if (value != "unconditional")
        return "--variance takes unconditional or conditional, not '" + value + "'";
    return std::nullopt;
}

std::optional<std::string> readEstimatorSe(const std::string& value, ModeOptions& options)
{
    if (value == "bootstrap")
        options.request.SeOfEstimators = api::EstimatorSe::Bootstrap;
    else if (value != "delta")
        return "--estimator-se takes delta or bootstrap, not '" + value + "'";
    return std::nullopt;
}

std::optional<std::string> readPoints(const std::string& value, ModeOptions& options)
{
    try {
        options.request.Points = analysis::ParsePointSpec(value);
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
        options.request.Extrapolate.Times = *times;
        return std::nullopt;
    }
    const std::optional<std::uint64_t> extra = analysis::ParseCountText(value);
    if (!extra || *extra > analysis::MaxIsolates * analysis::MaxExtrapolationFactor)
        return "--extrapolate takes a number of isolates, not '" + value + "'";
    options.request.Extrapolate.Past = *extra;
    return std::nullopt;
}

std::optional<std::string> readBootstrap(const std::string& value, ModeOptions& options)
{
    const std::optional<std::uint64_t> samples = analysis::ParseCountText(value);
    if (!samples || *samples > MaxBootstrapSamples)
        return "--bootstrap takes 0 to " + std::to_string(MaxBootstrapSamples) + " samples, not '" + value + "'";
    options.request.Bootstrap = static_cast<std::uint32_t>(*samples);
    return std::nullopt;
}

// -r of the modes that repeat: 1 to MaxSimulationRepetitions, read as the
// window reads its repetitions field.
std::optional<std::string> repetitionsIn(const std::string& text, std::string_view mode, std::string_view unit,
                                         ModeOptions& options)
{
    std::int32_t repetitions = 0;
    try {
        repetitions = engine::ParseIntText(text);
    } catch (const engine::ConversionError& error) {
        return engine::WithFullStop(error.Message());
    }
    if (repetitions < 1 || static_cast<std::uint32_t>(repetitions) > MaxSimulationRepetitions)
        return "-r: " + std::string(mode) + " takes 1 to " + std::to_string(MaxSimulationRepetitions) + " "
               + std::string(unit) + ", not " + std::to_string(repetitions);
    options.request.Repetitions = static_cast<std::uint32_t>(repetitions);
    return std::nullopt;
}

std::optional<std::string> readConfidence(const std::string& value, ModeOptions& options)
{
    double level = 0.0;
    const std::from_chars_result read = std::from_chars(value.data(), value.data() + value.size(), level);
    if (read.ec != std::errc() || read.ptr != value.data() + value.size() || !(level >= 0.5 && level < 1.0))
        return "--conf takes a confidence level from 0.5 up to below 1, such as 0.9, not '" + value + "'";
    options.request.Confidence = level;
    return std::nullopt;
}

std::optional<std::string> readSubsample(const std::string& value, ModeOptions& options)
{
    const std::optional<std::uint64_t> depth = analysis::ParseCountText(value);
    if (!depth || *depth == 0)
        return "--subsample takes a number of isolates from 1, not '" + value + "'";
    options.subsample = *depth;
    options.request.Depth = *depth;
    return std::nullopt;
}

std::optional<std::string> readOrders(const std::string& value, ModeOptions& options)
{
    std::vector<unsigned> orders;
    for (const std::string_view item : commaSeparated(value)) {
        const std::optional<std::uint64_t> order = analysis::ParseCountText(item);
        if (!order || *order > analysis::MaxHillOrder)
            return "--orders takes a comma-separated list of the orders 0, 1 and 2, not '" + std::string(item) + "'";
        if (std::find(orders.begin(), orders.end(), *order) != orders.end())
            return "--orders: the order " + std::to_string(*order) + " is given twice";
        orders.push_back(static_cast<unsigned>(*order));
    }
    options.request.Orders = std::move(orders);
    return std::nullopt;
}

std::optional<std::string> readCoverageLevels(const std::string& value, ModeOptions& options)
{
    options.request.Coverages.clear();
    if (value == "auto")
        return std::nullopt;
    for (const std::string_view item : commaSeparated(value)) {
        double level = 0.0;
        const std::from_chars_result read = std::from_chars(item.data(), item.data() + item.size(), level);
        if (read.ec != std::errc() || read.ptr != item.data() + item.size() || !(level > 0.0 && level < 1.0))
            return "--at-coverage takes auto or coverages above 0 and below 1, not '" + std::string(item) + "'";
        options.request.Coverages.push_back(level);
    }
    return std::nullopt;
}

std::optional<std::string> readSizeLevels(const std::string& value, ModeOptions& options)
{
    options.request.Sizes.clear();
    if (value == "auto")
        return std::nullopt;
    for (const std::string_view item : commaSeparated(value)) {
        const std::optional<std::uint64_t> size = analysis::ParseCountText(item);
        if (!size || *size == 0)
            return "--at-size takes auto or sizes of 1 isolate and more, not '" + std::string(item) + "'";
        options.request.Sizes.push_back(*size);
    }
    return std::nullopt;
}

// A profile is refused past this many orders.
constexpr std::size_t MaxProfileOrders = 1000;

// auto (0 to 3 by 0.25), FROM:TO:STEP, or a comma-separated list of orders.
std::optional<std::string> readProfileOrders(const std::string& value, ModeOptions& options)
{
    std::vector<double>& orders = options.request.ProfileOrders;
    orders.clear();
    if (value == "auto") {
        orders = analysis::DefaultProfileOrders();
        return std::nullopt;
    }
    const auto order = [](std::string_view text) -> std::optional<double> {
        double number = 0.0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error != std::errc() || end != text.data() + text.size() || !(number >= 0.0) || !std::isfinite(number))
            return std::nullopt;
        return number;
    };
    const std::string refusal = "--profile takes auto, FROM:TO:STEP or orders of 0 and more, not '" + value + "'";
    const std::vector<std::string_view> range = [&value] {
        std::vector<std::string_view> parts;
        std::string_view rest = value;
        for (std::size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
            parts.push_back(rest.substr(0, colon));
        parts.push_back(rest);
        return parts;
    }();
    if (range.size() == 3) {
        const std::optional<double> from = order(range[0]);
        const std::optional<double> to = order(range[1]);
        const std::optional<double> step = order(range[2]);
        if (!from || !to || !step || *step <= 0.0 || *to < *from || (*to - *from) / *step > MaxProfileOrders)
            return refusal;
        // Whole steps from FROM, TO itself when a step lands on it within rounding.
        for (double k = 0.0; *from + k * *step <= *to * (1.0 + 1e-12); ++k)
            orders.push_back(*from + k * *step);
        return std::nullopt;
    }
    if (range.size() != 1)
        return refusal;
    for (const std::string_view item : commaSeparated(value)) {
        const std::optional<double> q = order(item);
        if (!q || orders.size() == MaxProfileOrders)
            return refusal;
        orders.push_back(*q);
    }
    return std::nullopt;
}

std::optional<std::string> readGroups(const std::string& value, ModeOptions& options)
{
    if (value.empty())
        return std::string("the file name given to --groups is empty");
    options.groupsPath = value;
    return std::nullopt;
}

std::optional<std::string> readCoverageBand(const std::string&, ModeOptions& options)
{
    options.request.CoverageBand = true;
    return std::nullopt;
}

std::optional<std::string> readFrequencyList(const std::string&, ModeOptions& options)
{
    options.frequencyList = true;
    return std::nullopt;
}

// In the order of the help; the values are read in this order too.
const ModeOption Options[] = {
    {{"m", "model", "MODEL",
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
    {{"e", "estimate", "",
      "Write the table of richness estimators and of the Hill numbers of order 1 and 2 (CSV) "
      "instead of a curve."},
     nullptr},
    {{"", "estimator-se", "KIND",
      "With --estimate: the standard error of the richness estimators, 'delta' (the delta method, the default) or "
      "'bootstrap' (the SD over -b bootstrap samples of the estimated assemblage, as iNEXT's table of asymptotic "
      "estimates, with the normal band)."},
     readEstimatorSe},
    {{"b", "bootstrap", "B",
      "Bootstrap samples for the band of the extrapolated curve and of the Hill numbers of order 1 and 2 "
      "(default 200)."},
     readBootstrap},
    {{"", "orders", "ORDERS",
      "The Hill numbers of these orders (0, 1, 2; default 0), one block per order: the curve with --exact (which "
      "--orders implies), or the values at --at-coverage or --at-size."},
     readOrders},
    {{"", "coverage-band", "",
      "With the curves of --orders: two columns after coverage, coverage_lower and coverage_upper, the band of the "
      "sample coverage at the confidence level (the SD of the coverage over the -b bootstrap samples, held within 0 "
      "and 1)."},
     readCoverageBand},
    {{"", "at-coverage", "LEVELS",
      "Write the Hill numbers at these sample coverages, or at the one that standardises the samples (auto)."},
     readCoverageLevels},
    {{"", "at-size", "SIZES",
      "Write the Hill numbers at these sizes (isolates), or at the one that standardises the samples (auto)."},
     readSizeLevels},
    {{"", "conf", "LEVEL",
      "The confidence level of the bands (default 0.95): each is the value -+ z SE, z the normal quantile at (1 + "
      "LEVEL) / 2 rounded to two decimals (1.96 at 0.95)."},
     readConfidence},
    {{"", "summary", "",
      "Write each sample's summary (CSV): n, the types seen, the sample coverage (Chao and Jost 2012), Good's "
      "coverage 1 - f1/n and f1 to f10; with --incidence T, U, the types, the coverage and Q1 to Q10."},
     nullptr},
    {{"", "profile", "ORDERS",
      "Write the diversity profile (CSV): the observed and the asymptotic Hill number (Chao and Jost 2015) at "
      "each order, with bootstrap bands (-b); ORDERS is auto (0 to 3 by 0.25), FROM:TO:STEP or a list."},
     readProfileOrders},
    {{"", "subsample", "DEPTH",
      "Rarefy a table: draw every sample down to DEPTH isolates without replacement and write the table, in the "
      "format OUTPUT's name asks for (.csv, .tsv, .json for BIOM 1.0, .biom for BIOM 2.1; CSV without -o). Samples "
      "below DEPTH are left out. With --estimate: each sample's estimators at DEPTH, the mean and SD over -r draws."},
     readSubsample},
    {{"", "incidence", "",
      "Read LIST's samples as sampling units and write the curve across them (t units), with --orders the Hill "
      "numbers' curves, or with --estimate the incidence estimators (with --points: their mean and SD as units "
      "accumulate, over -r random orders, default 100); --model units simulates the units' order."},
     nullptr},
    {{"", "groups", "FILE",
      "A file of sample,group lines: with a table, each group's samples are pooled into one assemblage (their counts "
      "summed); with --incidence, each group's samples are its units. Rows have a first column 'group'."},
     readGroups},
    {{"", "incidence-frequencies", "",
      "Read LIST as an incidence-frequency list: the number of units first, then the units each type was found in "
      "(implies --incidence)."},
     readFrequencyList},
};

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

std::optional<std::string> readModeOptions(const ParsedArguments& given, ModeOptions& options)
{
    for (const ModeOption& option : Options)
        if (option.read != nullptr && given.isSet(option.spec.longName))
            if (std::optional<std::string> error = option.read(given.value(option.spec.longName), options))
                return error;
    return std::nullopt;
}

std::optional<std::string> readRepetitions(const std::string& text, const CurveMode& mode, ModeOptions& options)
{
    if (!mode.repetitionsCount.empty())
        return repetitionsIn(text, mode.repetitionsOf, mode.repetitionsCount, options);
    // The window's calculation reads its repetitions itself; only their text is checked here.
    try {
        engine::ParseIntText(text);
    } catch (const engine::ConversionError& error) {
        return engine::WithFullStop(error.Message());
    }
    return std::nullopt;
}

} // namespace moskelt::cli
