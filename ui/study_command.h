// The moskelt-curve command of a Study window's analysis: the modes and
// options offered come from moskelt-curve's own lists, and the window's
// choices become its arguments, so that the window runs what it shows.
#pragma once

#include "cli/command_line.h"
#include "cli/curve_modes.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace moskelt::ui {

// The modes an analysis can be: for a table all but the window's own
// calculation; for an incidence-frequency list those that read one.
std::vector<const cli::CurveMode*> offeredModes(bool frequencyList = false);

// An option the window offers for a mode.
struct OfferedOption {
    const cli::OptionSpec* spec = nullptr;
    bool choosesMode = false; // given always: it is what chooses the mode
};

// What chooses the mode, then what it takes, without the pictures (the window
// draws its own) and without what only a frequency list takes; then -s for
// the modes that draw.
std::vector<OfferedOption> offeredOptions(const cli::CurveMode& mode, bool frequencyList = false);

// The value an option that chooses its mode starts with where it needs one
// ("0,1,2" orders, "auto" levels); empty where moskelt-curve has a default or
// the user must say.
std::string startingValue(const cli::CurveMode& mode, std::string_view option);

struct StudyChoice {
    const cli::CurveMode* mode = nullptr;
    // Options as moskelt-curve names them, with their values ("" for a switch);
    // an option left out takes moskelt-curve's default.
    std::vector<std::pair<std::string, std::string>> options;
    std::vector<std::string> samples; // the samples chosen; empty: every one
};

// The arguments after the program's name: the mode and its options, the
// file's reading options, the samples, then the file.
std::vector<std::string> studyArguments(const std::string& path, const std::vector<std::string>& readArguments,
                                        const StudyChoice& choice);

// "moskelt-curve ARGUMENTS", each quoted for a POSIX shell where it needs to be.
std::string shellCommand(const std::vector<std::string>& arguments);

} // namespace moskelt::ui
