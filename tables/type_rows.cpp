// The type-by-type form of a table's counts.
#include "tables/type_rows.h"

#include <algorithm>
#include <numeric>

namespace moskelt::tables {

TypeRows ByType(const CommunityTable& table)
{
    TypeRows rows;
    rows.Start.assign(table.TypeCount + 1, 0);
    for (const Sample& sample : table.Samples)
        for (const std::size_t type : sample.Types)
            ++rows.Start[type + 1];
    std::partial_sum(rows.Start.begin(), rows.Start.end(), rows.Start.begin());
    rows.Samples.resize(rows.Start.back());
    rows.Counts.resize(rows.Start.back());
    std::vector<std::uint64_t> next(rows.Start.begin(), rows.Start.end() - 1);
    for (std::size_t s = 0; s < table.Samples.size(); ++s) {
        const Sample& sample = table.Samples[s];
        for (std::size_t i = 0; i < sample.Counts.size(); ++i) {
            const std::uint64_t at = next[sample.Types[i]]++;
            rows.Samples[at] = static_cast<std::uint32_t>(s);
            rows.Counts[at] = sample.Counts[i];
        }
    }
    return rows;
}

std::vector<std::size_t> InTypeOrder(const Sample& sample)
{
    std::vector<std::size_t> order(sample.Counts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (sample.Types.size() == sample.Counts.size() && !std::is_sorted(sample.Types.begin(), sample.Types.end()))
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return sample.Types[a] < sample.Types[b]; });
    return order;
}

std::string TypeName(const CommunityTable& table, std::size_t type)
{
    return type < table.TypeNames.size() ? table.TypeNames[type] : std::to_string(type + 1);
}

} // namespace moskelt::tables
