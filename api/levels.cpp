// Settling the Hill numbers' levels on all the samples of a run.
#include "api/levels.h"

#include "api/extrapolation_limit.h"

#include "analysis/hill.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence_hill.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <stdexcept>

namespace moskelt::api {

std::string LevelText(double value)
{
    std::array<char, 32> buffer;
    return std::string(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value).ptr);
}

std::string CountOf(std::uint64_t count, std::string_view noun)
{
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

std::string Quoted(std::string_view name)
{
    std::string text(1, '\'');
    text += name;
    text += '\'';
    return text;
}

std::string FirstNames(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < std::min(names.size(), NamesShownInANote); ++i)
        text += (i > 0 ? ", " : "") + Quoted(names[i]);
    if (names.size() > NamesShownInANote)
        text += " and " + std::to_string(names.size() - NamesShownInANote) + " more";
    return text;
}

CoverageReach AbundanceReach(std::span<const std::uint64_t> counts)
{
    const analysis::HillProfile profile(analysis::Summarize(counts));
    const auto limit = static_cast<double>(SizeLimit(profile.Summary().Isolates));
    return {profile.CoverageAt(1.0), profile.CoverageAt(limit)};
}

std::string UnreachedCoverage(double asked, CoverageReach reach, std::uint64_t size, std::string_view unit)
{
    return "--at-coverage: " + LevelText(asked)
           + (asked > reach.Highest
                  ? " lies above " + LevelText(reach.Highest) + ", its coverage at " + std::to_string(SizeLimit(size))
                        + " " + std::string(unit) + "s, the most it can be extrapolated to"
                  : " lies below " + LevelText(reach.Lowest) + ", its coverage at one " + std::string(unit))
           + "; its cells are empty";
}

Rows RowsAtSizes(std::uint64_t size, std::string_view unit, const Request& request, const HillRowsAt& compute)
{
    Rows rows;
    const std::uint64_t limit = SizeLimit(size);
    std::vector<std::uint64_t> reached;
    for (const std::uint64_t level : request.Sizes) {
        if (level <= limit)
            reached.push_back(level);
        else
            rows.Notes.push_back("--at-size: " + std::to_string(level) + " lies past " + std::to_string(limit) + " "
                                 + std::string(unit) + ", the most it can be extrapolated to; its cells are empty");
    }
    const std::vector<analysis::HillRow> computed = compute(reached);
    std::size_t next = 0;
    for (const unsigned order : request.Orders)
        for (const std::uint64_t level : request.Sizes) {
            if (level <= limit) {
                rows.Hill.push_back(computed[next++]);
                continue;
            }
            analysis::HillRow row;
            row.Order = order;
            row.M = static_cast<double>(level);
            row.Reachable = false;
            rows.Hill.push_back(row);
        }
    return rows;
}

CoverageReach IncidenceReach(const analysis::IncidenceSummary& summary)
{
    const analysis::IncidenceHillProfile profile(summary);
    const auto limit = static_cast<double>(SizeLimit(summary.Units));
    return {profile.CoverageAt(1.0), profile.CoverageAt(limit)};
}

namespace {

// One sample or assemblage as its levels are settled: what its rows and
// messages call it, its size (isolates or units), the coverages it reaches and
// the level that standardises it (its coverage or size at twice its own).
struct LevelsOf {
    std::string_view Name;
    std::uint64_t Size = 0;
    CoverageReach Reach;
    double StandardCoverage = 0.0;
    std::uint64_t StandardSize = 0;
};

// How the messages speak of the run: of one list or survey, or of its
// samples or groups.
struct LevelWords {
    bool One = false;        // a plain list or a whole survey
    std::string_view Whole;  // "the list", "the survey"
    std::string_view Noun;   // "sample", "group"
    std::string_view Unit;   // "isolate", "unit"
    std::string Nothing;     // the refusal of auto where none has data
    std::string_view Unseen; // why a complete one estimates no unseen type
};

void SettleCoveragesOf(std::span<const LevelsOf> all, const LevelWords& words, std::vector<double>& coverages)
{
    // The lowest and the highest coverage any of them reaches, with which.
    const LevelsOf* lowestAt = nullptr;
    const LevelsOf* highestAt = nullptr;
    double standard = 0.0;
    for (const LevelsOf& one : all) {
        if (lowestAt == nullptr || one.Reach.Lowest < lowestAt->Reach.Lowest)
            lowestAt = &one;
        if (highestAt == nullptr || one.Reach.Highest > highestAt->Reach.Highest)
            highestAt = &one;
        standard = &one == &all.front() ? one.StandardCoverage : std::min(standard, one.StandardCoverage);
    }
    if (lowestAt == nullptr) {
        if (coverages.empty())
            throw std::runtime_error("--at-coverage auto: " + words.Nothing + ", so no coverage standardises it");
        return;
    }
    const std::string unit(words.Unit);
    if (coverages.empty()) {
        // Complete (no unseen type estimated), it is covered whole at its own size and past it.
        if (standard >= 1.0)
            throw std::runtime_error(std::string("--at-coverage auto: ")
                                     + (words.One ? std::string(words.Whole) + "'s estimated coverage is 1"
                                                  : "every " + std::string(words.Noun) + "'s estimated coverage is 1")
                                     + " at twice its " + unit + "s (" + std::string(words.Unseen)
                                     + "); give levels below 1");
        coverages.push_back(standard);
    }
    const double highest = highestAt->Reach.Highest;
    const double lowest = lowestAt->Reach.Lowest;
    const std::string noun(words.Noun);
    for (const double level : coverages) {
        const std::string option = "--at-coverage: " + LevelText(level);
        const std::string highestSize = std::to_string(SizeLimit(highestAt->Size));
        if (level > highest && !analysis::NearCoverageLimit(level, highest))
            throw std::runtime_error(option + " lies above "
                                     + (words.One
                                            ? LevelText(highest) + ", " + std::string(words.Whole) + "'s coverage at "
                                                  + highestSize + " " + unit + "s, the most it can be extrapolated to"
                                            : "what any " + noun
                                                  + " reaches extrapolated as far as it may be (at "
                                                    "most "
                                                  + LevelText(highest) + ", " + noun + " " + Quoted(highestAt->Name)
                                                  + " at " + highestSize + " " + unit + "s)"));
        if (level < lowest && !analysis::NearCoverageLimit(level, lowest))
            throw std::runtime_error(
                option + " lies below "
                + (words.One ? LevelText(lowest) + ", " + std::string(words.Whole) + "'s coverage at one " + unit
                             : "every " + noun + "'s coverage at one " + unit + " (the lowest " + LevelText(lowest)
                                   + ", " + noun + " " + Quoted(lowestAt->Name) + ")"));
    }
}

void SettleSizesOf(std::span<const LevelsOf> all, const LevelWords& words, std::vector<std::uint64_t>& sizes)
{
    const LevelsOf* largest = nullptr;
    std::uint64_t standard = 0;
    for (const LevelsOf& one : all) {
        if (largest == nullptr || one.Size > largest->Size)
            largest = &one;
        standard = standard == 0 ? one.StandardSize : std::min(standard, one.StandardSize);
    }
    if (largest == nullptr)
        return;
    if (sizes.empty())
        sizes.push_back(standard);
    const std::uint64_t limit = SizeLimit(largest->Size);
    const std::string unit(words.Unit);
    for (const std::uint64_t size : sizes)
        if (size > limit)
            throw std::runtime_error(
                "--at-size: " + std::to_string(size) + " lies past " + std::to_string(limit) + " " + unit
                + "s, the most "
                + (words.One
                       ? std::string(words.Whole) + "'s " + std::to_string(largest->Size) + " can be extrapolated to"
                       : "any " + std::string(words.Noun) + " can be extrapolated to (" + std::string(words.Noun) + " "
                             + Quoted(largest->Name) + ", " + std::to_string(largest->Size) + " " + unit + "s)"));
}

// A sample without isolates reaches no level, and one past MaxIsolates is left
// out of them; its own run says why. Only what the levels asked for need is
// worked out: coverages, or sizes.
std::vector<LevelsOf> SampleLevels(std::span<const tables::Sample> samples, bool coverages)
{
    std::vector<LevelsOf> all;
    for (const tables::Sample& sample : samples) {
        if (sample.Total == 0 || sample.Total > analysis::MaxIsolates)
            continue;
        const std::vector<std::uint64_t>* counts = &sample.Counts;
        if (coverages)
            all.push_back({sample.Name, sample.Total, AbundanceReach(sample.Counts),
                           analysis::StandardCoverage(std::span(counts, 1)), 0});
        else
            all.push_back({sample.Name, sample.Total, {}, 0.0, analysis::StandardSize(std::span(counts, 1))});
    }
    return all;
}

LevelWords SampleWords(bool plainList)
{
    return {plainList,
            "the list",
            "sample",
            "isolate",
            plainList ? "the list has no isolates" : "no sample has isolates",
            "no singletons, or one without doubletons: no unseen type is estimated"};
}

// An assemblage where nothing was found reaches no coverage, but has a size.
std::vector<LevelsOf> AssemblageLevels(std::span<const UnitsLevels> assemblages, bool coverages)
{
    std::vector<LevelsOf> all;
    for (const UnitsLevels& assemblage : assemblages) {
        const std::uint64_t units = assemblage.Summary.Units;
        if (!coverages) {
            all.push_back({assemblage.Group, units, {}, 0.0, 2 * units});
            continue;
        }
        if (assemblage.Summary.Incidences == 0)
            continue;
        const analysis::IncidenceHillProfile profile(assemblage.Summary);
        all.push_back({assemblage.Group, units, IncidenceReach(assemblage.Summary),
                       profile.CoverageAt(2.0 * static_cast<double>(units)), 2 * units});
    }
    return all;
}

LevelWords AssemblageWords(std::span<const LevelsOf> all)
{
    return {!all.empty() && all.front().Name.empty(),
            "the survey",
            "group",
            "unit",
            "nothing was found in any unit",
            "no type found in one unit only, or one without a type found in two: no unseen type is estimated"};
}

} // namespace

void SettleCoverages(std::span<const tables::Sample> samples, bool plainList, std::vector<double>& coverages)
{
    SettleCoveragesOf(SampleLevels(samples, true), SampleWords(plainList), coverages);
}

void SettleSizes(std::span<const tables::Sample> samples, bool plainList, std::vector<std::uint64_t>& sizes)
{
    SettleSizesOf(SampleLevels(samples, false), SampleWords(plainList), sizes);
}

void SettleIncidenceCoverages(std::span<const UnitsLevels> assemblages, std::vector<double>& coverages)
{
    const std::vector<LevelsOf> all = AssemblageLevels(assemblages, true);
    SettleCoveragesOf(all, AssemblageWords(all), coverages);
}

void SettleIncidenceSizes(std::span<const UnitsLevels> assemblages, std::vector<std::uint64_t>& sizes)
{
    const std::vector<LevelsOf> all = AssemblageLevels(assemblages, false);
    SettleSizesOf(all, AssemblageWords(all), sizes);
}

} // namespace moskelt::api
