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

void SettleCoverages(std::span<const tables::Sample> samples, bool plainList, std::vector<double>& coverages)
{
    // The lowest and the highest coverage any sample reaches, with the sample.
    std::optional<CoverageReach> reach;
    const tables::Sample* lowestAt = nullptr;
    const tables::Sample* highestAt = nullptr;
    std::optional<double> standard;
    for (const tables::Sample& sample : samples) {
        // A sample past MaxIsolates is left out of the levels; its own run says why.
        if (sample.Total == 0 || sample.Total > analysis::MaxIsolates)
            continue;
        const CoverageReach own = AbundanceReach(sample.Counts);
        if (!reach || own.Lowest < reach->Lowest) {
            lowestAt = &sample;
            reach = CoverageReach{own.Lowest, reach ? reach->Highest : own.Highest};
        }
        if (own.Highest > reach->Highest || highestAt == nullptr) {
            highestAt = &sample;
            reach->Highest = own.Highest;
        }
        const std::vector<std::uint64_t>* counts = &sample.Counts;
        const double doubled = analysis::StandardCoverage(std::span(counts, 1));
        standard = standard ? std::min(*standard, doubled) : doubled;
    }
    if (!reach) {
        if (coverages.empty())
            throw std::runtime_error(std::string("--at-coverage auto: ")
                                     + (plainList ? "the list has no isolates" : "no sample has isolates")
                                     + ", so no coverage standardises it");
        return;
    }
    if (coverages.empty()) {
        // Without singletons, or with one and no doubletons (no unseen type is
        // estimated), a sample is complete: its coverage is 1 at its own size and past it.
        if (*standard >= 1.0)
            throw std::runtime_error(
                std::string("--at-coverage auto: ")
                + (plainList ? "the list's estimated coverage is 1" : "every sample's estimated coverage is 1")
                + " at twice its isolates (no singletons, or one without doubletons: no"
                  " unseen type is estimated); give levels below 1");
        coverages.push_back(*standard);
    }
    for (const double level : coverages) {
        const std::string option = "--at-coverage: " + LevelText(level);
        if (level > reach->Highest && !analysis::NearCoverageLimit(level, reach->Highest))
            throw std::runtime_error(option + " lies above "
                                     + (plainList ? LevelText(reach->Highest) + ", the list's coverage at "
                                                        + std::to_string(SizeLimit(highestAt->Total))
                                                        + " isolates, the most it can be extrapolated to"
                                                  : "what any sample reaches extrapolated as far as it may be (at most "
                                                        + LevelText(reach->Highest) + ", sample "
                                                        + Quoted(highestAt->Name) + " at "
                                                        + std::to_string(SizeLimit(highestAt->Total)) + " isolates)"));
        if (level < reach->Lowest && !analysis::NearCoverageLimit(level, reach->Lowest))
            throw std::runtime_error(option + " lies below "
                                     + (plainList ? LevelText(reach->Lowest) + ", the list's coverage at one isolate"
                                                  : "every sample's coverage at one isolate (the lowest "
                                                        + LevelText(reach->Lowest) + ", sample "
                                                        + Quoted(lowestAt->Name) + ")"));
    }
}

void SettleSizes(std::span<const tables::Sample> samples, bool plainList, std::vector<std::uint64_t>& sizes)
{
    const tables::Sample* largest = nullptr;
    std::uint64_t standard = 0;
    for (const tables::Sample& sample : samples) {
        if (sample.Total == 0 || sample.Total > analysis::MaxIsolates)
            continue;
        if (largest == nullptr || sample.Total > largest->Total)
            largest = &sample;
        const std::vector<std::uint64_t>* counts = &sample.Counts;
        const std::uint64_t doubled = analysis::StandardSize(std::span(counts, 1));
        standard = standard == 0 ? doubled : std::min(standard, doubled);
    }
    if (largest == nullptr)
        return;
    if (sizes.empty())
        sizes.push_back(standard);
    const std::uint64_t limit = SizeLimit(largest->Total);
    for (const std::uint64_t size : sizes)
        if (size > limit)
            throw std::runtime_error(
                "--at-size: " + std::to_string(size) + " lies past " + std::to_string(limit) + " isolates, the most "
                + (plainList ? "the list's " + std::to_string(largest->Total) + " can be extrapolated to"
                             : "any sample can be extrapolated to (sample " + Quoted(largest->Name) + ", "
                                   + std::to_string(largest->Total) + " isolates)"));
}

void SettleIncidenceSizes(std::span<const UnitsLevels> assemblages, std::vector<std::uint64_t>& sizes)
{
    const UnitsLevels* largest = nullptr;
    std::uint64_t standard = 0;
    for (const UnitsLevels& assemblage : assemblages) {
        const std::uint64_t units = assemblage.Summary.Units;
        if (largest == nullptr || units > largest->Summary.Units)
            largest = &assemblage;
        standard = standard == 0 ? 2 * units : std::min(standard, 2 * units);
    }
    if (largest == nullptr)
        return;
    if (sizes.empty())
        sizes.push_back(standard);
    const std::uint64_t units = largest->Summary.Units;
    const std::uint64_t limit = SizeLimit(units);
    for (const std::uint64_t size : sizes)
        if (size > limit)
            throw std::runtime_error(
                "--at-size: " + std::to_string(size) + " lies past " + std::to_string(limit) + " units, the most "
                + (largest->Group.empty() ? "the survey's " + std::to_string(units) + " can be extrapolated to"
                                          : "any group can be extrapolated to (group " + Quoted(largest->Group) + ", "
                                                + std::to_string(units) + " units)"));
}

void SettleIncidenceCoverages(std::span<const UnitsLevels> assemblages, std::vector<double>& coverages)
{
    // The lowest and the highest coverage any assemblage reaches, with the
    // assemblage; one where nothing was found reaches none.
    std::optional<CoverageReach> reach;
    const UnitsLevels* lowestAt = nullptr;
    const UnitsLevels* highestAt = nullptr;
    std::optional<double> standard;
    for (const UnitsLevels& assemblage : assemblages) {
        if (assemblage.Summary.Incidences == 0)
            continue;
        const analysis::IncidenceHillProfile profile(assemblage.Summary);
        const CoverageReach own = IncidenceReach(assemblage.Summary);
        if (lowestAt == nullptr || own.Lowest < reach->Lowest) {
            lowestAt = &assemblage;
            reach = CoverageReach{own.Lowest, reach ? reach->Highest : own.Highest};
        }
        if (highestAt == nullptr || own.Highest > reach->Highest) {
            highestAt = &assemblage;
            reach->Highest = own.Highest;
        }
        const double doubled = profile.CoverageAt(2.0 * static_cast<double>(assemblage.Summary.Units));
        standard = standard ? std::min(*standard, doubled) : doubled;
    }
    if (!reach) {
        if (coverages.empty())
            throw std::runtime_error(
                "--at-coverage auto: nothing was found in any unit, so no coverage standardises it");
        return;
    }
    const bool survey = lowestAt->Group.empty();
    if (coverages.empty()) {
        // Without uniques, or with one and no duplicates (no unseen type is
        // estimated), an assemblage is complete: its coverage is 1 at T and past it.
        if (*standard >= 1.0)
            throw std::runtime_error(
                std::string("--at-coverage auto: ")
                + (survey ? "the survey's estimated coverage is 1" : "every group's estimated coverage is 1")
                + " at twice its units (no type found in one unit only, or one without a type"
                  " found in two: no unseen type is estimated); give levels below 1");
        coverages.push_back(*standard);
    }
    for (const double level : coverages) {
        const std::string option = "--at-coverage: " + LevelText(level);
        const std::string highestUnits = std::to_string(SizeLimit(highestAt->Summary.Units));
        if (level > reach->Highest && !analysis::NearCoverageLimit(level, reach->Highest))
            throw std::runtime_error(option + " lies above "
                                     + (survey ? LevelText(reach->Highest) + ", the survey's coverage at "
                                                     + highestUnits + " units, the most it can be extrapolated to"
                                               : "what any group reaches extrapolated as far as it may be (at most "
                                                     + LevelText(reach->Highest) + ", group " + Quoted(highestAt->Group)
                                                     + " at " + highestUnits + " units)"));
        if (level < reach->Lowest && !analysis::NearCoverageLimit(level, reach->Lowest))
            throw std::runtime_error(option + " lies below "
                                     + (survey ? LevelText(reach->Lowest) + ", the survey's coverage at one unit"
                                               : "every group's coverage at one unit (the lowest "
                                                     + LevelText(reach->Lowest) + ", group " + Quoted(lowestAt->Group)
                                                     + ")"));
    }
}

} // namespace moskelt::api
