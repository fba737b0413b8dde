// Reads the command line of moskelt-curve: the common options, the mode and
// its options, the table options and the pictures.
#include "cli/curve_options.h"

#include "cli/same_file.h"

#include "engine/error_message.h"
#include "engine/parse_int_text.h"
#include "version/version.h"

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
     "Also draw the sample coverage against isolates drawn (units surveyed with --incidence) into PICTURE."},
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

const std::vector<OptionSpec>& allOptions()
{
    static const std::vector<OptionSpec> all = [] {
        std::vector<OptionSpec> options(std::begin(CommonOptions), std::end(CommonOptions));
        for (const std::span<const OptionSpec> part : {modeOptionSpecs(), tableOptionSpecs(), std::span<const OptionSpec>(LastOptions)})
            options.insert(options.end(), part.begin(), part.end());
        return options;
    }();
    return all;
}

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
    return endsWithIgnoringCase(path, ".svg") || endsWithIgnoringCase(path, ".png") || endsWithIgnoringCase(path, ".pdf");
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
    for (const auto& [name, path] : {std::pair{"plot", &options.plotPath}, {"plot-coverage", &options.coveragePlotPath}}) {
        if (!given.isSet(name))
            continue;
        const std::string option = "--" + std::string(name);
        // Only the last would be written; the others would be lost without a word.
        if (given.values(name).size() > 1)
            return option + " may be given once: each picture goes to one file";
        if (options.mode->picture == CurvePicture::None)
            return option + ": " + std::string(options.mode->name) + " writes no curve to draw";
        *path = given.value(name);
        if (!namesAPicture(**path))
            return option + ": '" + **path + "' does not end in .svg, .png or .pdf";
    }
    return std::nullopt;
}

} // namespace

std::string usageLine()
{
    return std::string("Usage: ") + ProgramName
           + " [-r REPETITIONS] [-s SEED | --randomize] [-o OUTPUT] [--plot PICTURE] [--plot-coverage PICTURE] [LIST]";
}

ParsedCommandLine parseCommandLine(std::span<const std::string> arguments)
{
    auto read = parseArguments(allOptions(), arguments);
    if (std::string* error = std::get_if<std::string>(&read))
        return usageError(std::move(*error));
    const ParsedArguments& given = std::get<ParsedArguments>(read);
    if (given.isSet("help"))
        return shown(ParsedCommandLine::Action::ShowHelp,
                     helpText(usageLine() + "\n" + std::string(OtherForms), Description, allOptions(), "LIST",
                              "The list, one type per line; - or nothing reads standard input."));
    if (given.isSet("version"))
        return shown(ParsedCommandLine::Action::ShowVersion, std::string(ProgramName) + " " + Version + "\n");
    if (std::optional<std::string> error = commonRefusal(given))
        return usageError(std::move(*error));

    ParsedCommandLine parsed;
    CurveOptions& options = parsed.options;
    if (!given.positional().empty())
        options.listPath = given.positional().front();
    if (given.isSet("repetitions"))
        options.repetitionsText = given.value("repetitions");
    if (given.isSet("seed"))
        options.seedText = given.value("seed");
    options.randomize = given.isSet("randomize");
    if (given.isSet("output"))
        options.outputPath = given.value("output");

    options.mode = &chooseMode(given);
    const bool table = readsATable(given, options.listPath);
    if (std::optional<std::string> error = options.mode->refuses(given, table))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = readModeOptions(given, options.modeOptions))
        return usageError(std::move(*error));
    auto tableOptions = readTableOptions(given, options.listPath);
    if (std::string* error = std::get_if<std::string>(&tableOptions))
        return usageError(std::move(*error));
    options.table = std::get<TableOptions>(tableOptions);
    if (table && !options.mode->onTable.empty())
        options.mode = &modeNamed(options.mode->onTable);
    if (options.mode->checkValues != nullptr)
        if (std::optional<std::string> error = options.mode->checkValues(given, options.repetitionsText, options.modeOptions))
            return usageError(std::move(*error));
    if (!options.randomize)
        if (std::optional<std::string> error = seedRefusal(options.seedText))
            return usageError(std::move(*error));
    if (std::optional<std::string> error = readPictures(given, options))
        return usageError(std::move(*error));
    if (std::optional<std::string> error = fileNamedTwice(options))
        return usageError(std::move(*error));
    return parsed;
}

} // namespace moskelt::cli
