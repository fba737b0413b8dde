// The modes of moskelt-curve, declared as data: the options that choose each,
// every option it accepts (an allow-list: what it does not list is refused),
// what kind of run it is, what it asks of the analysis interface, the columns
// it writes and what a picture of it draws.
//
// Adding a mode: its record in the list of modes in curve_modes.cpp (before
// the modes it narrows: the first record the options choose is the mode), its
// computation in api/ (a Computation and its case in sample_plan.cpp or
// units_plan.cpp), a column list in csv.cpp if its rows are of a new kind,
// its rows in tests/cli/curve_command_line_test.cpp's table, and its
// paragraph in the README's manual. A new option: its line in the option list
// of mode_options.cpp, and the records that accept it.
#pragma once

#include "cli/command_line.h"

#include "api/request.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// Bootstrap samples are refused past this many.
inline constexpr std::uint32_t MaxBootstrapSamples = 100000;
// Repetitions of a simulation are refused past this many.
inline constexpr std::uint32_t MaxSimulationRepetitions = 1000000;

// The values of the modes' options: the request to the analysis interface
// and what the command line itself does with them.
struct ModeOptions {
    api::Request request;
    std::uint64_t subsample = 0;           // --subsample DEPTH: the isolates each sample is drawn down to
    bool unitsModel = false;               // --model units: the sampling units drawn, with --incidence
    bool frequencyList = false;            // --incidence-frequencies: LIST is an incidence-frequency list
    std::optional<std::string> groupsPath; // --groups: the file of each sample's group (units' or pooled samples')
};

// What a picture of a mode's curve draws beside it.
enum class CurvePicture {
    None,          // the mode has no curve; --plot is refused
    WindowRuns,    // the window's result lines beside the classical expectation
    Exact,         // the exact curve in its band
    Simulated,     // a simulated mean in its quantile band, beside the classical expectation
    HillSizes,     // the Hill numbers against isolates, a panel per order
    HillCoverages, // the Hill numbers against sample coverage, a panel per order
    Profile,       // the observed and asymptotic Hill numbers against the order q
};

// How a mode runs.
enum class RunKind {
    WindowCalculation, // the window's result lines, the list read line by line
    Samples,           // per sample of a table, a plain list being a table of one
    Units,             // across a table's samples as sampling units (per group), or a frequency list
    RarefiedTable,     // the table drawn down to --subsample's depth, written whole
};

// Which rows a mode writes, and so which column list (csv.h).
enum class Columns {
    None,
    Curve,
    IncidenceCurve,
    Estimators,
    HillSizes,
    IncidenceHillSizes,
    HillSizesWithCoverageBand, // --coverage-band: the sample coverage's band after coverage
    IncidenceHillSizesWithCoverageBand,
    HillCoverages,
    IncidenceHillCoverages,
    SubsampleEstimators,
    Summary,
    IncidenceSummary,
    Profile,
    Accumulation,
};

// An option a mode takes; with `onlyWith`, only beside that option.
struct Accepted {
    std::string_view option;
    std::string_view onlyWith = {};
};

struct CurveMode {
    std::string_view name = {};                     // as messages name it
    std::vector<std::string_view> chosenByAll = {}; // the mode is chosen when all of these are given ...
    std::vector<std::string_view> chosenByAny = {}; // ... and one of these (none listed: no further need)
    RunKind run = RunKind::Samples;
    api::Computation computation = api::Computation::ExactCurve;
    // What the mode takes besides what every mode takes (-o, -s, --randomize)
    // and what every mode of its kind of run takes (the table options).
    std::vector<Accepted> accepts = {};
    Columns columns = Columns::None;
    CurvePicture picture = CurvePicture::None;
    // What -r counts in this mode ("repetitions", "draws"), and what the
    // range message calls the mode; empty: -r is read as the window reads it.
    std::string_view repetitionsCount = {};
    std::string_view repetitionsOf = {};
    std::string_view repetitionsDefault = "1"; // what -r is when it is not given
    // The mode that runs in its place on a community table; empty: itself.
    std::string_view onTable = {};
};

// The options the modes take, in the order the help lists them.
std::span<const OptionSpec> modeOptionSpecs();

// Every mode, in the order the options are tried against them (the Study
// window offers them from here).
std::span<const CurveMode> curveModes();

// The mode the options choose (the window's calculation when none does).
const CurveMode& chooseMode(const ParsedArguments& given);
const CurveMode& modeNamed(std::string_view name);

// Whether the mode's allow-list holds the option (its long name).
bool modeTakes(const CurveMode& mode, std::string_view option);

// The options every mode of this kind of run takes beside its own.
std::span<const std::string_view> optionsOfRun(RunKind run);

// The first option given that the mode does not take, with why (a usage error
// of one line naming the option and the mode). asMode: how the mode is named
// when it runs in another's place.
std::optional<std::string> optionRefusal(const ParsedArguments& given, const CurveMode& mode, std::string_view asMode);

// Reads the values of the modes' options given; the message is a usage error.
std::optional<std::string> readModeOptions(const ParsedArguments& given, ModeOptions& options);

// -r read as the mode counts it: the message is a usage error.
std::optional<std::string> readRepetitions(const std::string& text, const CurveMode& mode, ModeOptions& options);

} // namespace moskelt::cli
