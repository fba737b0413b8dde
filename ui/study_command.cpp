// Building the moskelt-curve command of a Study window's analysis.
#include "ui/study_command.h"

#include "cli/curve_options.h"

#include <algorithm>

namespace moskelt::ui {

namespace {

const cli::OptionSpec* specOf(std::string_view name)
{
    for (const cli::OptionSpec& spec : cli::curveOptionSpecs())
        if (spec.longName == name)
            return &spec;
    return nullptr;
}

// The options that choose the mode: all of chosenByAll, and the first of
// chosenByAny that reads a table (or a frequency list).
std::vector<std::string_view> choosingOptions(const cli::CurveMode& mode, bool frequencyList)
{
    std::vector<std::string_view> options(mode.chosenByAll.begin(), mode.chosenByAll.end());
    if (frequencyList)
        options.push_back("incidence-frequencies");
    else if (!mode.chosenByAny.empty())
        options.push_back(mode.chosenByAny.front());
    return options;
}

bool offeredBesideMode(std::string_view option, bool frequencyList)
{
    // What reads the other kind of input: a frequency list has no groups of units.
    return option != "plot" && option != "plot-coverage" && option != "incidence-frequencies" && option != "incidence"
           && !(frequencyList && option == "groups");
}

bool needsQuoting(std::string_view argument)
{
    return argument.empty()
           || argument.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_./,=:+%@")
                  != std::string_view::npos;
}

} // namespace

std::vector<const cli::CurveMode*> offeredModes(bool frequencyList)
{
    std::vector<const cli::CurveMode*> modes;
    for (const cli::CurveMode& mode : cli::curveModes())
        if (frequencyList ? cli::modeTakes(mode, "incidence-frequencies") : mode.run != cli::RunKind::WindowCalculation)
            modes.push_back(&mode);
    return modes;
}

std::vector<OfferedOption> offeredOptions(const cli::CurveMode& mode, bool frequencyList)
{
    std::vector<OfferedOption> offered;
    const std::vector<std::string_view> choosing = choosingOptions(mode, frequencyList);
    for (const std::string_view option : choosing)
        offered.push_back({specOf(option), true});
    for (const cli::Accepted& accepted : mode.accepts)
        if (offeredBesideMode(accepted.option, frequencyList)
            && std::find(choosing.begin(), choosing.end(), accepted.option) == choosing.end())
            offered.push_back({specOf(accepted.option), false});
    offered.push_back({specOf("seed"), false});
    return offered;
}

std::string startingValue(const cli::CurveMode& mode, std::string_view option)
{
    if (option == "orders" || option == "profile")
        return "0,1,2";
    if (option == "at-coverage" || option == "at-size")
        return "auto";
    if (option == "model")
        return mode.run == cli::RunKind::Units ? "units" : "types";
    return {};
}

std::vector<std::string> studyArguments(const std::string& path, const std::vector<std::string>& readArguments,
                                        const StudyChoice& choice)
{
    std::vector<std::string> arguments;
    for (const auto& [option, value] : choice.options) {
        arguments.push_back("--" + option);
        const cli::OptionSpec* spec = specOf(option);
        if (spec != nullptr && !spec->valueName.empty())
            arguments.push_back(value);
    }
    arguments.insert(arguments.end(), readArguments.begin(), readArguments.end());
    for (const std::string& sample : choice.samples)
        arguments.insert(arguments.end(), {"--sample", sample});
    arguments.push_back(path);
    return arguments;
}

std::string shellCommand(const std::vector<std::string>& arguments)
{
    std::string command = cli::ProgramName;
    for (const std::string& argument : arguments) {
        command += ' ';
        if (!needsQuoting(argument)) {
            command += argument;
            continue;
        }
        command += '\'';
        for (const char c : argument)
            command += c == '\'' ? std::string("'\\''") : std::string(1, c);
        command += '\'';
    }
    return command;
}

} // namespace moskelt::ui
