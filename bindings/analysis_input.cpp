// A list, a table's samples or its units, each run through the analysis interface.
#include "bindings/analysis_input.h"

#include "api/analyse.h"
#include "api/rarefied_table.h"
#include "api/sample_choice.h"

#include <algorithm>
#include <span>
#include <sstream>
#include <stdexcept>

namespace moskelt::bindings {

namespace {

// Puts the source before the note as "source: note", for example "a.csv: no sample holds
// isolates". With an empty source, as for data from memory, the note is left as it is.
std::string WithSource(const std::string& source, const std::string& note)
{
    return source.empty() ? note : source + ": " + note;
}

// Appends each note of more, in its order, behind the notes already held. Each one is prefixed
// through WithSource, so the default empty source leaves them as written.
void AddNotes(std::vector<std::string>& notes, const std::vector<std::string>& more, const std::string& source = {})
{
    for (const std::string& note : more)
        notes.push_back(WithSource(source, note));
}

// Each result's own notes follow the run's, named by the sample or group they concern.
AnalysisOutcome Outcome(const api::Analysis& analysis, bool incidence, std::string_view nameColumn,
                        std::vector<std::string> notes)
{
    // The run's own notes follow any notes the caller passed in, with no prefix.
    AddNotes(notes, analysis.Notes);
    // A named result's notes take the prefix nameColumn + " 'Name': ", for example "sample 'S1':
    // ...". Notes of a result with an empty name are added bare.
    for (const api::NamedRows& result : analysis.Results)
        for (const std::string& note : result.Values.Notes)
            notes.push_back(result.Name.empty() ? note : std::string(nameColumn) + " '" + result.Name + "': " + note);
    return {ColumnsOf(analysis, incidence, nameColumn), std::move(notes)};
}

AnalysisOutcome FrequencyList(const api::Request& request, const AnalysisInput& input)
{
    // The first count is read as the number of units T. An empty list is refused here, before
    // front() is read on it.
    if (input.Counts.empty())
        throw std::invalid_argument(
            "an incidence-frequency list starts with the number of sampling units, then the units each type was "
            "found in; this one is empty");
    api::Assemblage survey;
    // Counts {10, 3, 5} give 10 units and the frequencies {3, 5}, that is two types.
    survey.Data.Units = input.Counts.front();
    survey.Data.Frequencies.assign(input.Counts.begin() + 1, input.Counts.end());
    // The one assemblage goes in as a one-element span, and the type count is the number of
    // frequencies.
    const api::Analysis analysis = api::AnalyseUnits(request, std::span(&survey, 1), survey.Data.Frequencies.size());
    return Outcome(analysis, true, {}, {});
}

AnalysisOutcome Units(const api::Request& request, const AnalysisInput& input, const std::optional<GroupsInput>& groups)
{
    // The units are chosen with an empty second argument, and the source names the table in what
    // ChooseUnits reports.
    const std::vector<std::size_t> chosen = api::ChooseUnits(input.Table, {}, input.Source);
    std::vector<std::string> notes;
    std::vector<api::Assemblage> assemblages;
    if (groups) {
        // The groups file's text is read through a stream. Its notes are prefixed with the table's
        // source, not with the groups file's name.
        std::istringstream text(groups->Text);
        std::vector<std::string> groupNotes;
        assemblages = api::GroupAssemblages(input.Table, chosen, text, groups->File, groupNotes);
        AddNotes(notes, groupNotes, input.Source);
    } else {
        assemblages = api::TableAssemblages(input.Table, chosen);
    }
    const api::Analysis analysis = api::AnalyseUnits(request, assemblages, input.Table.TypeCount);
    // Results are named by "group" only when groups split the units; otherwise the name column is
    // empty.
    return Outcome(analysis, true, groups ? "group" : "", std::move(notes));
}

AnalysisOutcome Samples(const api::Request& request, const AnalysisInput& input)
{
    const tables::SampleChoice choice = api::ChooseSamples(input.Table, {}, input.Source);
    std::vector<std::string> notes;
    // The notes go in this order: the table's own notes, then those of the sample choice, both
    // prefixed with the source.
    AddNotes(notes, input.Table.Notes, input.Source);
    AddNotes(notes, choice.Notes, input.Source);
    // If no sample is left to analyse, the call is refused with a message that names the source.
    if (choice.Indexes.empty())
        throw std::invalid_argument(WithSource(input.Source, "no sample of the table holds isolates"));
    const api::Analysis analysis = api::AnalyseSamples(request, input.Table, choice.Indexes);
    return Outcome(analysis, false, "sample", std::move(notes));
}

} // namespace

SparseTable Subsample(const api::Request& request, const AnalysisInput& input)
{
    // Only a table can be subsampled; a list of one sample's counts is refused before anything is
    // read.
    if (input.Type != AnalysisInput::Kind::Table)
        throw std::invalid_argument("subsample takes a table, not one sample's counts");
    const tables::SampleChoice choice = api::ChooseSamples(input.Table, {}, input.Source);
    // Each chosen sample is drawn down to request.Depth isolates from request.Seed. Samples that
    // fall short go to LeftOut.
    api::RarefiedTable rarefied = api::Rarefy(input.Table, choice.Indexes, request.Depth, request.Seed);
    // When every sample fell short, the call is refused, and the message names the depth, for
    // example "no sample has 500 isolates or more".
    if (rarefied.Table.Samples.empty())
        throw std::invalid_argument(
            WithSource(input.Source, "no sample has " + std::to_string(request.Depth) + " isolates or more"));
    SparseTable sparse = SparseOf(rarefied.Table);
    AddNotes(sparse.Notes, input.Table.Notes, input.Source);
    AddNotes(sparse.Notes, choice.Notes, input.Source);
    // The left-out note comes last, after the table's notes and the choice's notes.
    if (!rarefied.LeftOut.empty())
        sparse.Notes.push_back(WithSource(input.Source, api::LeftOutNote(rarefied.LeftOut, request.Depth)));
    return sparse;
}

AnalysisOutcome Analyse(const api::Request& request, const AnalysisInput& input, bool incidence,
                        const std::optional<GroupsInput>& groups)
{
    // Groups are only allowed with incidence data in a table. This is checked before any other
    // dispatch.
    if (groups && !(incidence && input.Type == AnalysisInput::Kind::Table))
        throw std::invalid_argument("groups go with incidence data in a table");
    // A list with incidence is an incidence-frequency list; a list without it is one sample's
    // counts. A table goes to Units with incidence and to Samples without.
    if (input.Type == AnalysisInput::Kind::List) {
        if (incidence)
            return FrequencyList(request, input);
        return Outcome(api::AnalyseCounts(request, input.Counts), false, {}, {});
    }
    if (incidence)
        return Units(request, input, groups);
    return Samples(request, input);
}

} // namespace moskelt::bindings
