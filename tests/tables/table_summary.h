// Test helpers: a table as one short text ("A: 5 2 12 | B: 3 1 7 | C:"), so a
// test states the whole expected table in one line, and a refusal's message.
#pragma once

#include "tables/community_table.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>

namespace moskelt::tables::test {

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
    }
    return text;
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
