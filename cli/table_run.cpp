// Running the statistics per sample: the points are expanded once, over the
// table's largest sample, so that every sample reports the same draws (as far
// as it reaches) however the table is split into runs.
#include "cli/table_run.h"

#include "analysis/csv.h"
#include "analysis/estimators.h"
#include "analysis/exact_curve.h"
#include "analysis/points.h"
#include "analysis/simulation.h"
#include "cli/interrupt_flag.h"
#include "cli/list_source.h"
#include "engine/parse_int_text.h"
#include "tables/ordered_pool.h"
#include "tables/sample_seed.h"
#include "tables/sample_selection.h"
#include "tables/table_reader.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace moskelt::cli {
namespace {

void note(const std::string& text)
{
    // Each note is one line on standard error, prefixed with the program name.
    std::fprintf(stderr, "%s: %s\n", ProgramName, text.c_str());
}

// The table's name in messages: the path as given, or "-" for standard input.
std::string tableName(const QString& path)
{
    // For standard input, "-" encodes to "-". Any other path is turned into local 8-bit bytes, and
    // this same text is then used to open the file.
    return QFile::encodeName(path).toStdString();
}

// The table at path; standard input is held in memory to be read, since a
// BIOM file may have to be read twice.
tables::CommunityTable readTable(const QString& path, const std::string& name, const tables::TableReadOptions& options,
                                 bool standardInputClosed)
{
    if (path != QLatin1String("-"))
        return tables::ReadTableFile(name, options);
    ListSource source(path, standardInputClosed);
    std::string text;
    char buffer[1 << 16];
    // Reads in 64 KiB chunks until read returns 0, so the whole input is in memory before parsing
    // starts.
    while (const std::size_t got = source.read(buffer, sizeof buffer))
        text.append(buffer, got);
    std::istringstream in(std::move(text));
    return tables::ReadTableStream(in, name, options);
}

tables::SampleChoice chooseSamples(const tables::CommunityTable& table, const TableOptions& options,
                                   const std::string& name)
{
    // Names take precedence over a position range, which takes precedence over all samples;
    // readTableOptions refuses names and a range together.
    if (!options.sampleNames.empty())
        return tables::SamplesNamed(table, options.sampleNames, name);
    if (options.positions)
        return tables::SamplesInRange(table, *options.positions);
    return tables::AllSamples(table);
}

// What one sample's run gives: its rows as CSV text and the notes on it, and
// its curve rows when they are kept for the pictures.
struct SampleResult {
    std::string rows;
    std::vector<std::string> notes;
    std::vector<analysis::CurveRow> curve;
};

// The draws of one sample: the common ones it reaches, and its own end (the
// observed row) and, for a curve extrapolated to last, that end too.
std::vector<std::uint64_t> pointsOfSample(const std::vector<std::uint64_t>& common, std::uint64_t isolates,
                                          std::uint64_t last, bool listed)
{
    std::vector<std::uint64_t> points;
    // Example: common {10, 20, 50, 100}, 37 isolates, no extrapolation (last 37), not listed: the
    // filter keeps {10, 20}; 37 is added twice, and sort plus unique give {10, 20, 37}. With last
    // 57, the result is {10, 20, 37, 50, 57}.
    std::copy_if(common.begin(), common.end(), std::back_inserter(points),
                 [last](std::uint64_t m) { return m <= last; });
    points.push_back(isolates);
    // For listed points, the end is added only when it is one of the listed draws.
    if (!listed)
        points.push_back(last);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

class TableRun {
public:
    TableRun(const CurveOptions& options, const std::string& seedText, bool standardInputClosed, std::size_t keptCurves)
        : options_(options), keptCurves_(keptCurves)
    {
        // The cast keeps the low 32 bits, so a negative seed text becomes a large unsigned seed.
        seed_ = static_cast<std::uint32_t>(ParseIntText(seedText));
        if (options.statistics.mode == StatisticsMode::Simulation) {
            const std::int32_t repetitions = ParseIntText(options.repetitionsText);
            // The signed check comes before the cast, so a negative count is refused instead of
            // wrapping. In the other modes repetitions_ stays 1 and the text is not parsed.
            if (repetitions < 1 || static_cast<std::uint32_t>(repetitions) > MaxSimulationRepetitions)
                throw std::runtime_error("-r: a simulation takes 1 to " + std::to_string(MaxSimulationRepetitions)
                                         + " repetitions, not " + std::to_string(repetitions));
            repetitions_ = static_cast<std::uint32_t>(repetitions);
        }
        name_ = tableName(options.listPath);
        // Reading and sample choice happen in the constructor, so an unreadable table or an
        // unknown sample name is raised before any header or note is produced.
        table_ = readTable(options.listPath, name_, options.table.read, standardInputClosed);
        choice_ = chooseSamples(table_, options.table, name_);
    }

    TableOutput run()
    {
        const bool estimate = options_.statistics.mode == StatisticsMode::Estimate;
        const std::string_view sampleColumn[] = {"sample"};
        TableOutput output;
        std::string& out = output.table;
        out = estimate ? analysis::EstimatorCsvHeader(sampleColumn) : analysis::CurveCsvHeader(sampleColumn);
        if (!estimate)
            expandPoints();
        // Told once the options are known to fit the table, not before a refusal.
        for (const std::vector<std::string>* notes : {&table_.Notes, &choice_.Notes})
            for (const std::string& text : *notes)
                note("note: " + name_ + ": " + text);
        // Curves are kept only for the first keptCurves_ chosen samples (job < keptCurves_ below),
        // so the note reports how many were left out of the pictures.
        if (!estimate && keptCurves_ > 0 && choice_.Indexes.size() > keptCurves_)
            note("note: the pictures show the first " + std::to_string(keptCurves_) + " of the "
                 + std::to_string(choice_.Indexes.size()) + " samples; choose others with --sample or --samples");

        // A thread count of 0 from the options means tables::AllCores().
        const unsigned threads = options_.table.threads != 0 ? options_.table.threads : tables::AllCores();
        // The first callback only reads the run's state (curveRows and estimatorRows are const),
        // so it can run on several threads. The second callback alone writes out, output.curves
        // and the notes.
        tables::RunInOrder<SampleResult>(
            choice_.Indexes.size(), threads,
            [this, estimate](std::size_t job) {
                const tables::Sample& sample = table_.Samples[choice_.Indexes[job]];
                return estimate ? estimatorRows(sample) : curveRows(sample, job < keptCurves_);
            },
            [this, &out, &output](std::size_t job, SampleResult& result) {
                // The interrupt is checked as each result is consumed, so Ctrl-C stops after the
                // next finished sample and leaves the rest unwritten.
                if (interruptRequested())
                    throw Interrupted{};
                const tables::Sample& sample = table_.Samples[choice_.Indexes[job]];
                for (const std::string& text : result.notes)
                    note("note: sample " + quoted(sample.Name) + ": " + text);
                out += result.rows;
                if (!result.curve.empty())
                    output.curves.push_back({sample.Name, std::move(result.curve)});
            });
        // extrapolatedFar_ is counted in expandPoints, over the chosen samples only.
        if (extrapolatedFar_ > 0)
            note("warning: " + (extrapolatedFar_ == 1 ? std::string("1 sample is extrapolated more than twice its isolates")
                                                      : std::to_string(extrapolatedFar_) + " samples are extrapolated more than twice their isolates")
                 + "; the prediction's bias grows large there");
        return output;
    }

private:
    // A reference: the CurveOptions must outlive the run. In tableStatistics it does, since the
    // TableRun is a temporary in that call.
    const CurveOptions& options_;
    std::size_t keptCurves_ = 0;
    std::uint32_t seed_ = 0;
    std::uint32_t repetitions_ = 1;
    std::string name_;
    tables::CommunityTable table_;
    tables::SampleChoice choice_;
    // Filled only for curve modes; estimator runs never use it.
    std::vector<std::uint64_t> commonPoints_;
    std::size_t extrapolatedFar_ = 0;

    static std::string quoted(const std::string& name) { return "'" + name + "'"; }

    // The draws every sample reports as far as it reaches, from the largest
    // sample of the whole table, so that they do not depend on the choice.
    void expandPoints()
    {
        std::uint64_t largest = 0;
        for (const tables::Sample& sample : table_.Samples)
            largest = std::max(largest, sample.Total);
        // Only the exact curve extrapolates; in simulation every point stays within the largest
        // sample.
        const std::uint64_t extra = options_.statistics.mode == StatisticsMode::Exact ? options_.statistics.extrapolate : 0;
        // Equivalent to largest + extra passing 2^64, written so that the sum itself is never
        // computed when it would overflow.
        if (extra > UINT64_MAX - largest)
            throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " isolates past the "
                                     + std::to_string(largest) + " of the table's largest sample pass 2^64");
        for (const std::uint64_t draw : options_.statistics.points.Listed)
            if (draw > largest + extra)
                throw std::runtime_error("--points: the draw " + std::to_string(draw) + " is past the "
                                         + std::to_string(largest + extra) + " isolates of the table's largest sample"
                                         + (extra > 0 ? " with the extrapolation" : ""));
        try {
            // The range given here is bounded by the largest sample and, with extrapolation, by
            // largest + extra.
            commonPoints_ = analysis::ExpandPoints(options_.statistics.points, largest, largest + extra);
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error(std::string("--points: ") + error.what());
        }
        if (extra > 0) {
            for (const std::size_t index : choice_.Indexes) {
                const tables::Sample& sample = table_.Samples[index];
                // extra > Total * factor, without the product passing 2^64.
                if ((extra - 1) / analysis::MaxExtrapolationFactor >= sample.Total)
                    throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " is more than "
                                             + std::to_string(analysis::MaxExtrapolationFactor) + " times the "
                                             + std::to_string(sample.Total) + " isolates of sample "
                                             + quoted(sample.Name));
                if ((extra - 1) / analysis::ReliableExtrapolationFactor >= sample.Total)
                    ++extrapolatedFar_;
            }
        }
    }

    SampleResult curveRows(const tables::Sample& sample, bool keepCurve) const
    {
        const StatisticsOptions& statistics = options_.statistics;
        const bool exact = statistics.mode == StatisticsMode::Exact;
        // Cannot overflow: Total is at most the largest sample, whose sum with extrapolate was
        // checked in expandPoints.
        const std::uint64_t last = sample.Total + (exact ? statistics.extrapolate : 0);
        const std::vector<std::uint64_t> points = pointsOfSample(
            commonPoints_, sample.Total, last, statistics.points.Type == analysis::PointSpec::Kind::Listed);
        // The seed depends only on the run's seed and the sample's name, so a sample gives the
        // same draws whatever its position or the other samples chosen.
        const std::uint32_t seed = tables::SampleSeed(seed_, sample.Name);
        std::vector<analysis::CurveRow> rows;
        try {
            rows = exact ? analysis::ExactCurve(sample.Counts, points,
                                                analysis::ExactOptions{statistics.variance, statistics.bootstrap, seed})
                         : analysis::SimulateCurve(sample.Counts, points,
                                                   analysis::SimulationOptions{statistics.model, repetitions_, seed});
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error("sample " + quoted(sample.Name) + ": " + error.what());
        }
        SampleResult result;
        const std::string_view field[] = {sample.Name};
        for (const analysis::CurveRow& row : rows)
            analysis::AppendCurveCsvRow(result.rows, row, field);
        // Moved only after the CSV rows were appended from it.
        if (keepCurve)
            result.curve = std::move(rows);
        return result;
    }

    SampleResult estimatorRows(const tables::Sample& sample) const
    {
        analysis::EstimatorTable estimates;
        try {
            estimates = analysis::EstimateRichness(sample.Counts);
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error("sample " + quoted(sample.Name) + ": " + error.what());
        }
        SampleResult result;
        result.notes = std::move(estimates.Notes);
        const std::string_view field[] = {sample.Name};
        for (const analysis::EstimatorRow& row : estimates.Rows)
            analysis::AppendEstimatorCsvRow(result.rows, row, field);
        return result;
    }
};

} // namespace

TableOutput tableStatistics(const CurveOptions& options, const std::string& seedText, bool standardInputClosed,
                            std::size_t keptCurves)
{
    // The temporary TableRun holds the table and the choice only for this one call.
    return TableRun(options, seedText, standardInputClosed, keptCurves).run();
}

} // namespace moskelt::cli
