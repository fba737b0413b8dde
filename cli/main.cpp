// moskelt-curve: the window's calculation from the command line, for batch
// work and scripts; its output is byte for byte what the window would save.
#include "analysis/stop_request.h"
#include "cli/curve_options.h"
#include "cli/curve_pictures.h"
#include "cli/curve_run_host.h"
#include "cli/interrupt_flag.h"
#include "cli/line_reader.h"
#include "cli/list_source.h"
#include "cli/progress_line.h"
#include "cli/standard_descriptors.h"
#include "cli/visible_text.h"
#include "cli/statistics_run.h"
#include "cli/table_run.h"

#include "engine/calc_curve.h"
#include "engine/error_message.h"
#include "engine/parse_int_text.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"
#include "textfile/descriptor_path.h"
#include "textfile/text_file_writer.h"

#include <QCoreApplication>

#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using namespace moskelt;
using namespace moskelt::cli;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

// A failure that is reported as it is, without the error box's full stop.
class PlainError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole message, with its control characters made visible.
void printError(const std::string& message)
{
    const std::string line = std::string(ProgramName) + ": " + withVisibleControls(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// The repetitions the calculation will make, for the progress line only; a
// text that is no number is refused by the calculation itself.
std::uint32_t repetitionsOf(const std::string& text)
{
    try {
        return RepetitionsOf(text);
    } catch (const ConversionError&) {
        return 0;
    }
}

// Randomize as the window does it: seed from the clock, draw a number below
// 9999 and make it the seed.
std::string randomSeedText(SeededGenerator& generator)
{
    const std::uint32_t seed = generator.Randomize(CurrentUtcTimeOfDay());
    std::fprintf(stderr, "seed: %u\n", seed);
    return std::to_string(seed);
}

// The text's bytes without a copy, for a study's output need not be held
// twice: valid only while text lives, so it is used within the same call.
QByteArray bytesOf(const std::string& text)
{
    return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
}

void writeResult(const std::optional<QString>& outputPath, const QByteArray& bytes,
                 const ClosedStandardDescriptors& closed)
{
    if (!outputPath) {
        if (closed.output)
            throw PlainError("cannot write the result: standard output is closed");
        writeToDescriptor(STDOUT_FILENO, bytes);
        return;
    }
    // A descriptor closed at the start now leads to /dev/null, which would swallow the result.
    const std::optional<int> descriptor = descriptorNamedBy(*outputPath);
    if (descriptor && closed.contains(*descriptor))
        throw TextFileWriteError(cannotCreateMessage(*outputPath));
    writeTextFile(*outputPath, bytes);
}

int run(const CurveOptions& options, const ClosedStandardDescriptors& closed)
{
    if (options.asksForPictures() && !canDrawPictures())
        throw std::runtime_error("--plot and --plot-coverage: this moskelt-curve was built without Qt Charts and "
                                 "draws no pictures");
    SeededGenerator generator;
    CurveTables tables;
    const std::string seedText = options.randomize ? randomSeedText(generator) : options.seedText;

    if (options.table.enabled) {
        const TableOutput output = tableStatistics(options, seedText, closed.input,
                                                   options.asksForPictures() ? samplesPerPicture() : 0);
        // The pictures first: a picture that cannot be written leaves no table either.
        writeTablePictures(options, output.curves);
        writeResult(options.outputPath, bytesOf(output.table), closed);
        return 0;
    }
    // The list is read as the calculation asks for its lines, up to the line
    // that ends it or the first one refused; what follows is never read.
    ListSource source(options.listPath, closed.input);
    LineReader list([&source](char* buffer, std::size_t size) { return source.read(buffer, size); });
    if (options.statistics.mode != StatisticsMode::None) {
        const std::vector<std::string> lines = readListLines(list);
        const std::vector<std::string_view> views(lines.begin(), lines.end());
        const StatisticsOutput output =
            runStatistics(options.statistics, options.repetitionsText, seedText, views);
        // The pictures first: a picture that cannot be written leaves no table either.
        writeStatisticsPictures(options, output);
        writeResult(options.outputPath, bytesOf(output.table), closed);
        return 0;
    }
    ProgressLine progress(stderr, ::isatty(STDERR_FILENO) == 1, repetitionsOf(options.repetitionsText));
    CurveRunHost host(list, [&progress] {
        if (interruptRequested())
            throw Interrupted{};
        progress.repetitionStarting();
    });

    CalcCurve(host, options.repetitionsText, seedText, generator, tables);
    progress.clear();
    if (interruptRequested())
        throw Interrupted{};

    writeResultPictures(options, host.results(), tables.TypesAsRead);
    writeResult(options.outputPath, bytesOf(ResultFileText(host.results())), closed);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    // Before anything opens a file, which would take a closed one's number.
    const ClosedStandardDescriptors closed = reopenClosedStandardDescriptors();
    // From the start, so that Ctrl-C at any point ends the run cleanly.
    catchInterrupts();
    analysis::InstallStopCheck(&interruptRequested);
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication::setApplicationName(QString::fromLatin1(ProgramName));

    const ParsedCommandLine parsed = parseCommandLine(QCoreApplication::arguments());
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowHelp:
    case ParsedCommandLine::Action::ShowVersion:
        std::fputs(parsed.text.toLocal8Bit().constData(), stdout);
        return 0;
    case ParsedCommandLine::Action::UsageError:
        printError(parsed.text.toStdString());
        std::fprintf(stderr, "%s\nTry '%s --help' for more information.\n", usageLine().toLocal8Bit().constData(),
                     ProgramName);
        return ExitUsage;
    case ParsedCommandLine::Action::Run:
        break;
    }

    try {
        return run(parsed.options, closed);
    } catch (const Interrupted&) {
        return ExitInterrupted;
    } catch (const analysis::StopRequested&) {
        return ExitInterrupted;
    } catch (const ListReadError& error) {
        printError(error.what());
        return ExitFailure;
    } catch (const PlainError& error) {
        printError(error.what());
        return ExitFailure;
    } catch (const ConversionError& error) {
        // The rejected text may hold a NUL, where what() would end.
        printError(WithFullStop(error.Message()));
        return ExitFailure;
    } catch (const std::exception& error) {
        // The same text the window's error box shows.
        printError(WithFullStop(error.what()));
        return ExitFailure;
    }
}
