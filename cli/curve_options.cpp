// Reads the command line of moskelt-curve: the common options, the mode and
// its options, the table options and the pictures.
#include "cli/curve_options.h"

#include "cli/picture_options.h"
#include "cli/rarefied_output.h"
#include "cli/same_file.h"
#include "cli/table_options.h"

#include "engine/error_message.h"
#include "engine/number_text.h"
#include "engine/parse_int_text.h"
#include "version/version.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace moskelt::cli {

namespace {

const OptionSpec CommonOptions[] = {
    {"r", "repetitions", "REPETITIONS", "How many times the isolates are drawn; the means are written (default 1)."},
    {"s", "seed", "SEED", "The generator's seed (default 0)."},
    {"", "randomize", "", "Seed from the clock as the window's Randomize does; the seed goes to standard error."},
    {"o", "output", "OUTPUT",
     "Write the result to OUTPUT instead of standard output: the result lines, the statistics table, or for a table "
     "one statistics table of every chosen sample, with a first column 'sample' (--subsample: the rarefied table, in "
     "the format OUTPUT's name asks for)."},
    {"", "plot", "PICTURE", "Also draw the curve into PICTURE, an SVG, PNG or PDF file by its extension."},
    {"", "plot-coverage", "PICTURE",
     "Also draw the sample coverage against isolates drawn (units surveyed with --incidence) into PICTURE; with "
     "--orders, in the same figure, the diversity against sample coverage, a panel per order."},
};

const OptionSpec LastOptions[] = {
    {"h", "help", "", "Show this help and exit."},
    {"v", "version", "", "Show the version and exit."},
};

// The forms after the first, each in brief, for the help.
constexpr std::string_view OtherForms =
    "       moskelt-curve --exact [--variance KIND] [--extrapolate M|Kn [-b B]] [-p POINTS] [-o OUTPUT] [LIST]\n"
    "       moskelt-curve --model MODEL [-r REPETITIONS] [-p POINTS] [-s SEED] [-o OUTPUT] [LIST]\n"
    "       moskelt-curve --estimate [-o OUTPUT] [LIST]\n"
    "       moskelt-curve [MODE] [--table] [--sample NAME | --samples FROM-TO] [--label LABEL] [--notes FILE]\n"
    "                     [--threads N] [-o OUTPUT] TABLE\n"
    "       moskelt-curve --subsample DEPTH [--estimate [-r DRAWS]] [-s SEED] [-o OUTPUT] TABLE";

constexpr std::string_view Description =
    "Calculates the accumulation curve of a list of types, one line \"type,isolates\" each,\n"
    "and writes one line \"draw;types found\" per draw, each ended by CR LF.\n"
    "With --model, --exact, --extrapolate, --points, --estimate, --orders,\n"
    "--at-coverage or --at-size it writes a table of statistics instead\n"
    "(comma-separated, with a header line, LF line ends).";

ParsedCommandLine usageError(std::string what)
{
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.text = std::move(what);
    return parsed;
}

ParsedCommandLine shown(ParsedCommandLine::Action action, std::string text)
{
    ParsedCommandLine parsed;
    parsed.action = action;
    parsed.text = std::move(text);
    return parsed;
}

bool namesAPicture(std::string_view path)
{
    return endsWithIgnoringCase(path, ".svg") || endsWithIgnoringCase(path, ".png")
           || endsWithIgnoringCase(path, ".pdf");
}

// -s takes the whole unsigned 32-bit range in decimal too: a seed past
// 2^31-1 is handed on as the negative number of the same bits, the spelling
// the window's conversion accepts, so it seeds as its hexadecimal form does.
std::string seedTextOfOption(const std::string& text)
{
    const std::optional<engine::NumberText> number = engine::ReadNumberText(text, 0xFFFFFFFFu);
    if (!number || number->Hexadecimal || number->Negative || number->Magnitude <= 0x7FFFFFFFu)
        return text;
    return std::to_string(static_cast<std::int64_t>(number->Magnitude) - (std::int64_t{1} << 32));
}

// The seed text is converted as the window converts its seed label.
std::optional<std::string> seedRefusal(const std::string& seedText)
{
    try {
        engine::ParseIntText(seedText);
    } catch (const engine::ConversionError& error) {
        return engine::WithFullStop(error.Message());
    }
    return std::nullopt;
}

// The checks of the common options, in the order they were always made.
std::optional<std::string> commonRefusal(const ParsedArguments& given)
{
    const std::vector<std::string>& lists = given.positional();
    if (lists.size() > 1)
        return "only one LIST may be given";
    if (given.isSet("seed") && given.isSet("randomize"))
        return "-s and --randomize exclude each other";
    // An empty name would otherwise reach the file system and come back as a
    // message with no name in it.
    if (given.isSet("output") && given.value("output").empty())
        return "the file name given to -o is empty";
    if (!lists.empty() && lists.front().empty())
        return "the file name given as LIST is empty";
    return std::nullopt;
}

std::optional<std::string> readPictures(const ParsedArguments& given, CurveOptions& options)
{
    for (const auto& [name, path] :
         {std::pair{"plot", &options.plotPath}, {"plot-coverage", &options.coveragePlotPath}}) {
        if (!given.isSet(name))
            continue;
        *path = given.value(name);
        if (!namesAPicture(**path))
            return "--" + std::string(name) + ": '" + **path + "' does not end in .svg, .png or .pdf";
    }
    return std::nullopt;
}

// What the kind of run asks of the input, before the values are read.
std::optional<std::string> inputRefusal(const ParsedArguments& given, const CurveMode& mode, bool table)
{
    if (mode.run == RunKind::Units) {
        const bool frequencies = given.isSet("incidence-frequencies");
        if (frequencies) {
            for (const std::string_view other :
                 {"table", "groups", "sample", "samples", "samples-in", "delimiter", "threads"})
                if (given.isSet(other))
                    return "--incidence-frequencies reads LIST as one frequency list and takes no --"
                           + std::string(other);
        } else if (!table) {
            return "--incidence reads a community table " + goesWithATable()
                   + ", or with --incidence-frequencies a frequency list";
        }
    }
    // Without --incidence, a group pools its samples' counts.
    if (given.isSet("groups") && !table)
        return "--groups goes with a table " + goesWithATable();
    const bool subsample =
        mode.run == RunKind::RarefiedTable || mode.computation == api::Computation::SubsampleEstimators;
    if (subsample && !table)
        return "--subsample goes with a table " + goesWithATable();
    if (mode.run == RunKind::RarefiedTable && given.isSet("output"))
        return rarefiedOutputRefusal(given.value("output"));
    return std::nullopt;
}

// What the values read ask of each other.
std::optional<std::string> valueRefusal(const ParsedArguments& given, const CurveMode& mode, const ModeOptions& options)
{
    const bool simulates = mode.computation == api::Computation::SimulatedCurve;
    if (simulates && mode.run == RunKind::Samples && options.unitsModel)
        return std::string("--model units draws sampling units: give --incidence with a table");
    if (simulates && mode.run == RunKind::Units && !options.unitsModel)
        return "--incidence simulates with --model units, not '" + given.value("model") + "'";
    // A frequency list has no units to take the conditional variance over.
    if (mode.run == RunKind::Units && options.frequencyList
        && options.request.Variance == analysis::Variance::Conditional)
        return std::string("--variance conditional needs the units themselves; a frequency list holds only their "
                           "counts");
    return std::nullopt;
}

} // namespace

std::span<const OptionSpec> curveOptionSpecs()
{
    static const std::vector<OptionSpec> all = [] {
        std::vector<OptionSpec> options(std::begin(CommonOptions), std::end(CommonOptions));
        for (const std::span<const OptionSpec> part :
             {pictureOptionSpecs(), modeOptionSpecs(), tableOptionSpecs(), std::span<const OptionSpec>(LastOptions)})
            options.insert(options.end(), part.begin(), part.end());
        return options;
    }();
    return all;
}

std::string usageLine()
{
    return std::string("Usage: ") + ProgramName
           + " [-r REPETITIONS] [-s SEED | --randomize] [-o OUTPUT] [--plot PICTURE] [--plot-coverage PICTURE] [LIST]";
}

ParsedCommandLine parseCommandLine(std::span<const std::string> arguments)
{
    auto read = parseArguments(curveOptionSpecs(), arguments);
    if (std::string* error = std::get_if<std::string>(&read))
        return usageError(std::move(*error));
    const ParsedArguments& given = std::get<ParsedArguments>(read);
    if (given.isSet("help"))
        return shown(ParsedCommandLine::Action::ShowHelp,
                     helpText(usageLine() + "\n" + std::string(OtherForms), Description, curveOptionSpecs(), "LIST",
                              "The list, one type per line; - or nothing reads standard input."));
    if (given.isSet("version"))
        return shown(ParsedCommandLine::Action::ShowVersion, std::string(ProgramName) + " " + Version + "\n");
    if (std::optional<std::string> error = commonRefusal(given))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = repeatRefusal(curveOptionSpecs(), given))
        return usageError(std::move(*error));

    ParsedCommandLine parsed;
    CurveOptions& options = parsed.options;
    if (!given.positional().empty())
        options.listPath = given.positional().front();
    if (given.isSet("repetitions"))
        options.repetitionsText = given.value("repetitions");
    if (given.isSet("seed"))
        options.seedText = seedTextOfOption(given.value("seed"));
    options.randomize = given.isSet("randomize");
    if (given.isSet("output"))
        options.outputPath = given.value("output");

    const CurveMode& chosen = chooseMode(given);
    const bool table = readsATable(given, options.listPath);
    options.mode = table && !chosen.onTable.empty() ? &modeNamed(chosen.onTable) : &chosen;
    if (!given.isSet("repetitions"))
        options.repetitionsText = options.mode->repetitionsDefault;
    const std::string asMode =
        options.mode == &chosen ? std::string(chosen.name)
                                : "a table without a mode option gets " + std::string(options.mode->name) + ", which";
    if (std::optional<std::string> error = optionRefusal(given, *options.mode, asMode))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = inputRefusal(given, *options.mode, table))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = readModeOptions(given, options.modeOptions))
        return usageError(std::move(*error));
    auto tableOptions = readTableOptions(given, options.listPath);
    if (std::string* error = std::get_if<std::string>(&tableOptions))
        return usageError(std::move(*error));
    options.table = std::get<TableOptions>(tableOptions);
    if (std::optional<std::string> error = valueRefusal(given, *options.mode, options.modeOptions))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = readRepetitions(options.repetitionsText, *options.mode, options.modeOptions))
        return usageError(std::move(*error));
    if (!options.randomize)
        if (std::optional<std::string> error = seedRefusal(options.seedText))
            return usageError(std::move(*error));
    if (std::optional<std::string> error = readPictures(given, options))
        return usageError(std::move(*error));
    if (std::optional<std::string> error =
            readPictureOptions(given, options.asksForPictures(), table, options.pictures))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = fileNamedTwice(options))
        return usageError(std::move(*error));
    return parsed;
}

} // namespace moskelt::cli
