// Opening a table for the Study window through moskelt-curve's own reading.
#include "ui/study_table.h"

#include "cli/curve_options.h"
#include "cli/curve_run.h"
#include "cli/list_line_reader.h"
#include "cli/list_source.h"
#include "cli/run_errors.h"

#include "api/analyse.h"

#include "analysis/estimators.h"
#include "analysis/incidence_reading.h"
#include "analysis/list_reading.h"
#include "tables/table_reader.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <numeric>
#include <string_view>

namespace moskelt::ui {

namespace {

tables::CommunityTable readPlainList(const std::string& path)
{
    cli::ListSource source(path, false);
    cli::ListLineReader list([&source](char* buffer, std::size_t size) { return source.read(buffer, size); });
    const std::vector<std::string> lines = cli::readListLines(list);
    const std::vector<std::string_view> views(lines.begin(), lines.end());
    tables::CommunityTable one;
    one.Samples.push_back(api::SampleOf(path, analysis::ReadAbundanceList(views)));
    return one;
}

// The list read as --incidence-frequencies reads it, or nothing when it is none.
std::optional<StudyTable> openFrequencyList(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    api::Assemblage survey;
    try {
        survey.Data = analysis::ReadIncidenceFrequencies(in, path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    StudyTable study;
    study.path = path;
    study.frequencyList = true;
    study.table.TypeCount = survey.Data.Frequencies.size();
    api::Request summary;
    summary.What = api::Computation::Summary;
    const api::Analysis analysed = api::AnalyseUnits(summary, std::span(&survey, 1), study.table.TypeCount);
    StudySample row;
    row.name = std::filesystem::path(path).filename().string();
    if (!analysed.Results.empty() && !analysed.Results.front().Values.IncidenceSummary.empty()) {
        const analysis::IncidenceSampleSummary& found = analysed.Results.front().Values.IncidenceSummary.front();
        row.isolates = found.Incidences;
        row.types = found.TypesSeen;
        row.singletons = found.FoundInUnits[0];
        row.doubletons = found.FoundInUnits[1];
        row.coverage = found.Coverage;
    }
    study.samples.push_back(row);
    return study;
}

} // namespace

StudyTable openStudyTable(const std::string& path, const std::vector<std::string>& readArguments)
{
    StudyTable study;
    study.path = path;
    study.plainList = tables::StartsAsTypedList(path);
    study.readArguments = readArguments;
    // Every other file is a table here, whatever its name says.
    if (!study.plainList)
        study.readArguments.insert(study.readArguments.begin(), "--table");
    // The summary mode takes every reading option a table takes, so the
    // command line checks them as it would for any analysis.
    std::vector<std::string> arguments = study.readArguments;
    arguments.insert(arguments.begin(), "--summary");
    arguments.push_back(path);
    const cli::ParsedCommandLine parsed = cli::parseCommandLine(arguments);
    if (parsed.action != cli::ParsedCommandLine::Action::Run)
        throw cli::PlainError(parsed.text);

    study.orientation = parsed.options.table.read.Orientation;
    try {
        study.table = study.plainList ? readPlainList(path) : cli::readTable(path, parsed.options.table.read, false);
    } catch (const tables::TableError&) {
        // No table: it may be the incidence-frequency list moskelt-curve also reads.
        std::optional<StudyTable> frequencies = openFrequencyList(path);
        if (!frequencies)
            throw;
        return std::move(*frequencies);
    }
    for (const std::string& text : study.table.Notes)
        study.notes.push_back("note: " + path + ": " + text);
    study.samples = summariseSamples(study.table);
    return study;
}

std::vector<StudySample> summariseSamples(const tables::CommunityTable& table)
{
    std::vector<std::size_t> all(table.Samples.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    api::Request summary;
    summary.What = api::Computation::Summary;
    const api::Analysis summaries = api::AnalyseSamples(summary, table, all);

    std::vector<StudySample> samples;
    for (std::size_t i = 0; i < all.size(); ++i) {
        StudySample sample;
        sample.name = table.Samples[i].Name;
        if (!summaries.Results[i].Values.Summary.empty()) {
            const analysis::SampleSummary& row = summaries.Results[i].Values.Summary.front();
            sample.isolates = row.Isolates;
            sample.types = row.TypesSeen;
            sample.singletons = row.SeenTimes[0];
            sample.doubletons = row.SeenTimes[1];
            sample.coverage = row.Coverage;
        }
        // The richness rows the Estimators computation gives, without the
        // bootstrap of its Hill numbers, which would take minutes on a large study.
        const std::vector<analysis::EstimatorRow> rows = analysis::EstimateRichness(table.Samples[i].Counts).Rows;
        const auto chao1 = std::find_if(rows.begin(), rows.end(), [](const analysis::EstimatorRow& row) {
            return row.Name == analysis::Estimator::Chao1;
        });
        if (chao1 != rows.end())
            sample.chao1 = chao1->Value;
        samples.push_back(std::move(sample));
    }
    return samples;
}

} // namespace moskelt::ui
