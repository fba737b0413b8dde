// The incidence run: assemblages gathered from a table or a frequency list,
// each computed by the mode, the rows written once all are done.
#include "cli/incidence_run.h"

#include "cli/curve_pictures.h"
#include "cli/curve_run.h"
#include "cli/interrupt_flag.h"
#include "cli/list_source.h"
#include "cli/output_file.h"
#include "cli/sample_run.h"

#include "analysis/exact_curve.h"
#include "analysis/incidence_reading.h"
#include "analysis/points.h"
#include "tables/sample_groups.h"
#include "tables/sample_selection.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace moskelt::cli {

namespace {

struct Assemblage {
    std::string group; // empty without --groups
    analysis::IncidenceData data;
    std::vector<analysis::UnitTypes> units;
};

std::string quoted(const std::string& name)
{
    return "'" + name + "'";
}

std::string readAll(const std::string& path, bool standardInputClosed)
{
    ListSource source(path, standardInputClosed);
    std::string text;
    char buffer[65536];
    while (const std::size_t size = source.read(buffer, sizeof buffer))
        text.append(buffer, size);
    return text;
}

// The chosen samples, those without isolates included: a unit where nothing
// was found was still surveyed and counts in T.
std::vector<std::size_t> chosenUnits(const tables::CommunityTable& table, const TableOptions& options,
                                     const std::string& file)
{
    std::vector<std::size_t> chosen;
    const std::size_t size = table.Samples.size();
    if (!options.sampleNames.empty()) {
        tables::SamplesNamed(table, options.sampleNames, file); // refuses a name the table lacks
        for (std::size_t index = 0; index < size; ++index)
            if (std::find(options.sampleNames.begin(), options.sampleNames.end(), table.Samples[index].Name)
                != options.sampleNames.end())
                chosen.push_back(index);
    } else if (options.positions) {
        const std::size_t last = options.positions->To == 0 ? size : std::min(options.positions->To, size);
        for (std::size_t position = options.positions->From; position <= last; ++position)
            chosen.push_back(position - 1);
    } else {
        for (std::size_t index = 0; index < size; ++index)
            chosen.push_back(index);
    }
    return chosen;
}

Assemblage unitsOf(const tables::CommunityTable& table, std::string group, const std::vector<std::size_t>& indexes)
{
    Assemblage assemblage{std::move(group), {}, {}};
    for (const std::size_t index : indexes)
        assemblage.units.emplace_back(table.Samples[index].Types);
    assemblage.data = analysis::CountIncidence(assemblage.units, table.TypeCount);
    return assemblage;
}

std::vector<Assemblage> tableAssemblages(const CurveOptions& options, const tables::CommunityTable& table,
                                         std::vector<std::string>& notes)
{
    const std::string& name = options.listPath;
    const std::vector<std::size_t> chosen = chosenUnits(table, options.table, name);
    if (chosen.empty())
        throw std::runtime_error(name + ": no sampling unit is chosen; there is nothing to accumulate");
    std::vector<Assemblage> assemblages;
    if (!options.modeOptions.groupsPath) {
        assemblages.push_back(unitsOf(table, {}, chosen));
        return assemblages;
    }
    const std::string& groupsPath = *options.modeOptions.groupsPath;
    std::ifstream in(groupsPath, std::ios::binary);
    if (!in)
        throw std::runtime_error(groupsPath + ": cannot be opened");
    const tables::SampleGroups groups = tables::ReadSampleGroups(in, groupsPath, table);
    const tables::GroupedChoice split = tables::SplitByGroup(groups, chosen, table);
    for (const std::string& text : split.Notes)
        notes.push_back("note: " + groupsPath + ": " + text);
    if (split.Groups.empty())
        throw std::runtime_error(groupsPath + ": none of the chosen samples of " + name + " is in a group");
    for (const tables::GroupChoice& group : split.Groups)
        assemblages.push_back(unitsOf(table, group.Name, group.Indexes));
    return assemblages;
}

std::vector<Assemblage> listAssemblage(const CurveOptions& options, const ClosedStandardDescriptors& closed)
{
    std::istringstream in(readAll(options.listPath, closed.input));
    std::vector<Assemblage> assemblages(1);
    assemblages.front().data = analysis::ReadIncidenceFrequencies(in, options.listPath);
    return assemblages;
}

// The units reported: as --points asks, up to T and past it as far as the
// curve is extrapolated.
std::vector<std::uint64_t> pointsOf(const CurveOptions& options, const Assemblage& assemblage, const std::string& where)
{
    const std::uint64_t units = assemblage.data.Units;
    const std::uint64_t extra = options.mode->drawsPast != nullptr ? options.mode->drawsPast(options.modeOptions, units) : 0;
    if (extra > units * (analysis::MaxExtrapolationFactor - 1))
        throw std::runtime_error("--extrapolate " + std::to_string(extra) + ": " + where + " has "
                                 + std::to_string(units) + " units; the curve is extrapolated at most "
                                 + std::to_string(units * (analysis::MaxExtrapolationFactor - 1)) + " past them");
    return analysis::ExpandPoints(options.modeOptions.points, units, units + extra);
}

} // namespace

void runIncidence(const CurveOptions& options, std::uint32_t seed, const ClosedStandardDescriptors& closed)
{
    const std::string& name = options.listPath;
    std::vector<std::string> notes;
    std::vector<Assemblage> assemblages;
    tables::CommunityTable table;
    if (options.modeOptions.frequencyList) {
        assemblages = listAssemblage(options, closed);
    } else {
        table = readTable(name, options.table.read, closed.input);
        for (const std::string& text : table.Notes)
            notes.push_back("note: " + name + ": " + text);
        assemblages = tableAssemblages(options, table, notes);
    }

    const bool grouped = options.modeOptions.groupsPath.has_value();
    // The pictures show the first groups, as many as one picture has colours.
    const std::size_t drawn = options.asksForPictures() ? std::min(assemblages.size(), samplesPerPicture()) : 0;
    if (drawn < assemblages.size() && drawn > 0)
        notes.push_back("note: the pictures show the first " + std::to_string(drawn) + " of the "
                        + std::to_string(assemblages.size()) + " groups");
    std::vector<UnitsCurveRows> pictured;
    static constexpr std::string_view GroupColumn[] = {"group"};
    const std::span<const std::string_view> leading =
        grouped ? std::span<const std::string_view>(GroupColumn) : std::span<const std::string_view>();
    ModeOptions modeOptions = options.modeOptions;
    if (options.mode->settleUnits != nullptr) {
        std::vector<UnitsLevels> levels;
        for (const Assemblage& assemblage : assemblages)
            levels.push_back({assemblage.group, analysis::SummarizeIncidence(assemblage.data)});
        options.mode->settleUnits(levels, modeOptions);
    }
    std::string text = options.mode->header(leading);
    for (const Assemblage& assemblage : assemblages) {
        if (interruptRequested())
            throw Interrupted{};
        const std::string where = grouped ? name + ": group " + quoted(assemblage.group) : name;
        const std::vector<std::uint64_t> points =
            options.mode->drawsPast != nullptr ? pointsOf(options, assemblage, where) : std::vector<std::uint64_t>();
        const std::string_view field[] = {assemblage.group};
        const UnitsInput input{assemblage.data, assemblage.units, table.TypeCount, points, seed};
        SampleResult result = options.mode->computeUnits(
            input, modeOptions, grouped ? std::span<const std::string_view>(field) : std::span<const std::string_view>());
        for (const std::string& line : result.notes)
            notes.push_back("note: " + where + ": " + line);
        text += result.rows;
        if (pictured.size() < drawn)
            pictured.push_back({assemblage.group, assemblage.data, std::move(result.curve), std::move(result.hill)});
    }
    for (const std::string& line : notes)
        note(line);
    writeIncidencePictures({options.plotPath, options.coveragePlotPath}, options.mode->picture, pictured, grouped);
    writeResult(options.outputPath, text, closed);
}

} // namespace moskelt::cli
