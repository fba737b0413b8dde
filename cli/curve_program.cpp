// Parse, run, report: one rule for the exit status, whatever the mode.
#include "cli/curve_program.h"

#include "cli/curve_options.h"
#include "cli/curve_run.h"
#include "cli/interrupt_flag.h"
#include "cli/list_source.h"
#include "cli/run_errors.h"
#include "cli/visible_text.h"

#include "analysis/stop_request.h"
#include "engine/error_message.h"
#include "engine/parse_int_text.h"

#include <cstdio>
#include <exception>

namespace moskelt::cli {

namespace {

void writeToStandardError(const std::string& text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

// The whole message, with its control characters made visible.
void printError(const std::string& message)
{
    writeToStandardError(std::string(ProgramName) + ": " + withVisibleControls(message) + "\n");
}

int usageError(const std::string& message)
{
    printError(message);
    writeToStandardError(usageLine() + "\nTry '" + ProgramName + " --help' for more information.\n");
    return ExitUsage;
}

} // namespace

std::optional<std::string> failureMessage(const std::exception_ptr& raised)
{
    try {
        std::rethrow_exception(raised);
    } catch (const Interrupted&) {
        return std::nullopt;
    } catch (const analysis::StopRequested&) {
        return std::nullopt;
    } catch (const ListReadError& error) {
        return error.what();
    } catch (const PlainError& error) {
        return error.what();
    } catch (const engine::ConversionError& error) {
        // The rejected text may hold a NUL, where what() would end.
        return engine::WithFullStop(error.Message());
    } catch (const std::exception& error) {
        // The same text the window's error box shows.
        return engine::WithFullStop(error.what());
    }
}

int runCurveProgram(std::span<const std::string> arguments, const ClosedStandardDescriptors& closed)
{
    const ParsedCommandLine parsed = parseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowHelp:
    case ParsedCommandLine::Action::ShowVersion:
        std::fwrite(parsed.text.data(), 1, parsed.text.size(), stdout);
        return 0;
    case ParsedCommandLine::Action::UsageError: return usageError(parsed.text);
    case ParsedCommandLine::Action::Run: break;
    }

    try {
        runCurve(parsed.options, closed);
        return 0;
    } catch (...) {
        const std::optional<std::string> message = failureMessage(std::current_exception());
        if (!message)
            return ExitInterrupted;
        printError(*message);
    }
    return ExitFailure;
}

} // namespace moskelt::cli
