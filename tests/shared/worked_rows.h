// The worked results that the engine, window and command-line tests all
// check: an input list, the repetitions and seed texts, and the result lines.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::test {

// The lines "1;v1", "2;v2", ... for the given values.
inline std::vector<std::string> NumberedLines(const std::vector<int>& values)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < values.size(); ++i)
        lines.push_back(std::to_string(i + 1) + ";" + std::to_string(values[i]));
    return lines;
}

struct WorkedRow {
    std::string Name; // letters and digits only, as test names need
    std::vector<std::string> Input;
    std::string Repetitions;
    std::string Seed;
    std::vector<int> Values; // the value of result line k at index k-1

    std::vector<std::string> ResultLines() const { return NumberedLines(Values); }

    // Test frameworks show the row by its name.
    friend void PrintTo(const WorkedRow& row, std::ostream* os) { *os << row.Name; }
};

// 55 values: a prefix, then the value 4 up to line 55.
inline std::vector<int> ThenFours(std::vector<int> prefix)
{
    prefix.resize(55, 4);
    return prefix;
}

inline std::vector<WorkedRow> WorkedRows()
{
    return {
        {"TwoSingles", {"1,1", "2,1"}, "1", "0", {1, 2}},
        {"ThreeTypesOnce", {"1,3", "2,2", "3,1"}, "1", "0", {1, 1, 1, 2, 3, 3}},
        {"ThreeTypesTwice", {"1,3", "2,2", "3,1"}, "2", "0", {1, 2, 2, 2, 3, 3}},
        {"FourTypesSeed9998", {"1,4", "2,3", "3,2", "4,1"}, "1", "9998", {1, 2, 3, 3, 3, 3, 3, 4, 4, 4}},
        {"SpacedLinesAndEmptyType", {"5,2", " 7, 3", "9,0"}, "4", "123", {1, 2, 2, 2, 2}},
        {"FiftyFiveIsolatesTenTimes", {"1,12", "2,15", "3,2", "4,26"}, "10", "0", ThenFours({1, 2, 2, 3, 3, 3, 3})},
        {"FiftyFiveIsolatesThreeTimes",
         {"1,12", "2,15", "3,2", "4,26"},
         "3",
         "4711",
         ThenFours({1, 1, 2, 2, 3, 3, 3, 3, 3})},
    };
}

inline WorkedRow WorkedRowNamed(std::string_view name)
{
    for (WorkedRow& row : WorkedRows())
        if (row.Name == name)
            return row;
    throw std::invalid_argument("no worked row " + std::string(name));
}

} // namespace moskelt::test
