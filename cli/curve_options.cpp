// Reads the command line of moskelt-curve with Qt's parser.
#include "cli/curve_options.h"

#include "plot/picture_format.h"
#include "version/version.h"

#include <QCommandLineParser>

namespace moskelt::cli {

QString usageLine()
{
    return QStringLiteral("Usage: %1 [-r REPETITIONS] [-s SEED | --randomize] [-o OUTPUT] [--plot PICTURE] "
                          "[--plot-coverage PICTURE] [LIST]")
        .arg(QString::fromLatin1(ProgramName));
}

namespace {

ParsedCommandLine usageError(const QString& what)
{
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::UsageError;
    parsed.text = what;
    return parsed;
}

} // namespace

ParsedCommandLine parseCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Calculates the accumulation curve of a list of types, one line \"type,isolates\" each,\n"
        "and writes one line \"draw;types found\" per draw, each ended by CR LF.\n"
        "With --model, --exact, --extrapolate, --points or --estimate it writes a table of\n"
        "statistics instead (comma-separated, with a header line, LF line ends)."));
    const QCommandLineOption repetitions({"r", "repetitions"},
                                         "How many times the isolates are drawn; the means are written (default 1).",
                                         "REPETITIONS", "1");
    const QCommandLineOption seed({"s", "seed"}, "The generator's seed (default 0).", "SEED", "0");
    const QCommandLineOption randomize("randomize",
                                       "Seed from the clock as the window's Randomize does; the seed goes to "
                                       "standard error.");
    const QCommandLineOption output({"o", "output"}, "Write the result lines to OUTPUT instead of standard output.",
                                    "OUTPUT");
    const QCommandLineOption plot("plot",
                                  "Also draw the curve into PICTURE, an SVG, PNG or PDF file by its extension.",
                                  "PICTURE");
    const QCommandLineOption plotCoverage("plot-coverage",
                                          "Also draw the sample coverage against isolates drawn into PICTURE.",
                                          "PICTURE");
    parser.addOptions({repetitions, seed, randomize, output, plot, plotCoverage});
    const StatisticsCommandLine statistics(parser);
    const TableCommandLine table(parser);
    // Qt's own help option would also offer --help-all for options this program lacks.
    const QCommandLineOption help({"h", "help"}, "Show this help and exit.");
    const QCommandLineOption version({"v", "version"}, "Show the version and exit.");
    parser.addOptions({help, version});
    parser.addPositionalArgument("LIST", "The list, one type per line; - or nothing reads standard input.",
                                 "[LIST]");

    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    ParsedCommandLine parsed;
    if (parser.isSet(help)) {
        parsed.action = ParsedCommandLine::Action::ShowHelp;
        // Qt's own first line says only "[options]"; the synopsis says more.
        QString text = parser.helpText();
        parsed.text = usageLine() + text.mid(text.indexOf(QLatin1Char('\n')));
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.action = ParsedCommandLine::Action::ShowVersion;
        parsed.text = QString::fromLatin1(ProgramName) + QLatin1Char(' ') + QString::fromLatin1(Version) + QLatin1Char('\n');
        return parsed;
    }

    const QStringList lists = parser.positionalArguments();
    if (lists.size() > 1)
        return usageError(QStringLiteral("only one LIST may be given"));
    if (parser.isSet(seed) && parser.isSet(randomize))
        return usageError(QStringLiteral("-s and --randomize exclude each other"));
    // An empty name would otherwise reach the file system and come back as a
    // message with no name in it.
    if (parser.isSet(output) && parser.value(output).isEmpty())
        return usageError(QStringLiteral("the file name given to -o is empty"));
    if (!lists.isEmpty() && lists.front().isEmpty())
        return usageError(QStringLiteral("the file name given as LIST is empty"));

    auto statisticsOptions = statistics.read(parser, parser.isSet(repetitions));
    if (const QString* error = std::get_if<QString>(&statisticsOptions))
        return usageError(*error);

    auto tableOptions = table.read(parser, lists.isEmpty() ? QStringLiteral("-") : lists.front());
    if (const QString* error = std::get_if<QString>(&tableOptions))
        return usageError(*error);

    CurveOptions& options = parsed.options;
    options.statistics = std::get<StatisticsOptions>(statisticsOptions);
    options.table = std::get<TableOptions>(tableOptions);
    // A table has no result lines of the window's; without a mode it gets the exact curve.
    if (options.table.enabled && options.statistics.mode == StatisticsMode::None) {
        if (parser.isSet(repetitions))
            return usageError(QStringLiteral("-r repeats a simulation: give --model with a table"));
        options.statistics.mode = StatisticsMode::Exact;
    }
    options.repetitionsText = parser.value(repetitions).toStdString();
    options.seedText = parser.value(seed).toStdString();
    options.randomize = parser.isSet(randomize);
    if (!lists.isEmpty())
        options.listPath = lists.front();
    if (parser.isSet(output))
        options.outputPath = parser.value(output);
    for (const auto& [option, path] : {std::pair{&plot, &options.plotPath}, {&plotCoverage, &options.coveragePlotPath}}) {
        if (!parser.isSet(*option))
            continue;
        const QString name = QStringLiteral("--") + option->names().front();
        if (options.statistics.mode == StatisticsMode::Estimate)
            return usageError(name + QStringLiteral(": --estimate writes no curve to draw"));
        *path = parser.value(*option);
        if (!plot::pictureFormatOf(**path))
            return usageError(QStringLiteral("%1: '%2' does not end in .svg, .png or .pdf").arg(name, **path));
    }
    return parsed;
}

} // namespace moskelt::cli
