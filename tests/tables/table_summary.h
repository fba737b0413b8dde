// Test helpers: a sample from its counts and types; a table as one short text
// ("A: 5 2 12 | B: 3 1 7 | C:"), so a test states the whole expected table in
// one line; a refusal's message; a temporary file of the test's own.
#pragma once

#include "tables/community_table.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace moskelt::tables::test {

// A sample with these counts of these types (places in the table), its total summed.
inline Sample MakeSample(const std::string& name, std::vector<std::uint64_t> counts, std::vector<std::uint32_t> types)
{
    Sample sample;
    sample.Name = name;
    sample.Counts = std::move(counts);
    sample.Types = std::move(types);
    sample.Total = std::accumulate(sample.Counts.begin(), sample.Counts.end(), std::uint64_t{0});
    return sample;
}

inline std::string Summary(const CommunityTable& table)
{
    std::string text;
    for (const Sample& sample : table.Samples) {
        if (!text.empty())
            text += " | ";
        text += sample.Name + ":";
        for (const std::uint64_t count : sample.Counts) {
            text += ' ';
            text += std::to_string(count);
        }
        EXPECT_EQ(sample.Total, std::accumulate(sample.Counts.begin(), sample.Counts.end(), std::uint64_t{0}))
            << "total of " << sample.Name;
        // Every count has its type's place, within the table (BIOM 2.1 may list a sample's types in any order).
        EXPECT_EQ(sample.Types.size(), sample.Counts.size()) << "type places of " << sample.Name;
        for (const std::uint32_t type : sample.Types)
            EXPECT_LT(type, table.TypeCount) << "type place of " << sample.Name;
    }
    return text;
}

// A path in the test's temporary folder that no other test uses, so that
// tests may run side by side: the test's own name goes before name.
inline std::string TempPath(const std::string& name)
{
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string prefix = std::string(test->test_suite_name()) + "." + test->name();
    for (char& c : prefix)
        if (c == '/')
            c = '_';
    return testing::TempDir() + "/" + prefix + "-" + name;
}

// The message a read is refused with, or "<accepted>".
template <typename Read>
std::string Refusal(Read read)
{
    try {
        read();
    } catch (const TableError& error) {
        return error.what();
    }
    return "<accepted>";
}

} // namespace moskelt::tables::test
