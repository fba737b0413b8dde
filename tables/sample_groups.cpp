// Reading the group file and splitting the samples by it.
#include "tables/sample_groups.h"

#include "tables/delimited_fields.h"
#include "tables/table_line_reader.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_map>

namespace moskelt::tables {

namespace {

bool SameWord(std::string_view text, std::string_view word)
{
    return std::equal(text.begin(), text.end(), word.begin(), word.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

SampleGroups ReadSampleGroups(std::istream& in, const std::string& file, const CommunityTable& table)
{
    std::unordered_map<std::string_view, std::size_t> samples;
    for (std::size_t i = 0; i < table.Samples.size(); ++i)
        samples.emplace(table.Samples[i].Name, i);
    SampleGroups groups;
    groups.GroupOf.assign(table.Samples.size(), SampleGroups::NoGroup);
    std::vector<std::size_t> namedIn(table.Samples.size(), 0); // the line that named each sample
    std::unordered_map<std::string, std::size_t> groupPlaces;

    TableLineReader lines(in, file);
    char delimiter = 0;
    std::vector<std::string_view> cells;
    while (lines.Next()) {
        if (IsBlank(lines.Line()))
            continue;
        const bool first = delimiter == 0;
        if (first)
            delimiter = DetectDelimiter(lines.Line());
        const SplitFault fault = SplitCells(lines.Line(), delimiter, cells);
        if (fault.Column != 0)
            FailAt(file, lines.Number(), fault.Column, fault.What);
        if (cells.size() != 2)
            FailAt(file, lines.Number(), std::min<std::size_t>(cells.size(), 2) + 1,
                   "the line has " + std::to_string(cells.size()) + (cells.size() == 1 ? " cell" : " cells")
                       + "; a line holds a sample and its group");
        if (first && SameWord(cells[0], "sample") && SameWord(cells[1], "group"))
            continue;
        const auto sample = samples.find(cells[0]);
        if (sample == samples.end())
            FailAt(file, lines.Number(), 1, "sample " + Quoted(cells[0]) + " is not in the table");
        if (cells[1].empty())
            FailAt(file, lines.Number(), 2, "sample " + Quoted(cells[0]) + " has no group");
        const std::size_t index = sample->second;
        if (namedIn[index] != 0)
            FailAt(file, lines.Number(), 1,
                   "sample " + Quoted(cells[0]) + " is given twice (first in line " + std::to_string(namedIn[index])
                       + ")");
        namedIn[index] = lines.Number();
        const auto [place, added] = groupPlaces.try_emplace(std::string(cells[1]), groups.Names.size());
        if (added)
            groups.Names.emplace_back(cells[1]);
        groups.GroupOf[index] = place->second;
    }
    return groups;
}

GroupedChoice SplitByGroup(const SampleGroups& groups, const std::vector<std::size_t>& chosen,
                           const CommunityTable& table)
{
    std::vector<GroupChoice> all(groups.Names.size());
    for (std::size_t g = 0; g < all.size(); ++g)
        all[g].Name = groups.Names[g];
    std::vector<std::string_view> ungrouped;
    for (const std::size_t index : chosen) {
        const std::size_t group = groups.GroupOf[index];
        if (group == SampleGroups::NoGroup)
            ungrouped.push_back(table.Samples[index].Name);
        else
            all[group].Indexes.push_back(index);
    }
    GroupedChoice split;
    for (GroupChoice& group : all) {
        if (!group.Indexes.empty())
            split.Groups.push_back(std::move(group));
    }
    if (!ungrouped.empty()) {
        // The first five names and a count of the rest, as the other notes on samples give them.
        constexpr std::size_t shown = 5;
        std::string names;
        for (std::size_t i = 0; i < std::min(ungrouped.size(), shown); ++i)
            names += (names.empty() ? "" : ", ") + Quoted(ungrouped[i]);
        if (ungrouped.size() > shown)
            names += " and " + std::to_string(ungrouped.size() - shown) + " more";
        split.Notes.push_back(std::to_string(ungrouped.size()) + (ungrouped.size() == 1 ? " sample is" : " samples are")
                              + " in no group and left out: " + names);
    }
    return split;
}

} // namespace moskelt::tables
