// What every table a reader accepts must satisfy, checked by the table fuzzers.
#pragma once

#include "tables/community_table.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_set>

namespace moskelt::tables::fuzz {

inline void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Named samples, each name once, only non-zero counts that add up to the
// total, never more counts than the table has types, each count's type one of
// the table's and given once; a name for every type or for none.
inline void CheckTable(const CommunityTable& table)
{
    if (table.Samples.empty())
        Fail("a table without samples was accepted");
    if (table.TypeCount == 0)
        Fail("a table without types was accepted");
    std::unordered_set<std::string> names;
    for (const Sample& sample : table.Samples) {
        if (sample.Name.empty())
            Fail("a sample without a name");
        if (!names.insert(sample.Name).second)
            Fail("a sample name given twice was accepted");
        if (sample.Counts.size() > table.TypeCount)
            Fail("a sample with more counts than the table has types");
        std::uint64_t total = 0;
        for (const std::uint64_t count : sample.Counts) {
            if (count == 0)
                Fail("a zero count was kept");
            if (count > UINT64_MAX - total)
                Fail("a sample's counts add up past 2^64 - 1");
            total += count;
        }
        if (total != sample.Total)
            Fail("a sample's total is not the sum of its counts");
        if (sample.Types.size() != sample.Counts.size())
            Fail("a count without its type's place");
        std::unordered_set<std::uint32_t> places;
        for (const std::uint32_t type : sample.Types) {
            if (type >= table.TypeCount)
                Fail("a type's place past the table's types");
            if (!places.insert(type).second)
                Fail("a type counted twice in one sample");
        }
    }
    if (!table.TypeNames.empty() && table.TypeNames.size() != table.TypeCount)
        Fail("type names that are not one per type");
}

// Runs read, which reads a table named file: a refusal must name the file,
// a table must satisfy every invariant.
template <typename Read>
void CheckReading(const std::string& file, Read read)
{
    try {
        CheckTable(read());
    } catch (const TableError& error) {
        if (!std::string(error.what()).starts_with(file + ": "))
            Fail("a refusal that does not name the file");
    }
}

} // namespace moskelt::tables::fuzz
