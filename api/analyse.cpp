// Whole runs of the analysis interface, sample after sample.
#include "api/analyse.h"

#include "api/levels.h"
#include "api/sample_plan.h"

#include "analysis/exact_curve.h"
#include "analysis/stop_request.h"
#include "tables/sample_groups.h"

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <stdexcept>

namespace moskelt::api {

namespace {

Analysis AnalyseChosen(const Request& request, const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                       bool plainList, const Progress& progress)
{
    const SamplePlan plan(request, table, chosen, plainList);
    Analysis result{plan.Settled(), {}, {}};
    for (const std::size_t index : chosen) {
        analysis::ThrowIfStopRequested();
        const tables::Sample& sample = table.Samples[index];
        result.Results.push_back({plainList ? std::string() : sample.Name, plan.RowsOf(sample)});
        if (progress)
            progress(result.Results.size(), chosen.size());
    }
    if (plan.FarSamples() > 0)
        result.Notes.push_back(FarWarning(plan.FarSamples(), plainList ? "" : "sample", "isolates"));
    return result;
}

} // namespace

std::string FarWarning(std::size_t far, std::string_view noun, std::string_view unit)
{
    const std::string past = " more than twice ";
    std::string text = "warning: ";
    if (noun.empty())
        text += "extrapolating" + past + (unit == "units" ? "the survey's " : "the list's ") + std::string(unit);
    else if (far == 1)
        text += "1 " + std::string(noun) + " is extrapolated" + past + "its " + std::string(unit);
    else
        text +=
            std::to_string(far) + " " + std::string(noun) + "s are extrapolated" + past + "their " + std::string(unit);
    return text + "; the prediction's bias grows large there";
}

tables::Sample SampleOf(std::string name, std::span<const std::uint64_t> counts)
{
    tables::Sample sample;
    sample.Name = std::move(name);
    sample.Counts.assign(counts.begin(), counts.end());
    sample.Total = std::accumulate(counts.begin(), counts.end(), std::uint64_t{0});
    return sample;
}

Analysis AnalyseCounts(const Request& request, std::span<const std::uint64_t> counts, const Progress& progress)
{
    tables::CommunityTable one;
    one.Samples.push_back(SampleOf({}, counts));
    const std::size_t only[] = {0};
    return AnalyseChosen(request, one, only, true, progress);
}

Analysis AnalyseSamples(const Request& request, const tables::CommunityTable& table,
                        std::span<const std::size_t> chosen, const Progress& progress)
{
    return AnalyseChosen(request, table, chosen, false, progress);
}

Analysis AnalyseUnits(const Request& request, std::span<const Assemblage> assemblages, std::size_t typeCount,
                      const Progress& progress)
{
    const UnitsPlan plan(request, assemblages, typeCount);
    Analysis result{plan.Settled(), {}, {}};
    for (const Assemblage& assemblage : assemblages) {
        analysis::ThrowIfStopRequested();
        const std::string where = assemblage.Group.empty() ? "the survey" : "group '" + assemblage.Group + "'";
        result.Results.push_back({assemblage.Group, plan.RowsOf(assemblage, where)});
        if (progress)
            progress(result.Results.size(), assemblages.size());
    }
    if (const std::size_t far = plan.FarAssemblages(assemblages); far > 0)
        result.Notes.push_back(
            FarWarning(far, assemblages.size() == 1 && assemblages[0].Group.empty() ? "" : "group", "units"));
    return result;
}

std::vector<Assemblage> TableAssemblages(const tables::CommunityTable& table, std::span<const std::size_t> chosen)
{
    std::vector<analysis::UnitTypes> units;
    for (const std::size_t index : chosen)
        units.emplace_back(table.Samples[index].Types);
    std::vector<Assemblage> assemblages;
    assemblages.push_back(UnitsOf(units, table.TypeCount));
    return assemblages;
}

namespace {

// The chosen samples split by the groups file's text, its notes added.
tables::GroupedChoice SplitByGroupFile(const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                                       std::istream& groups, const std::string& groupsFile,
                                       std::vector<std::string>& notes)
{
    const tables::SampleGroups read = tables::ReadSampleGroups(groups, groupsFile, table);
    tables::GroupedChoice split =
        tables::SplitByGroup(read, std::vector<std::size_t>(chosen.begin(), chosen.end()), table);
    notes.insert(notes.end(), split.Notes.begin(), split.Notes.end());
    return split;
}

} // namespace

std::vector<Assemblage> GroupAssemblages(const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                                         std::istream& groups, const std::string& groupsFile,
                                         std::vector<std::string>& notes)
{
    const tables::GroupedChoice split = SplitByGroupFile(table, chosen, groups, groupsFile, notes);
    std::vector<Assemblage> assemblages;
    for (const tables::GroupChoice& group : split.Groups) {
        std::vector<analysis::UnitTypes> units;
        for (const std::size_t index : group.Indexes)
            units.emplace_back(table.Samples[index].Types);
        assemblages.push_back(UnitsOf(units, table.TypeCount, group.Name));
    }
    return assemblages;
}

tables::CommunityTable PooledGroups(const tables::CommunityTable& table, std::span<const std::size_t> chosen,
                                    std::istream& groups, const std::string& groupsFile,
                                    std::vector<std::string>& notes)
{
    const tables::GroupedChoice split = SplitByGroupFile(table, chosen, groups, groupsFile, notes);
    tables::CommunityTable pooled;
    pooled.TypeCount = table.TypeCount;
    pooled.TypeNames = table.TypeNames;
    for (const tables::GroupChoice& group : split.Groups) {
        // Each sample holds its types in the table's order: sorted together, one sum per type.
        std::vector<std::pair<std::uint32_t, std::uint64_t>> cells;
        for (const std::size_t index : group.Indexes) {
            const tables::Sample& sample = table.Samples[index];
            for (std::size_t i = 0; i < sample.Counts.size(); ++i)
                cells.emplace_back(sample.Types[i], sample.Counts[i]);
        }
        std::sort(cells.begin(), cells.end());
        tables::Sample sum;
        sum.Name = group.Name;
        for (const auto& [type, count] : cells) {
            // Past MaxIsolates the group is left out by its run, as a sample is; past
            // 2^64 its isolates cannot even be counted.
            if (count > UINT64_MAX - sum.Total)
                throw std::runtime_error(groupsFile + ": the isolates of group " + Quoted(group.Name)
                                         + " add up to more than 2^64 - 1");
            if (sum.Types.empty() || sum.Types.back() != type) {
                sum.Types.push_back(type);
                sum.Counts.push_back(0);
            }
            sum.Counts.back() += count;
            sum.Total += count;
        }
        pooled.Samples.push_back(std::move(sum));
    }
    return pooled;
}

} // namespace moskelt::api
