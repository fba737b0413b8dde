// The three runs of moskelt-curve. The pictures are written before the
// table: a picture that cannot be written leaves no table either.
#include "cli/curve_run.h"

#include "cli/curve_pictures.h"
#include "cli/curve_run_host.h"
#include "cli/interrupt_flag.h"
#include "cli/list_line_reader.h"
#include "cli/list_source.h"
#include "cli/mode_run.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "cli/rarefied_output.h"
#include "cli/run_errors.h"

#include "api/analyse.h"
#include "api/levels.h"
#include "api/ordered_pool.h"
#include "api/sample_choice.h"
#include "api/sample_plan.h"
#include "api/units_plan.h"

#include "analysis/incidence_reading.h"
#include "analysis/list_reading.h"
#include "engine/calc_curve.h"
#include "engine/parse_int_text.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"
#include "textfile/file_writer.h"
#include "tables/sample_groups.h"
#include "tables/sample_selection.h"
#include "tables/table_reader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace moskelt::cli {

namespace {

PicturePaths picturesOf(const CurveOptions& options)
{
    return {options.plotPath, options.coveragePlotPath, options.pictures.look};
}

// Every job's rows are kept for the pictures, if any is asked for.
std::size_t keptFor(const CurveOptions& options, std::size_t jobs)
{
    return options.asksForPictures() ? jobs : 0;
}

// The repetitions the calculation will make, for the progress line only; a
// text that is no number is refused by the calculation itself.
std::uint32_t repetitionsOf(const std::string& text)
{
    try {
        return engine::RepetitionsOf(text);
    } catch (const engine::ConversionError&) {
        return 0;
    }
}

bool isHillPicture(CurvePicture picture)
{
    return picture == CurvePicture::HillSizes || picture == CurvePicture::HillCoverages;
}

std::uint32_t seedOf(const std::string& seedText)
{
    return static_cast<std::uint32_t>(engine::ParseIntText(seedText));
}

// --notes: every note of the run, one per line, written once the result is.
void writeNotes(const std::optional<std::string>& path, const std::vector<std::string>& notes)
{
    if (!path)
        return;
    std::string text;
    for (const std::string& line : notes)
        text += line + '\n';
    textfile::writeFile(*path, text);
}

unsigned threadsOf(const CurveOptions& options)
{
    return options.table.threads != 0 ? options.table.threads : api::AllCores();
}

api::SampleRequest sampleRequestOf(const TableOptions& options)
{
    return {options.sampleNames, options.positions};
}

// The request as the run gives it: its seed read, settled on the samples later.
api::Request requestOf(const CurveOptions& options, std::uint32_t seed)
{
    api::Request request = options.modeOptions.request;
    request.What = options.mode->computation;
    request.Seed = seed;
    // The picture of the coverage against size shows its band, whether or not
    // the table's columns do (--coverage-band).
    request.CoverageBand =
        request.CoverageBand || (options.coveragePlotPath && options.mode->picture == CurvePicture::HillSizes);
    return request;
}

std::ifstream openGroups(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(path + ": cannot be opened");
    return in;
}

// Randomize as the window does it: seed from the clock, draw a number below
// 9999 and make it the seed. A run that draws nothing says once that a seed
// would change nothing, rather than showing one.
std::string seedTextOf(const CurveOptions& options, engine::SeededGenerator& generator)
{
    if (!options.randomize)
        return options.seedText;
    const bool incidence = options.mode->run == RunKind::Units;
    const bool draws = options.mode->run == RunKind::WindowCalculation || options.mode->run == RunKind::RarefiedTable
                       || api::DrawsRandomNumbers(requestOf(options, 0), incidence);
    if (!draws) {
        note("note: --randomize: " + std::string(options.mode->name)
             + " draws no random numbers here; the seed is "
               "unused");
        return options.seedText;
    }
    const std::uint32_t seed = generator.Randomize(engine::CurrentUtcTimeOfDay());
    std::fprintf(stderr, "seed: %u\n", seed);
    return std::to_string(seed);
}

// The kept rows of the samples that have some, each with its group from
// groupOf (by the sample's place in the table; empty: no groups).
std::vector<SampleCurveRows> sampleCurves(const std::vector<api::Rows>& kept, const tables::CommunityTable& table,
                                          std::span<const std::size_t> chosen,
                                          std::span<const std::string> groupOf = {})
{
    std::vector<SampleCurveRows> curves;
    for (std::size_t job = 0; job < kept.size(); ++job)
        if (!kept[job].Curve.empty() || !kept[job].Hill.empty() || !kept[job].Profile.empty())
            curves.push_back({table.Samples[chosen[job]].Name, kept[job].Curve, kept[job].Hill, kept[job].Profile,
                              groupOf.empty() ? std::string() : groupOf[chosen[job]]});
    return curves;
}

// The samples of a table (noun "sample"; "group" for pooled groups), or a
// plain list as a table of one: the plan settled on them all, then each
// sample's rows in the pool.
ModeRunOutput runSamples(const CurveOptions& options, std::uint32_t seed, const tables::CommunityTable& table,
                         const std::vector<std::size_t>& chosen, bool plainList, std::size_t kept,
                         const std::vector<std::string>& notesFirst, std::string_view noun = "sample")
{
    const api::SamplePlan plan(requestOf(options, seed), table, chosen, plainList);
    ModeRun run;
    run.mode = options.mode;
    run.coverageBand = options.modeOptions.request.CoverageBand;
    run.jobs = chosen.size();
    run.compute = [&](std::size_t job) { return plan.RowsOf(table.Samples[chosen[job]]); };
    run.leadingColumn = plainList ? "" : noun;
    run.leadingField = [&](std::size_t job) { return table.Samples[chosen[job]].Name; };
    run.notePrefix = [&](std::size_t job) {
        return plainList ? std::string()
                         : std::string(noun) + " " + api::Quoted(table.Samples[chosen[job]].Name) + ": ";
    };
    // A plain list's refusal by the simulation says which model refused it.
    run.refusalPrefix = [&](std::size_t job) -> std::string {
        if (!plainList)
            return run.notePrefix(job);
        if (options.mode->computation != api::Computation::SimulatedCurve)
            return {};
        return options.modeOptions.request.Model == analysis::DrawModel::Types ? "--model types: "
                                                                               : "--model isolates: ";
    };
    run.place = [&](std::size_t job) {
        return plainList ? options.listPath
                         : options.listPath + ": sample " + api::Quoted(table.Samples[chosen[job]].Name);
    };
    run.notesByKind = !plainList;
    run.jobNoun = noun;
    run.threads = plainList ? 1 : threadsOf(options);
    run.keptCurves = kept;
    run.progress = !plainList;
    std::vector<std::string> warnings;
    if (plan.FarSamples() > 0)
        warnings.push_back(api::FarWarning(plan.FarSamples(), plainList ? "" : noun, "isolates"));
    return runMode(run, notesFirst, warnings, plainList);
}

// The pictures of a run of samples, as its mode draws them.
void writeSamplePictures(const CurveOptions& options, std::span<const SampleCurveRows> curves, bool plainList)
{
    const PicturePaths paths = picturesOf(options);
    if (isHillPicture(options.mode->picture))
        writeHillPictures(paths, options.mode->picture, curves, plainList);
    else if (options.mode->picture == CurvePicture::Profile)
        writeProfilePictures(paths, curves, plainList);
    else if (!plainList)
        writeTablePictures(paths, curves);
}

// --groups on a table: each group's chosen samples pooled into one sample,
// and the mode run on them as a table's samples, named "group".
void runPooledGroups(const CurveOptions& options, std::uint32_t seed, const tables::CommunityTable& table,
                     const std::vector<std::size_t>& chosen, std::vector<std::string> notes,
                     const ClosedStandardDescriptors& closed)
{
    const std::string& groupsPath = *options.modeOptions.groupsPath;
    std::ifstream in = openGroups(groupsPath);
    std::vector<std::string> groupNotes;
    const tables::CommunityTable pooled = api::PooledGroups(table, chosen, in, groupsPath, groupNotes);
    for (const std::string& text : groupNotes)
        notes.push_back("note: " + groupsPath + ": " + text);
    if (pooled.Samples.empty())
        throw std::runtime_error(groupsPath + ": none of the chosen samples of " + options.listPath + " is in a group");
    std::vector<std::size_t> groups(pooled.Samples.size());
    std::iota(groups.begin(), groups.end(), std::size_t{0});
    const ModeRunOutput output =
        runSamples(options, seed, pooled, groups, false, keptFor(options, groups.size()), notes, "group");
    writeSamplePictures(options, sampleCurves(output.kept, pooled, groups), false);
    writeResult(options.outputPath, output.table, closed);
    writeNotes(options.table.notesPath, output.notes);
}

// --colour-by-group: the group each of the table's samples is drawn in ("no
// group" for a chosen sample the file leaves out, with a note).
std::vector<std::string> groupsToColour(const std::string& path, const tables::CommunityTable& table,
                                        const std::vector<std::size_t>& chosen, std::vector<std::string>& notes,
                                        std::vector<std::string>& allNotes)
{
    std::ifstream in = openGroups(path);
    const tables::SampleGroups groups = tables::ReadSampleGroups(in, path, table);
    for (const std::string& text : tables::SplitByGroup(groups, chosen, table).Notes) {
        notes.push_back("note: " + path + ": " + text);
        allNotes.push_back(notes.back());
    }
    std::vector<std::string> groupOf(table.Samples.size(), "no group");
    for (std::size_t i = 0; i < table.Samples.size(); ++i)
        if (groups.GroupOf[i] != tables::SampleGroups::NoGroup)
            groupOf[i] = groups.Names[groups.GroupOf[i]];
    return groupOf;
}

void runTable(const CurveOptions& options, std::uint32_t seed, const ClosedStandardDescriptors& closed)
{
    const std::string& name = options.listPath;
    const tables::CommunityTable table = readTable(name, options.table.read, closed.input);
    const tables::SampleChoice choice = api::ChooseSamples(table, sampleRequestOf(options.table), name);

    // Standard error gets one line for many samples without isolates; --notes gets each.
    std::vector<std::string> notes;
    std::vector<std::string> allNotes;
    for (const std::string& text : table.Notes)
        notes.push_back("note: " + name + ": " + text);
    for (const std::string& text : choice.Notes)
        allNotes.push_back("note: " + name + ": " + text);
    const std::size_t empty = choice.WithoutIsolates.size();
    for (std::size_t i = empty > 1 ? empty : 0; i < choice.Notes.size(); ++i)
        notes.push_back(allNotes[i]);
    if (empty > 1)
        notes.push_back("note: " + name + ": " + std::to_string(empty)
                        + " samples have no isolates and are left out: " + api::FirstNames(choice.WithoutIsolates));
    allNotes.insert(allNotes.begin(), notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(table.Notes.size()));
    // What was shown first stands in the notes file as every note it stood for.
    const auto everyNote = [&](std::vector<std::string> shown, std::size_t shownFirst) {
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownFirst));
        shown.insert(shown.begin(), allNotes.begin(), allNotes.end());
        return shown;
    };
    if (options.mode->run == RunKind::RarefiedTable) {
        const RarefiedOutput output{options.modeOptions.subsample, seed, threadsOf(options),
                                    options.table.read.Orientation, options.outputPath};
        const std::vector<std::string> shown = writeRarefiedTable(output, table, choice.Indexes, name, notes, closed);
        writeNotes(options.table.notesPath, everyNote(shown, notes.size()));
        return;
    }
    if (options.modeOptions.groupsPath) {
        runPooledGroups(options, seed, table, choice.Indexes, notes, closed);
        return;
    }
    const std::vector<std::string> groupOf =
        options.pictures.colourGroupsPath
            ? groupsToColour(*options.pictures.colourGroupsPath, table, choice.Indexes, notes, allNotes)
            : std::vector<std::string>{};
    const ModeRunOutput output =
        runSamples(options, seed, table, choice.Indexes, false, keptFor(options, choice.Indexes.size()), notes);
    writeSamplePictures(options, sampleCurves(output.kept, table, choice.Indexes, groupOf), false);
    writeResult(options.outputPath, output.table, closed);
    writeNotes(options.table.notesPath, everyNote(output.notes, notes.size()));
}

// A mode on a plain list: a table of one sample, without its name.
void runListMode(const CurveOptions& options, std::uint32_t seed, ListLineReader& list,
                 const ClosedStandardDescriptors& closed)
{
    const std::vector<std::string> lines = readListLines(list);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    tables::CommunityTable one;
    // The list reading has kept the total within MaxIsolates.
    one.Samples.push_back(api::SampleOf({}, analysis::ReadAbundanceList(views)));
    const std::vector<std::size_t> only{0};
    const ModeRunOutput output = runSamples(options, seed, one, only, true, 1, {});
    const std::vector<SampleCurveRows> curves = sampleCurves(output.kept, one, only);
    if (isHillPicture(options.mode->picture) || options.mode->picture == CurvePicture::Profile) {
        writeSamplePictures(options, curves, true);
        writeResult(options.outputPath, output.table, closed);
        return;
    }
    const std::span<const analysis::CurveRow> curve =
        curves.empty() ? std::span<const analysis::CurveRow>() : curves.front().rows;
    writeStatisticsPictures(picturesOf(options), options.mode->picture, options.modeOptions.request.Model, curve,
                            one.Samples.front().Counts);
    writeResult(options.outputPath, output.table, closed);
}

std::string readAll(const std::string& path, bool standardInputClosed)
{
    ListSource source(path, standardInputClosed);
    std::string text;
    char buffer[65536];
    while (const std::size_t size = source.read(buffer, sizeof buffer))
        text.append(buffer, size);
    return text;
}

// The assemblages of an incidence run: the chosen samples of a table as
// units (one assemblage, or one per group of --groups), or a frequency list.
std::vector<api::Assemblage> assemblagesOf(const CurveOptions& options, const tables::CommunityTable& table,
                                           const ClosedStandardDescriptors& closed, std::vector<std::string>& notes)
{
    const std::string& name = options.listPath;
    if (options.modeOptions.frequencyList) {
        std::istringstream in(readAll(name, closed.input));
        std::vector<api::Assemblage> assemblages(1);
        assemblages.front().Data = analysis::ReadIncidenceFrequencies(in, name);
        return assemblages;
    }
    const std::vector<std::size_t> chosen = api::ChooseUnits(table, sampleRequestOf(options.table), name);
    if (chosen.empty())
        throw std::runtime_error(name + ": no sampling unit is chosen; there is nothing to accumulate");
    if (!options.modeOptions.groupsPath)
        return api::TableAssemblages(table, chosen);
    const std::string& groupsPath = *options.modeOptions.groupsPath;
    std::vector<std::string> groupNotes;
    std::ifstream in = openGroups(groupsPath);
    std::vector<api::Assemblage> assemblages = api::GroupAssemblages(table, chosen, in, groupsPath, groupNotes);
    for (const std::string& text : groupNotes)
        notes.push_back("note: " + groupsPath + ": " + text);
    if (assemblages.empty())
        throw std::runtime_error(groupsPath + ": none of the chosen samples of " + name + " is in a group");
    return assemblages;
}

void runUnits(const CurveOptions& options, std::uint32_t seed, const ClosedStandardDescriptors& closed)
{
    const std::string& name = options.listPath;
    std::vector<std::string> notes;
    tables::CommunityTable table;
    if (!options.modeOptions.frequencyList) {
        table = readTable(name, options.table.read, closed.input);
        for (const std::string& text : table.Notes)
            notes.push_back("note: " + name + ": " + text);
    }
    const std::vector<api::Assemblage> assemblages = assemblagesOf(options, table, closed, notes);
    const bool grouped = options.modeOptions.groupsPath.has_value();
    const api::UnitsPlan plan(requestOf(options, seed), assemblages, table.TypeCount);
    const auto where = [&](std::size_t job) {
        return grouped ? name + ": group " + api::Quoted(assemblages[job].Group) : name;
    };
    ModeRun run;
    run.mode = options.mode;
    run.coverageBand = options.modeOptions.request.CoverageBand;
    run.jobs = assemblages.size();
    run.compute = [&](std::size_t job) { return plan.RowsOf(assemblages[job], where(job)); };
    run.leadingColumn = grouped ? "group" : "";
    run.leadingField = [&](std::size_t job) { return assemblages[job].Group; };
    run.notePrefix = [&](std::size_t job) { return where(job) + ": "; };
    run.refusalPrefix = [](std::size_t) { return std::string(); };
    run.place = where;
    run.jobNoun = "group";
    run.threads = threadsOf(options);
    run.keptCurves = keptFor(options, assemblages.size());
    run.progress = grouped;
    run.progressUnit = "groups";
    // A whole survey is one job: its line counts the steps of its computation.
    run.stepUnit = options.mode->repetitionsCount.empty() ? "bootstrap samples" : options.mode->repetitionsCount.data();
    std::vector<std::string> warnings;
    const std::size_t far = plan.FarAssemblages(assemblages);
    if (far > 0)
        warnings.push_back(api::FarWarning(far, grouped ? "group" : "", "units"));
    const ModeRunOutput output = runMode(run, notes, warnings);
    std::vector<UnitsCurveRows> pictured;
    for (std::size_t job = 0; job < output.kept.size(); ++job)
        pictured.push_back({assemblages[job].Group, assemblages[job].Data, output.kept[job].Curve,
                            output.kept[job].Hill, output.kept[job].Profile});
    writeIncidencePictures(picturesOf(options), options.mode->picture, pictured, grouped);
    writeResult(options.outputPath, output.table, closed);
    writeNotes(options.table.notesPath, output.notes);
}

// The window's calculation, its result lines byte for byte.
void runWindowCalculation(const CurveOptions& options, const std::string& seedText, engine::SeededGenerator& generator,
                          ListLineReader& list, const ClosedStandardDescriptors& closed)
{
    engine::CurveTables tables;
    ProgressLine progress(stderr, ::isatty(STDERR_FILENO) == 1, repetitionsOf(options.repetitionsText));
    CurveRunHost host(list, [&progress] {
        if (interruptRequested())
            throw Interrupted{};
        progress.repetitionStarting();
    });
    engine::CalcCurve(host, options.repetitionsText, seedText, generator, tables);
    progress.clear();
    if (interruptRequested())
        throw Interrupted{};
    writeResultPictures(picturesOf(options), host.results(), tables.TypesAsRead);
    writeResult(options.outputPath, engine::ResultFileText(host.results()), closed);
}

} // namespace

tables::CommunityTable readTable(const std::string& path, const tables::TableReadOptions& options,
                                 bool standardInputClosed)
{
    try {
        if (path != "-") {
            tables::BiomReaderProcess helper;
            helper.Stop = throwIfInterrupted;
            return tables::ReadTableFile(path, options, helper);
        }
        ListSource source(path, standardInputClosed);
        return tables::ReadTableInput([&source](char* buffer, std::size_t size) { return source.read(buffer, size); },
                                      path, options);
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(path, "while reading the table");
    }
}

namespace {

void runCurveOf(const CurveOptions& options, const ClosedStandardDescriptors& closed)
{
    if (options.asksForPictures() && !canDrawPictures())
        throw std::runtime_error("--plot and --plot-coverage: this moskelt-curve was built without Qt Charts and "
                                 "draws no pictures");
    engine::SeededGenerator generator;
    const std::string seedText = seedTextOf(options, generator);
    if (options.mode->run == RunKind::Units) {
        runUnits(options, seedOf(seedText), closed);
        return;
    }
    if (options.table.enabled) {
        runTable(options, seedOf(seedText), closed);
        return;
    }
    // The list is read as the calculation asks for its lines, up to the line
    // that ends it or the first one refused; what follows is never read.
    ListSource source(options.listPath, closed.input);
    ListLineReader list([&source](char* buffer, std::size_t size) { return source.read(buffer, size); });
    if (options.mode->run == RunKind::WindowCalculation)
        runWindowCalculation(options, seedText, generator, list, closed);
    else
        runListMode(options, seedOf(seedText), list, closed);
}

} // namespace

// What runs out of memory past the places that know the sample or group
// (reading a list, drawing the window's calculation) is said of the input.
void runCurve(const CurveOptions& options, const ClosedStandardDescriptors& closed)
{
    try {
        runCurveOf(options, closed);
    } catch (const std::bad_alloc&) {
        throw memoryRanOut(options.listPath, "while running " + std::string(options.mode->name));
    }
}

} // namespace moskelt::cli
