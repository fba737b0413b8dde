// The three runs of moskelt-curve. The pictures are written before the
// table: a picture that cannot be written leaves no table either.
#include "cli/curve_run.h"

#include "cli/curve_pictures.h"
#include "cli/curve_run_host.h"
#include "cli/incidence_run.h"
#include "cli/interrupt_flag.h"
#include "cli/list_line_reader.h"
#include "cli/list_source.h"
#include "cli/ordered_pool.h"
#include "cli/output_file.h"
#include "cli/progress_line.h"
#include "cli/rarefied_output.h"
#include "cli/sample_run.h"

#include "analysis/list_reading.h"
#include "engine/calc_curve.h"
#include "engine/parse_int_text.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"
#include "textfile/file_writer.h"
#include "tables/table_reader.h"
#include "tables/sample_selection.h"

#include <cstdio>
#include <numeric>
#include <stdexcept>
#include <string_view>
#include <unistd.h>

namespace moskelt::cli {

namespace {

PicturePaths picturesOf(const CurveOptions& options)
{
    return {options.plotPath, options.coveragePlotPath};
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

// Randomize as the window does it: seed from the clock, draw a number below
// 9999 and make it the seed.
std::string randomSeedText(engine::SeededGenerator& generator)
{
    const std::uint32_t seed = generator.Randomize(engine::CurrentUtcTimeOfDay());
    std::fprintf(stderr, "seed: %u\n", seed);
    return std::to_string(seed);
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

tables::SampleChoice chooseSamples(const tables::CommunityTable& table, const TableOptions& options,
                                   const std::string& name)
{
    if (!options.sampleNames.empty())
        return tables::SamplesNamed(table, options.sampleNames, name);
    if (options.positions)
        return tables::SamplesInRange(table, *options.positions);
    return tables::AllSamples(table);
}

void runTable(const CurveOptions& options, const std::string& seedText, const ClosedStandardDescriptors& closed)
{
    const std::string& name = options.listPath;
    const tables::CommunityTable table = readTable(name, options.table.read, closed.input);
    const tables::SampleChoice choice = chooseSamples(table, options.table, name);
    const std::size_t kept = options.asksForPictures() ? samplesPerPicture() : 0;
    const unsigned threads = options.table.threads != 0 ? options.table.threads : AllCores();
    const SampleRunSettings settings{options.mode, options.modeOptions, seedOf(seedText), false, threads, kept, true};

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
        notes.push_back("note: " + name + ": " + std::to_string(empty) + " samples have no isolates and are left out: "
                        + firstNames(choice.WithoutIsolates));
    allNotes.insert(allNotes.begin(), notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(table.Notes.size()));
    // What was shown first stands in the notes file as every note it stood for.
    const auto everyNote = [&](std::vector<std::string> shown, std::size_t shownFirst) {
        shown.erase(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(shownFirst));
        shown.insert(shown.begin(), allNotes.begin(), allNotes.end());
        return shown;
    };
    if (options.mode->writesRarefiedTable) {
        const RarefiedOutput output{options.modeOptions.subsample, seedOf(seedText), threads,
                                    options.table.read.Orientation, options.outputPath};
        const std::vector<std::string> shown = writeRarefiedTable(output, table, choice.Indexes, name, notes, closed);
        writeNotes(options.table.notesPath, everyNote(shown, notes.size()));
        return;
    }
    if (options.mode->picture != CurvePicture::None && kept > 0 && choice.Indexes.size() > kept) {
        notes.push_back("note: the pictures show the first " + std::to_string(kept) + " of the "
                        + std::to_string(choice.Indexes.size()) + " samples; choose others with --sample or --samples");
        allNotes.push_back(notes.back());
    }
    const SampleRunOutput output = runSamples(settings, table, choice.Indexes, notes);
    if (isHillPicture(options.mode->picture))
        writeHillPictures(picturesOf(options), options.mode->picture, output.curves, false);
    else
        writeTablePictures(picturesOf(options), output.curves);
    writeResult(options.outputPath, output.table, closed);
    writeNotes(options.table.notesPath, everyNote(output.notes, notes.size()));
}

// A mode on a plain list: a table of one sample, without its name.
void runListMode(const CurveOptions& options, const std::string& seedText, ListLineReader& list,
                 const ClosedStandardDescriptors& closed)
{
    const std::vector<std::string> lines = readListLines(list);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    tables::CommunityTable one;
    tables::Sample& sample = one.Samples.emplace_back();
    sample.Counts = analysis::ReadAbundanceList(views);
    // The list reading has kept the total within MaxIsolates.
    sample.Total = std::accumulate(sample.Counts.begin(), sample.Counts.end(), std::uint64_t{0});
    const SampleRunSettings settings{options.mode, options.modeOptions, seedOf(seedText), true, 1, 1};
    const SampleRunOutput output = runSamples(settings, one, {0});
    if (isHillPicture(options.mode->picture)) {
        writeHillPictures(picturesOf(options), options.mode->picture, output.curves, true);
        writeResult(options.outputPath, output.table, closed);
        return;
    }
    const std::span<const analysis::CurveRow> curve =
        output.curves.empty() ? std::span<const analysis::CurveRow>() : output.curves.front().rows;
    writeStatisticsPictures(picturesOf(options), options.mode->picture, options.modeOptions.model, curve,
                            sample.Counts);
    writeResult(options.outputPath, output.table, closed);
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
    if (path != "-") {
        tables::BiomReaderProcess helper;
        helper.Stop = throwIfInterrupted;
        return tables::ReadTableFile(path, options, helper);
    }
    ListSource source(path, standardInputClosed);
    return tables::ReadTableInput([&source](char* buffer, std::size_t size) { return source.read(buffer, size); },
                                  path, options);
}

void runCurve(const CurveOptions& options, const ClosedStandardDescriptors& closed)
{
    if (options.asksForPictures() && !canDrawPictures())
        throw std::runtime_error("--plot and --plot-coverage: this moskelt-curve was built without Qt Charts and "
                                 "draws no pictures");
    engine::SeededGenerator generator;
    const std::string seedText = options.randomize ? randomSeedText(generator) : options.seedText;
    if (options.mode->computeUnits != nullptr) {
        runIncidence(options, seedOf(seedText), closed);
        return;
    }
    if (options.table.enabled) {
        runTable(options, seedText, closed);
        return;
    }
    // The list is read as the calculation asks for its lines, up to the line
    // that ends it or the first one refused; what follows is never read.
    ListSource source(options.listPath, closed.input);
    ListLineReader list([&source](char* buffer, std::size_t size) { return source.read(buffer, size); });
    if (options.mode->compute != nullptr)
        runListMode(options, seedText, list, closed);
    else
        runWindowCalculation(options, seedText, generator, list, closed);
}

} // namespace moskelt::cli
