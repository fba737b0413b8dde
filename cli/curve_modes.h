// The modes of moskelt-curve, one record each: the options that choose it and
// the checks of what is given beside them, its computation on one sample, the
// columns it writes and what a picture of it draws.
//
// Adding a mode: add its options to the option list and its record to the
// list of modes in curve_modes.cpp (before the modes it narrows: the first
// record the options choose is the mode) (the values its options carry go into
// ModeOptions below), a row per option rule to tests/cli/curve_command_line_test.cpp,
// a process test of its output, and its paragraph to the README's manual.
#pragma once

#include "cli/command_line.h"

#include "analysis/curve_row.h"
#include "analysis/exact_curve.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence.h"
#include "analysis/points.h"
#include "analysis/rarefaction.h"
#include "analysis/simulation.h"
#include "tables/community_table.h"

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

// The values of the modes' options.
struct ModeOptions {
    analysis::DrawModel model = analysis::DrawModel::Types;
    analysis::PointSpec points;
    analysis::Variance variance = analysis::Variance::Unconditional;
    std::uint64_t extrapolate = 0; // isolates past the sample, exact curve only
    // --extrapolate Kn: each sample to K times its own isolates (0: the
    // isolates given by extrapolate instead).
    std::uint64_t extrapolateTimes = 0;
    std::uint32_t bootstrap = analysis::DefaultBootstrapSamples;
    std::uint32_t repetitions = 1;    // of a simulation, or the draws of --subsample --estimate
    std::vector<unsigned> orders{0};  // of the Hill numbers, in the order their rows come
    std::vector<double> coverages;    // --at-coverage's levels; empty: auto, until settled
    std::vector<std::uint64_t> sizes; // --at-size's levels; empty: auto, until settled
    std::uint64_t subsample = 0;   // --subsample DEPTH: the isolates each sample is drawn down to
    bool unitsModel = false;          // --model units: the sampling units drawn, with --incidence
    bool frequencyList = false;       // --incidence-frequencies: LIST is an incidence-frequency list
    std::optional<std::string> groupsPath; // --groups: the file of each sample's group
};

// What a picture of a mode's curve draws beside it.
enum class CurvePicture {
    None,       // the mode has no curve; --plot is refused
    WindowRuns, // the window's result lines beside the classical expectation
    Exact,      // the exact curve in its band
    Simulated,  // a simulated mean in its quantile band, beside the classical expectation
    HillSizes,     // the Hill numbers against isolates, a panel per order
    HillCoverages, // the Hill numbers against sample coverage, a panel per order
};

// One sample as a mode computes it.
struct SampleInput {
    std::span<const std::uint64_t> counts;
    std::span<const std::uint64_t> points; // the draws to report, for a mode that reports draws
    // The sample's own seed: a table's sample has SampleSeed of the run's seed and its name.
    std::uint32_t seed = 0;
    std::span<const std::uint32_t> types; // the type of each count, when a table gives them
    std::string_view name;                // the sample's name; empty for a plain list
};

// One assemblage of sampling units as an incidence mode computes it.
struct UnitsInput {
    const analysis::IncidenceData& data;
    std::span<const analysis::UnitTypes> units; // none for a frequency list
    std::size_t typeCount = 0;
    std::span<const std::uint64_t> points; // the units to report
    std::uint32_t seed = 0;
};

// One assemblage as an incidence mode's levels are settled on it.
struct UnitsLevels {
    std::string_view group; // empty without --groups
    analysis::IncidenceSummary summary;
};

// What a mode computed for one sample: its rows as CSV text, after the
// leading fields it was given, the notes on it, and its curve for pictures.
struct SampleResult {
    std::string rows;
    std::vector<std::string> notes;
    std::vector<analysis::CurveRow> curve;
    std::vector<analysis::HillRow> hill; // the Hill numbers' rows, for their pictures
};

struct CurveMode {
    // The option that names the mode in messages.
    std::string_view name;
    // Whether the options given choose this mode; the first record that
    // answers yes is the mode.
    bool (*chosenBy)(const ParsedArguments& given);
    // What is wrong with the options given beside it, before their values are
    // read: a usage error. table: LIST is read as a community table.
    std::optional<std::string> (*refuses)(const ParsedArguments& given, bool table);
    // Checks of the values once read (a usage error), such as -r's range.
    std::optional<std::string> (*checkValues)(const ParsedArguments& given, const std::string& repetitionsText,
                                              ModeOptions& options);
    // How far past a sample of the given isolates its draws run
    // (extrapolation); nullptr: the mode reports no draws at all.
    std::uint64_t (*drawsPast)(const ModeOptions& options, std::uint64_t isolates);
    // What depends on all of a table's samples (a plain list being a table
    // of one), settled before any sample runs, such as the level "auto"
    // stands for; raises std::runtime_error for options the samples refuse.
    // nullptr: nothing does.
    void (*settle)(std::span<const tables::Sample> samples, bool plainList, ModeOptions& options);
    // The header line, after the given leading columns.
    std::string (*header)(std::span<const std::string_view> leadingColumns);
    // The computation on one sample; nullptr for the window's calculation,
    // which reads the list line by line itself.
    SampleResult (*compute)(const SampleInput& sample, const ModeOptions& options,
                            std::span<const std::string_view> leadingFields);
    // What a refusal of the computation on a plain list is said to concern
    // ("--model types"); nothing: the refusal stands alone.
    std::optional<std::string> (*refusalConcerns)(const ModeOptions& options);
    CurvePicture picture;
    // The mode that runs in its place on a community table; empty: itself.
    std::string_view onTable;
    // The mode writes the table itself, drawn down to --subsample DEPTH, in
    // the format the output's name asks for, instead of rows per sample.
    bool writesRarefiedTable = false;
    // The computation on one assemblage of sampling units, for the incidence
    // modes, which run across samples instead of on each; nullptr for the others.
    SampleResult (*computeUnits)(const UnitsInput& assemblage, const ModeOptions& options,
                                 std::span<const std::string_view> leadingFields);
    // What depends on all the assemblages of an incidence run, settled before
    // any runs, as `settle` is for a table's samples; nullptr: nothing does.
    void (*settleUnits)(std::span<const UnitsLevels> assemblages, ModeOptions& options) = nullptr;
};

// The options the modes take, in the order the help lists them.
std::span<const OptionSpec> modeOptionSpecs();

// The mode the options choose (the window's calculation when none does).
const CurveMode& chooseMode(const ParsedArguments& given);
const CurveMode& modeNamed(std::string_view name);

// A curve's rows as CSV after the leading fields, the rows kept for pictures.
SampleResult curveResult(std::vector<analysis::CurveRow> rows, std::span<const std::string_view> leadingFields);

// -r read as a simulation's repetitions: the message is a usage error.
std::optional<std::string> readRepetitions(const std::string& repetitionsText, ModeOptions& options);

// --plot-coverage beside a mode that draws the Hill numbers (named mode),
// which draws no coverage: the message is a usage error.
std::optional<std::string> hillCoveragePictureRefusal(const ParsedArguments& given, std::string_view mode);

// Reads the values of the modes' options given; the message is a usage error.
std::optional<std::string> readModeOptions(const ParsedArguments& given, ModeOptions& options);

// How far an extrapolating mode runs past a sample of the given isolates (or
// units): --extrapolate M, or Kn, K times its own size; kept within 64 bits.
std::uint64_t extrapolatedPast(const ModeOptions& options, std::uint64_t isolates);

} // namespace moskelt::cli
