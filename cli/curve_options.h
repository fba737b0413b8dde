// The command line of moskelt-curve: what to calculate, from where, to where.
#pragma once

#include "cli/curve_modes.h"
#include "cli/picture_options.h"
#include "cli/table_options.h"

#include <optional>
#include <span>
#include <string>

namespace moskelt::cli {

inline constexpr const char* ProgramName = "moskelt-curve";

struct CurveOptions {
    // The texts go through the same conversion as the window's repetitions
    // field and seed label, so they stay texts here.
    std::string repetitionsText = "1";
    std::string seedText = "0";
    bool randomize = false;
    std::string listPath = "-";                  // "-" is standard input
    std::optional<std::string> outputPath;       // nothing: standard output
    const CurveMode* mode = nullptr;             // what is computed
    ModeOptions modeOptions;                     // the values of the mode's options
    TableOptions table;                          // LIST is a community table: the statistics per sample
    std::optional<std::string> plotPath;         // a picture of the curve as well
    std::optional<std::string> coveragePlotPath; // a picture of the sample coverage as well
    PictureOptions pictures;                     // how the pictures look

    bool asksForPictures() const { return plotPath || coveragePlotPath; }
};

struct ParsedCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    CurveOptions options;
    std::string text; // the help, the version line, or what was wrong
};

// Every option of moskelt-curve, in the order the help lists them.
std::span<const OptionSpec> curveOptionSpecs();

// The short synopsis shown with a usage error.
std::string usageLine();

// Reads the arguments that follow the program's name. Every wrong or
// conflicting option value is found here, as a usage error.
ParsedCommandLine parseCommandLine(std::span<const std::string> arguments);

} // namespace moskelt::cli
