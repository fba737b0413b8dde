// moskelt-curve: the window's calculation from the command line, for batch
// work and scripts; its output is byte for byte what the window would save.
#include "cli/curve_options.h"
#include "cli/curve_run_host.h"
#include "cli/interrupt_flag.h"
#include "cli/list_text.h"
#include "cli/progress_line.h"

#include "engine/calc_curve.h"
#include "engine/error_message.h"
#include "engine/parse_int_text.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"
#include "textfile/text_file_writer.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

using namespace moskelt;
using namespace moskelt::cli;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

void printError(const std::string& message)
{
    std::fprintf(stderr, "%s: %s\n", ProgramName, message.c_str());
}

// The repetitions the calculation will make, for the progress line only; a
// text that is no number is refused by the calculation itself.
std::uint32_t repetitionsOf(const std::string& text)
{
    try {
        return static_cast<std::uint16_t>(ParseIntText(text));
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

void writeToStandardOutput(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0)
        throw TextFileWriteError("Stream-Write-Fehler");
}

int run(const CurveOptions& options)
{
    SeededGenerator generator;
    CurveTables tables;
    const std::string seedText = options.randomize ? randomSeedText(generator) : options.seedText;

    const QByteArray listBytes = readListBytes(options.listPath);
    ProgressLine progress(stderr, ::isatty(STDERR_FILENO) == 1, repetitionsOf(options.repetitionsText));
    CurveRunHost host(splitLines(std::string_view(listBytes.constData(), static_cast<std::size_t>(listBytes.size()))),
                      [&progress] {
                          if (interruptRequested())
                              throw Interrupted{};
                          progress.repetitionStarting();
                      });

    catchInterrupts();
    CalcCurve(host, options.repetitionsText, seedText, generator, tables);
    progress.clear();
    if (interruptRequested())
        throw Interrupted{};

    const std::string text = ResultFileText(host.results());
    if (options.outputPath)
        writeTextFile(*options.outputPath, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    else
        writeToStandardOutput(text);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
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
        return run(parsed.options);
    } catch (const Interrupted&) {
        return ExitInterrupted;
    } catch (const ListReadError& error) {
        printError(error.what());
        return ExitFailure;
    } catch (const std::exception& error) {
        // The same text the window's error box shows.
        printError(WithFullStop(error.what()));
        return ExitFailure;
    }
}
