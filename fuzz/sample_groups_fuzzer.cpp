// Fuzzes the group file against a small table, and the split of the table's
// samples by it. A file is either refused with a TableError naming the file,
// or every sample is in at most one named group and the split loses none.
#include "tables/sample_groups.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

using namespace moskelt::tables;

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

CommunityTable Table()
{
    CommunityTable table;
    for (const char* name : {"A", "B", "plot 3", "a,b", "\"q\"", "sample"})
        table.Samples.push_back(Sample{name, {1}, {0}, 1});
    table.TypeCount = 1;
    return table;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const CommunityTable table = Table();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    SampleGroups groups;
    try {
        groups = ReadSampleGroups(in, "fuzz.csv", table);
    } catch (const TableError& error) {
        Check(std::string(error.what()).starts_with("fuzz.csv: line "), "a refusal that names no file and line");
        return 0;
    }
    Check(groups.GroupOf.size() == table.Samples.size(), "a group place per sample");
    std::vector<bool> used(groups.Names.size());
    for (const std::size_t group : groups.GroupOf) {
        if (group == SampleGroups::NoGroup)
            continue;
        Check(group < groups.Names.size(), "a group place past the groups");
        used[group] = true;
    }
    for (std::size_t g = 0; g < used.size(); ++g)
        Check(used[g] && !groups.Names[g].empty(), "a group without a sample or a name");

    std::vector<std::size_t> all(table.Samples.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = i;
    const GroupedChoice split = SplitByGroup(groups, all, table);
    std::size_t placed = 0;
    for (const GroupChoice& group : split.Groups)
        placed += group.Indexes.size();
    std::size_t ungrouped = 0;
    for (const std::size_t group : groups.GroupOf)
        ungrouped += group == SampleGroups::NoGroup;
    Check(placed + ungrouped == table.Samples.size(), "the split lost or doubled a sample");
    Check(split.Notes.size() == (ungrouped > 0 ? 1u : 0u), "ungrouped samples without their one note");
    return 0;
}
