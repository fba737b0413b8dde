// Rarefying a table: the samples too small for the depth set aside, the others
// drawn in the ordered pool.
#include "api/rarefied_table.h"

#include "api/levels.h"
#include "api/ordered_pool.h"
#include "api/sample_seed.h"

#include "analysis/stop_request.h"
#include "tables/rarefy.h"

#include <utility>

namespace moskelt::api {

RarefiedTable Rarefy(const tables::CommunityTable& table, const std::vector<std::size_t>& indexes, std::uint64_t depth,
                     std::uint32_t seed, unsigned threads, const std::function<void()>& drawn)
{
    RarefiedTable result;
    result.Table.TypeCount = table.TypeCount;
    result.Table.TypeNames = table.TypeNames;
    std::vector<std::size_t> deep;
    for (const std::size_t index : indexes) {
        if (table.Samples[index].Total < depth)
            result.LeftOut.push_back(table.Samples[index].Name);
        else
            deep.push_back(index);
    }
    result.Table.Samples.reserve(deep.size());
    RunInOrder<tables::Sample>(
        deep.size(), threads == 0 ? AllCores() : threads,
        [&](std::size_t job) {
            const tables::Sample& sample = table.Samples[deep[job]];
            return tables::SampleDraws(sample, SampleSeed(seed, sample.Name), [] { analysis::ThrowIfStopRequested(); })
                .Next(depth);
        },
        [&](std::size_t, tables::Sample& sample) {
            if (drawn)
                drawn();
            result.Table.Samples.push_back(std::move(sample));
        });
    return result;
}

std::string LeftOutNote(const std::vector<std::string>& leftOut, std::uint64_t depth)
{
    const bool one = leftOut.size() == 1;
    return (one ? std::string("1 sample has") : std::to_string(leftOut.size()) + " samples have") + " fewer than "
           + std::to_string(depth) + " isolates and " + (one ? "is" : "are") + " left out: " + FirstNames(leftOut);
}

} // namespace moskelt::api
