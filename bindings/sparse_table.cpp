// Between a community table and its compressed sparse columns.
#include "bindings/sparse_table.h"

#include "analysis/abundance.h"

#include <stdexcept>

namespace moskelt::bindings {

tables::CommunityTable TableOf(const SparseTable& sparse)
{
    const std::size_t samples = sparse.SampleNames.size();
    if (sparse.Pointers.size() != samples + 1 || sparse.Pointers.front() != 0
        || static_cast<std::size_t>(sparse.Pointers.back()) != sparse.Counts.size()
        || sparse.Types.size() != sparse.Counts.size())
        throw std::invalid_argument("the table's sparse columns do not fit its samples");
    tables::CommunityTable table;
    table.TypeNames = sparse.TypeNames;
    table.TypeCount = sparse.TypeNames.size();
    for (std::size_t sample = 0; sample < samples; ++sample) {
        const std::int64_t begin = sparse.Pointers[sample];
        const std::int64_t end = sparse.Pointers[sample + 1];
        if (begin > end)
            throw std::invalid_argument("the table's sparse columns do not fit its samples");
        tables::Sample& into = table.Samples.emplace_back();
        into.Name = sparse.SampleNames[sample];
        into.Types.assign(sparse.Types.begin() + begin, sparse.Types.begin() + end);
        into.Counts.assign(sparse.Counts.begin() + begin, sparse.Counts.begin() + end);
        for (std::size_t cell = 0; cell < into.Counts.size(); ++cell) {
            if (into.Types[cell] >= table.TypeCount)
                throw std::invalid_argument("the table's sparse columns name a type past its types");
            if (into.Counts[cell] > analysis::MaxIsolates - into.Total)
                throw std::invalid_argument("sample '" + into.Name + "': its counts add up past "
                                            + std::to_string(analysis::MaxIsolates));
            into.Total += into.Counts[cell];
        }
    }
    return table;
}

SparseTable SparseOf(const tables::CommunityTable& table)
{
    SparseTable sparse;
    sparse.Pointers.push_back(0);
    for (const tables::Sample& sample : table.Samples) {
        sparse.SampleNames.push_back(sample.Name);
        sparse.Types.insert(sparse.Types.end(), sample.Types.begin(), sample.Types.end());
        sparse.Counts.insert(sparse.Counts.end(), sample.Counts.begin(), sample.Counts.end());
        sparse.Pointers.push_back(static_cast<std::int64_t>(sparse.Counts.size()));
    }
    sparse.TypeNames = table.TypeNames;
    for (std::size_t type = sparse.TypeNames.size(); type < table.TypeCount; ++type)
        sparse.TypeNames.push_back(std::to_string(type + 1));
    return sparse;
}

} // namespace moskelt::bindings
