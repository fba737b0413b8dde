// Running a mode sample by sample, in order, on all cores.
#include "cli/sample_run.h"

#include "cli/curve_options.h"
#include "cli/interrupt_flag.h"
#include "api/ordered_pool.h"
#include "cli/progress_line.h"
#include "api/sample_seed.h"
#include "cli/visible_text.h"

#include "analysis/abundance.h"
#include "analysis/list_reading.h"
#include "analysis/points.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <unistd.h>

namespace moskelt::cli {

// Sample names are the file's: their control characters are shown, not acted on.
void note(const std::string& text)
{
    // Only the text passes through withVisibleControls; the program name, the colon and the
    // newline are added around it afterwards. The whole line is then built first and handed to
    // stderr in one fwrite call, not piece by piece.
    const std::string line = std::string(ProgramName) + ": " + withVisibleControls(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
}

namespace {

// Puts single quotes around the name as it stands. This is the form sample names take in notes, in
// errors and in firstNames.
std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

// One kind of note on samples: its text and the samples it concerns, in order.
struct NoteKind {
    // The note's text without any sample prefix. Two notes are of one kind exactly when these
    // strings are equal.
    std::string text;
    // Names in the order the second callback of RunInOrder met them. A sample that gives the same
    // note twice is listed twice.
    std::vector<std::string> samples;
};

// The draws of one sample: the common ones it reaches, its own end (the
// observed row) and, for a curve extrapolated to last, that end too.
std::vector<std::uint64_t> pointsOfSample(const std::vector<std::uint64_t>& common, std::uint64_t isolates,
                                          std::uint64_t last, bool listed)
{
    // Example: with common {10, 20, 50, 100}, isolates 37 and last 60, the copy keeps {10, 20,
    // 50}. Adding 37 and 60 and sorting gives {10, 20, 37, 50, 60}. With listed true it gives {10,
    // 20, 37, 50}.
    std::vector<std::uint64_t> points;
    std::copy_if(common.begin(), common.end(), std::back_inserter(points),
                 [last](std::uint64_t m) { return m <= last; });
    // An empty sample has no draws at all.
    if (isolates > 0)
        points.push_back(isolates);
    // A listed set of draws never gets the extrapolation's end added. last is zero only for an
    // empty sample that is extended by nothing.
    if (!listed && last > 0)
        points.push_back(last);
    // Sorting and then dropping repeats merges the cases where last equals isolates (no
    // extrapolation), or where a common draw equals either of them.
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    return points;
}

// Lives only inside runSamples and holds references to the settings, the mode, the table and the
// chosen indexes, so all of them must outlive it. options_ is its own copy, which settle may
// change. prepare must run before run, because it fills commonPoints_ and farSamples_, which
// computeSample and the warnings read.
class SampleRun {
public:
    // settings.mode must be set, since it is dereferenced here.
    SampleRun(const SampleRunSettings& settings, const tables::CommunityTable& table,
              const std::vector<std::size_t>& chosen)
        : settings_(settings), mode_(*settings.mode), options_(settings.options), table_(table), chosen_(chosen)
    {
    }

    // Everything that can refuse the options for this table, before any note.
    void prepare()
    {
        // settle sees all of the table's samples and changes options_ before the draws are
        // expanded. Every sample is then computed with the same settled options.
        if (mode_.settle != nullptr)
            mode_.settle(table_.Samples, settings_.plainList, options_);
        // Only modes with drawsPast get draws here. For the others commonPoints_ stays empty, and
        // computeSample passes no points.
        if (mode_.drawsPast != nullptr) {
            expandCommonPoints();
            checkExtrapolation();
        }
    }

    // computeSample runs as the first callback on up to settings_.threads workers. The second
    // callback folds each result into output, so rows, notes and curves follow the order in which
    // that callback is called.
    SampleRunOutput run(const std::vector<std::string>& notesFirst)
    {
        SampleRunOutput output;
        // Every say line goes to stderr and is also kept for --notes. A table's per-sample notes
        // skip it: they are only kept at first, and are printed grouped at the end.
        const auto say = [&output](const std::string& text) {
            note(text);
            output.notes.push_back(text);
        };
        for (const std::string& text : notesFirst)
            say(text);
        output.table = mode_.header(leadingColumns());
        // A plain list gets the far warning before any note, as a statement about "the list". A
        // table gets it after the grouped notes, with a count.
        if (settings_.plainList && farSamples_ > 0)
            say("warning: extrapolating more than twice the list's isolates; the prediction's bias grows large "
                "there");
        std::vector<NoteKind> kinds;
        // The line is shown only when asked for and when stderr is a terminal. Its total is the
        // number of chosen samples.
        ProgressLine progress(stderr, settings_.progress && ::isatty(STDERR_FILENO) == 1,
                              static_cast<std::uint32_t>(chosen_.size()), ProgressLine::Clock::now, "samples");
        api::RunInOrder<SampleResult>(
            chosen_.size(), settings_.threads,
            [this](std::size_t job) { return computeSample(sampleAt(job), job < settings_.keptCurves); },
            [this, &output, &kinds, &say, &progress](std::size_t job, SampleResult& result) {
                // The check runs once per consumed sample, so Ctrl-C stops the run between samples
                // by throwing out of this callback.
                if (interruptRequested())
                    throw Interrupted{};
                progress.repetitionStarting();
                const tables::Sample& sample = sampleAt(job);
                for (const std::string& text : result.notes) {
                    if (settings_.plainList) {
                        say("note: " + text);
                        continue;
                    }
                    // For --notes each line stands alone, so it carries its sample prefix. On
                    // stderr the same note appears only in the grouped line after the run.
                    output.notes.push_back("note: " + samplePrefix(sample) + text);
                    // The search is linear, so kinds keep the order in which each kind first
                    // appeared.
                    auto kind = std::find_if(kinds.begin(), kinds.end(), [&text](const NoteKind& k) { return k.text == text; });
                    if (kind == kinds.end())
                        kind = kinds.insert(kinds.end(), NoteKind{text, {}});
                    kind->samples.push_back(sample.Name);
                }
                output.table += result.rows;
                // Samples past keptCurves had their curves cleared in computeSample, and modes
                // without a curve return none; neither adds an entry here.
                if (!result.curve.empty() || !result.hill.empty())
                    output.curves.push_back({sample.Name, std::move(result.curve), std::move(result.hill)});
            });
        // Clears the progress line first, so the grouped notes do not print over it.
        progress.clear();
        // Example: one sample A gives "note: sample 'A': text". Seven samples give "note: 7
        // samples ('A', …, 'E' and 2 more): text". These lines are not added to output.notes,
        // which already holds one line per sample.
        for (const NoteKind& kind : kinds)
            note("note: "
                 + (kind.samples.size() == 1 ? "sample " + quoted(kind.samples.front())
                                             : std::to_string(kind.samples.size()) + " samples ("
                                                   + firstNames(kind.samples) + ")")
                 + ": " + kind.text);
        if (!settings_.plainList && farSamples_ > 0)
            say("warning: "
                + (farSamples_ == 1 ? std::string("1 sample is extrapolated more than twice its isolates")
                                    : std::to_string(farSamples_) + " samples are extrapolated more than twice their isolates")
                + "; the prediction's bias grows large there");
        return output;
    }

private:
    const SampleRunSettings& settings_;
    const CurveMode& mode_;
    ModeOptions options_; // as settled on the whole table
    const tables::CommunityTable& table_;
    const std::vector<std::size_t>& chosen_;
    // Filled by expandCommonPoints; empty for modes without drawsPast.
    std::vector<std::uint64_t> commonPoints_;
    // Counted by checkExtrapolation over the chosen samples only, using the requested extra rather
    // than the one capped by extraOf.
    std::size_t farSamples_ = 0;

    // job indexes chosen_, and chosen_ indexes table_.Samples. Neither index is checked, so both
    // must be in range.
    const tables::Sample& sampleAt(std::size_t job) const { return table_.Samples[chosen_[job]]; }

    std::span<const std::string_view> leadingColumns() const
    {
        // static, so the returned span still points at live data after the call.
        static constexpr std::string_view SampleColumn[] = {"sample"};
        return settings_.plainList ? std::span<const std::string_view>() : SampleColumn;
    }

    std::string samplePrefix(const tables::Sample& sample) const
    {
        return settings_.plainList ? std::string() : "sample " + quoted(sample.Name) + ": ";
    }

    // The draws every sample reports as far as it reaches, from the largest
    // sample of the whole table, so that they do not depend on the choice.
    void expandCommonPoints()
    {
        // An empty table leaves largest at 0, so drawsPast is then asked about a sample of zero
        // isolates.
        std::uint64_t largest = 0;
        for (const tables::Sample& sample : table_.Samples)
            largest = std::max(largest, sample.Total);
        const std::uint64_t extra = mode_.drawsPast(options_, largest);
        // Written as a subtraction, so the check itself cannot overflow. Example: with largest
        // 2^64−10 and extra 20, 20 > 9 refuses the run before largest + extra is ever formed.
        if (extra > UINT64_MAX - largest)
            throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " isolates past the "
                                     + std::to_string(largest) + " of the table's largest sample pass 2^64");
        // A plain list's own words come from the expansion below.
        if (!settings_.plainList)
            for (const std::uint64_t draw : options_.points.Listed)
                if (draw > largest + extra)
                    throw std::runtime_error("--points: the draw " + std::to_string(draw) + " is past the "
                                             + std::to_string(largest + extra)
                                             + " isolates of the table's largest sample"
                                             + (extra > 0 ? " with the extrapolation" : ""));
        // ExpandPoints' own refusal is reworded as an error of --points. For a plain list, this is
        // also where the listed draws are checked.
        try {
            commonPoints_ = analysis::ExpandPoints(options_.points, largest, largest + extra);
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error(std::string("--points: ") + error.what());
        }
    }

    // How far past its isolates a sample is taken: as asked, or for a table's
    // sample that cannot go that far, to the limit of the extrapolation.
    std::uint64_t extraOf(const tables::Sample& sample) const
    {
        const std::uint64_t factor = analysis::MaxExtrapolationFactor;
        // The product saturates at UINT64_MAX instead of wrapping. With factor F, a sample of T
        // isolates may go at most T·F past its end.
        const std::uint64_t limit = sample.Total > UINT64_MAX / factor ? UINT64_MAX : sample.Total * factor;
        return std::min(mode_.drawsPast(options_, sample.Total), limit);
    }

    // The limit of the extrapolation refuses a plain list only; the count of
    // the samples extrapolated past where it is reliable.
    void checkExtrapolation()
    {
        for (const std::size_t index : chosen_) {
            const tables::Sample& sample = table_.Samples[index];
            // The requested extra, not the one capped by extraOf. A plain list is refused over it,
            // while a table's sample is shortened later with a note.
            const std::uint64_t extra = mode_.drawsPast(options_, sample.Total);
            // extra > Total * factor, without the product passing 2^64.
            if (settings_.plainList && extra > 0 && (extra - 1) / analysis::MaxExtrapolationFactor >= sample.Total)
                throw std::runtime_error("--extrapolate: " + std::to_string(extra) + " is more than "
                                         + std::to_string(analysis::MaxExtrapolationFactor) + " times the list's "
                                         + std::to_string(sample.Total) + " isolates");
            // The same rounding trick, with the reliable factor. Example with a factor of 2 and 5
            // isolates: extra 10 gives 9/2 = 4 < 5, so it is not far; extra 11 gives 10/2 = 5 ≥ 5,
            // so it is far.
            if (extra > 0 && (extra - 1) / analysis::ReliableExtrapolationFactor >= sample.Total)
                ++farSamples_;
        }
    }

    std::string refusalPrefix(const tables::Sample& sample) const
    {
        // A table's refusals name the sample. A list's refusals name whatever refusalConcerns
        // reports, if the mode has it and it gives anything.
        if (!settings_.plainList)
            return samplePrefix(sample);
        if (mode_.refusalConcerns == nullptr)
            return {};
        const std::optional<std::string> concerns = mode_.refusalConcerns(options_);
        return concerns ? *concerns + ": " : std::string();
    }

    SampleResult computeSample(const tables::Sample& sample, bool keepCurve) const
    {
        std::vector<std::uint64_t> points;
        std::string shortened;
        if (mode_.drawsPast != nullptr) {
            const std::uint64_t extra = extraOf(sample);
            // When extraOf has capped the sample, drawsPast is called again to quote the requested
            // number in the note.
            if (extra < mode_.drawsPast(options_, sample.Total))
                shortened = "--extrapolate " + std::to_string(mode_.drawsPast(options_, sample.Total))
                            + " is more than " + std::to_string(analysis::MaxExtrapolationFactor)
                            + " times its isolates: its curve ends there";
            points = pointsOfSample(commonPoints_, sample.Total, sample.Total + extra,
                                    options_.points.Type == analysis::PointSpec::Kind::Listed);
        }
        // A table's sample gets a seed from SampleSeed of the run seed and its own name, which
        // nothing about its position among the chosen enters. A plain list uses the seed
        // unchanged.
        const std::uint32_t seed =
            settings_.plainList ? settings_.seed : api::SampleSeed(settings_.seed, sample.Name);
        // The array lives until compute returns, and leading points into it.
        const std::string_view field[] = {sample.Name};
        const std::span<const std::string_view> leading =
            settings_.plainList ? std::span<const std::string_view>() : field;
        SampleResult result;
        try {
            result = mode_.compute(SampleInput{sample.Counts, points, seed, sample.Types, sample.Name},
                                   options_, leading);
        } catch (const analysis::ListError&) {
            throw;
        } catch (const analysis::AnalysisError& error) {
            throw std::runtime_error(refusalPrefix(sample) + error.what());
        }
        // The shortening note comes first among this sample's notes.
        if (!shortened.empty())
            result.notes.insert(result.notes.begin(), shortened);
        // Clearing here is what keeps output.curves to the first keptCurves chosen samples.
        if (!keepCurve) {
            result.curve.clear();
            result.hill.clear();
        }
        return result;
    }
};

} // namespace

std::string firstNames(const std::vector<std::string>& names)
{
    std::string text;
    // With no names the loop does nothing and the result is empty.
    for (std::size_t i = 0; i < std::min(names.size(), NamesShownInANote); ++i)
        text += (i > 0 ? ", " : "") + quoted(names[i]);
    if (names.size() > NamesShownInANote)
        text += " and " + std::to_string(names.size() - NamesShownInANote) + " more";
    return text;
}

// Because prepare runs before run, a refusal from settle, from the expansion or from
// checkExtrapolation is thrown before notesFirst or any other note reaches stderr.
SampleRunOutput runSamples(const SampleRunSettings& settings, const tables::CommunityTable& table,
                           const std::vector<std::size_t>& chosen, const std::vector<std::string>& notesFirst)
{
    SampleRun run(settings, table, chosen);
    run.prepare();
    return run.run(notesFirst);
}

} // namespace moskelt::cli
