// The command line of moskelt-curve: what to calculate, from where, to where.
#pragma once

#include "cli/statistics_options.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace moskelt::cli {

inline constexpr const char* ProgramName = "moskelt-curve";

struct CurveOptions {
    // The texts go through the same conversion as the window's repetitions
    // field and seed label, so they stay texts here.
    std::string repetitionsText = "1";
    std::string seedText = "0";
    bool randomize = false;
    QString listPath = QStringLiteral("-"); // "-" is standard input
    std::optional<QString> outputPath;      // nothing: standard output
    StatisticsOptions statistics;           // a statistics table instead of the result lines
};

struct ParsedCommandLine {
    enum class Action { Run, ShowHelp, ShowVersion, UsageError };
    Action action = Action::Run;
    CurveOptions options;
    QString text; // the help, the version line, or what was wrong
};

// The short synopsis shown with a usage error.
QString usageLine();

ParsedCommandLine parseCommandLine(const QStringList& arguments);

} // namespace moskelt::cli
