// The one runner of the modes that compute rows: a table's samples (a plain
// list being a table of one) and assemblages of sampling units alike. Each
// job's rows come from the analysis interface, on several threads, handed
// over in order; the runner writes them under the mode's columns, shows the
// notes and the progress, and keeps the first jobs' rows for pictures.
#pragma once

#include "cli/curve_modes.h"

#include "api/rows.h"

#include "analysis/curve_row.h"
#include "analysis/hill_curve.h"
#include "analysis/profile_rows.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::cli {

// One sample's curve rows, kept for its pictures.
struct SampleCurveRows {
    std::string name;
    std::vector<analysis::CurveRow> rows;
    std::vector<analysis::HillRow> hill; // the Hill numbers' modes
    std::vector<analysis::ProfileRow> profile;
    std::string group = {}; // --colour-by-group: the group it is drawn in; empty: none
};

struct ModeRun {
    const CurveMode* mode = nullptr;
    bool coverageBand = false; // --coverage-band: the Hill curves' columns with the coverage's band
    std::size_t jobs = 0;
    // A job's rows; called on the pool's threads. Raises analysis::AnalysisError
    // for what the job's data refuses, std::runtime_error with a whole message.
    std::function<api::Rows(std::size_t job)> compute;
    // The first column and each job's field in it; empty: no such column.
    std::string_view leadingColumn;
    std::function<std::string(std::size_t job)> leadingField;
    // What a job's notes and refusals are said to concern ("sample 'A': ").
    std::function<std::string(std::size_t job)> notePrefix;
    std::function<std::string(std::size_t job)> refusalPrefix;
    // Where a job is, for the message when memory runs out ("t.csv: sample 'A'").
    std::function<std::string(std::size_t job)> place;
    // Gather the jobs' notes into one line per kind of note, with how many
    // jobs it concerns (a table's samples), instead of one line each.
    bool notesByKind = false;
    // Named in the line of a kind of note: "sample", "group".
    std::string_view jobNoun = "sample";
    unsigned threads = 1;
    std::size_t keptCurves = 0;
    bool progress = false; // a progress line of the jobs, where standard error is a terminal
    const char* progressUnit = "samples";
    // A run of one job: what the progress line of its computation's steps
    // counts ("bootstrap samples"), where standard error is a terminal;
    // nullptr: no such line.
    const char* stepUnit = nullptr;
};

struct ModeRunOutput {
    std::string table;
    // Every note and warning of the run, one line each as it would stand alone
    // (without the program's name), for --notes.
    std::vector<std::string> notes;
    std::vector<api::Rows> kept; // the rows of the first keptCurves jobs
};

// notesFirst go to standard error before the jobs' notes; the warnings after
// them (a plain list's before them: firstWarnings).
ModeRunOutput runMode(const ModeRun& run, const std::vector<std::string>& notesFirst,
                      const std::vector<std::string>& warnings, bool warningsFirst = false);

// The columns a run writes: its mode's, with the coverage's band where asked.
Columns columnsOf(const ModeRun& run);

// The header line of a mode's columns after the leading column.
std::string modeHeader(Columns columns, std::string_view leadingColumn);

// Told of each job handed over (how many are done of how many), on the
// runner's thread, by every run from now on: an in-process caller's progress
// bar. Empty: nobody is told.
using JobsObserver = std::function<void(std::size_t done, std::size_t total)>;
void observeJobs(JobsObserver observer);

// Writes "moskelt-curve: " and the text to standard error.
void note(const std::string& text);

} // namespace moskelt::cli
