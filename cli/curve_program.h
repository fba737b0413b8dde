// moskelt-curve from its arguments to its exit status.
#pragma once

#include "cli/standard_descriptors.h"

#include <exception>
#include <optional>
#include <span>
#include <string>

namespace moskelt::cli {

inline constexpr int ExitFailure = 1; // the data, a file or the system refused
inline constexpr int ExitUsage = 2;   // a wrong or conflicting option value
inline constexpr int ExitInterrupted = 130;

// What moskelt-curve says (after its name) of what a run raised; nothing for
// a run stopped on request (Ctrl-C). The Study window shows the same words.
std::optional<std::string> failureMessage(const std::exception_ptr& raised);

// Reads the arguments after the program's name, runs what they ask for and
// reports a failure on standard error; returns the exit status.
int runCurveProgram(std::span<const std::string> arguments, const ClosedStandardDescriptors& closed);

} // namespace moskelt::cli
