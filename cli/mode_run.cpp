// Running a mode's jobs in order, on all cores, and writing their rows.
#include "cli/mode_run.h"

#include "cli/csv.h"
#include "cli/curve_options.h"
#include "cli/interrupt_flag.h"
#include "cli/progress_line.h"
#include "cli/run_errors.h"
#include "cli/visible_text.h"

#include "api/levels.h"
#include "api/ordered_pool.h"

#include "analysis/abundance.h"
#include "analysis/list_reading.h"
#include "analysis/stop_request.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace moskelt::cli {

namespace {

// One kind of note on jobs: its text and the jobs it concerns, in order.
struct NoteKind {
    std::string text;
    std::vector<std::string> jobs;
};

template <typename Row, std::size_t N>
void appendAll(std::string& out, std::span<const Row> rows, std::span<const Column<Row>, N> columns,
               std::span<const std::string_view> leading)
{
    for (const Row& row : rows)
        appendCsvRow(out, row, columns, leading);
}

// A job's rows under the mode's columns.
void appendRows(std::string& out, Columns columns, const api::Rows& rows, std::span<const std::string_view> leading)
{
    switch (columns) {
    case Columns::None: return;
    case Columns::Curve: return appendAll(out, std::span(rows.Curve), std::span(CurveColumns), leading);
    case Columns::IncidenceCurve:
        return appendAll(out, std::span(rows.Curve), std::span(IncidenceCurveColumns), leading);
    case Columns::Estimators:
        for (const analysis::EstimatorRow& row : rows.Estimators)
            appendCsvRow(out, estimateLineOf(row), std::span(EstimatorColumns), leading);
        for (const analysis::IncidenceEstimatorRow& row : rows.IncidenceEstimators)
            appendCsvRow(out, estimateLineOf(row), std::span(EstimatorColumns), leading);
        appendHillEstimateLines(out, rows.HillEstimates, leading);
        for (const analysis::NamedValue& row : rows.Coverages)
            appendCsvRow(out, EstimateLine{row.Name, row.Value, {}, {}, {}}, std::span(EstimatorColumns), leading);
        return;
    case Columns::HillSizes: return appendAll(out, std::span(rows.Hill), std::span(HillSizeColumns), leading);
    case Columns::IncidenceHillSizes:
        return appendAll(out, std::span(rows.Hill), std::span(IncidenceHillSizeColumns), leading);
    case Columns::HillSizesWithCoverageBand:
        return appendAll(out, std::span(rows.Hill), std::span(HillSizeBandColumns), leading);
    case Columns::IncidenceHillSizesWithCoverageBand:
        return appendAll(out, std::span(rows.Hill), std::span(IncidenceHillSizeBandColumns), leading);
    case Columns::HillCoverages: return appendAll(out, std::span(rows.Hill), std::span(HillCoverageColumns), leading);
    case Columns::IncidenceHillCoverages:
        return appendAll(out, std::span(rows.Hill), std::span(IncidenceHillCoverageColumns), leading);
    case Columns::SubsampleEstimators:
        return appendAll(out, std::span(rows.SubsampleEstimators), std::span(SubsampleEstimatorColumns), leading);
    case Columns::Summary: return appendAll(out, std::span(rows.Summary), std::span(SummaryColumns), leading);
    case Columns::IncidenceSummary:
        return appendAll(out, std::span(rows.IncidenceSummary), std::span(IncidenceSummaryColumns), leading);
    case Columns::Profile: return appendAll(out, std::span(rows.Profile), std::span(ProfileColumns), leading);
    case Columns::Accumulation:
        return appendAll(out, std::span(rows.Accumulation), std::span(AccumulationColumns), leading);
    }
}

JobsObserver& jobsObserver()
{
    static JobsObserver observer;
    return observer;
}

// The steps of the one job's computation, for as long as the run lasts.
StepProgress* shownSteps = nullptr;

void showStep(std::uint32_t steps) noexcept
{
    shownSteps->stepStarting(steps);
}

class StepReportInstalled {
public:
    explicit StepReportInstalled(StepProgress* steps)
    {
        if (steps == nullptr)
            return;
        shownSteps = steps;
        analysis::InstallStepReport(showStep);
    }
    ~StepReportInstalled()
    {
        analysis::InstallStepReport(nullptr);
        shownSteps = nullptr;
    }
    StepReportInstalled(const StepReportInstalled&) = delete;
    StepReportInstalled& operator=(const StepReportInstalled&) = delete;
};

} // namespace

void observeJobs(JobsObserver observer)
{
    jobsObserver() = std::move(observer);
}

// Sample names are the file's: their control characters are shown, not acted on.
void note(const std::string& text)
{
    const std::string line = std::string(ProgramName) + ": " + withVisibleControls(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

Columns columnsOf(const ModeRun& run)
{
    if (!run.coverageBand)
        return run.mode->columns;
    switch (run.mode->columns) {
    case Columns::HillSizes: return Columns::HillSizesWithCoverageBand;
    case Columns::IncidenceHillSizes: return Columns::IncidenceHillSizesWithCoverageBand;
    default: return run.mode->columns;
    }
}

std::string modeHeader(Columns columns, std::string_view leadingColumn)
{
    const std::string_view column[] = {leadingColumn};
    const std::span<const std::string_view> leading =
        leadingColumn.empty() ? std::span<const std::string_view>() : std::span<const std::string_view>(column);
    switch (columns) {
    case Columns::None: return {};
    case Columns::Curve: return csvHeader(std::span(CurveColumns), leading);
    case Columns::IncidenceCurve: return csvHeader(std::span(IncidenceCurveColumns), leading);
    case Columns::Estimators: return csvHeader(std::span(EstimatorColumns), leading);
    case Columns::HillSizes: return csvHeader(std::span(HillSizeColumns), leading);
    case Columns::IncidenceHillSizes: return csvHeader(std::span(IncidenceHillSizeColumns), leading);
    case Columns::HillSizesWithCoverageBand: return csvHeader(std::span(HillSizeBandColumns), leading);
    case Columns::IncidenceHillSizesWithCoverageBand:
        return csvHeader(std::span(IncidenceHillSizeBandColumns), leading);
    case Columns::HillCoverages: return csvHeader(std::span(HillCoverageColumns), leading);
    case Columns::IncidenceHillCoverages: return csvHeader(std::span(IncidenceHillCoverageColumns), leading);
    case Columns::SubsampleEstimators: return csvHeader(std::span(SubsampleEstimatorColumns), leading);
    case Columns::Summary: return csvHeader(std::span(SummaryColumns), leading);
    case Columns::IncidenceSummary: return csvHeader(std::span(IncidenceSummaryColumns), leading);
    case Columns::Profile: return csvHeader(std::span(ProfileColumns), leading);
    case Columns::Accumulation: return csvHeader(std::span(AccumulationColumns), leading);
    }
    return {};
}

ModeRunOutput runMode(const ModeRun& run, const std::vector<std::string>& notesFirst,
                      const std::vector<std::string>& warnings, bool warningsFirst)
{
    ModeRunOutput output;
    const auto say = [&output](const std::string& text) {
        note(text);
        output.notes.push_back(text);
    };
    for (const std::string& text : notesFirst)
        say(text);
    output.table = modeHeader(columnsOf(run), run.leadingColumn);
    if (warningsFirst)
        for (const std::string& text : warnings)
            say(text);
    std::vector<NoteKind> kinds;
    // A caller that is told of the jobs shows its own progress.
    const bool terminal = ::isatty(STDERR_FILENO) == 1 && !jobsObserver();
    ProgressLine progress(stderr, run.progress && terminal, static_cast<std::uint32_t>(run.jobs),
                          ProgressLine::Clock::now, run.progressUnit);
    const bool showsSteps = run.stepUnit != nullptr && run.jobs == 1 && terminal;
    StepProgress steps(stderr, showsSteps, showsSteps ? run.stepUnit : "");
    const StepReportInstalled report(showsSteps ? &steps : nullptr);
    const auto compute = [&run](std::size_t job) {
        try {
            return run.compute(job);
        } catch (const analysis::ListError&) {
            throw;
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error(run.refusalPrefix(job) + error.what());
        } catch (const std::bad_alloc&) {
            throw memoryRanOut(run.place(job), "while computing its rows");
        }
    };
    api::RunInOrder<api::Rows>(run.jobs, run.threads, compute, [&](std::size_t job, api::Rows& rows) {
        steps.clear();
        if (interruptRequested())
            throw Interrupted{};
        progress.repetitionStarting();
        if (jobsObserver())
            jobsObserver()(job + 1, run.jobs);
        for (const std::string& text : rows.Notes) {
            if (!run.notesByKind) {
                say("note: " + run.notePrefix(job) + text);
                continue;
            }
            output.notes.push_back("note: " + run.notePrefix(job) + text);
            auto kind = std::find_if(kinds.begin(), kinds.end(), [&text](const NoteKind& k) { return k.text == text; });
            if (kind == kinds.end())
                kind = kinds.insert(kinds.end(), NoteKind{text, {}});
            kind->jobs.push_back(run.leadingField(job));
        }
        const std::string field = run.leadingColumn.empty() ? std::string() : run.leadingField(job);
        const std::string_view fields[] = {field};
        appendRows(output.table, columnsOf(run), rows,
                   run.leadingColumn.empty() ? std::span<const std::string_view>() : fields);
        if (job < run.keptCurves)
            output.kept.push_back(std::move(rows));
    });
    progress.clear();
    for (const NoteKind& kind : kinds)
        note("note: "
             + (kind.jobs.size() == 1 ? std::string(run.jobNoun) + " " + api::Quoted(kind.jobs.front())
                                      : std::to_string(kind.jobs.size()) + " " + std::string(run.jobNoun) + "s ("
                                            + api::FirstNames(kind.jobs) + ")")
             + ": " + kind.text);
    if (!warningsFirst)
        for (const std::string& text : warnings)
            say(text);
    return output;
}

} // namespace moskelt::cli
