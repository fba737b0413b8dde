// The lists the draw benchmarks measure on (1000 types of 1 isolate, the
// worst within the old limits, and a geometric list of 100 types), hosts over
// a fixed list, and the naive draw loop the benchmarks compare with.
#pragma once

#include "engine/calc_curve.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline constexpr int WorstTypes = 1000;
inline constexpr int WorstRepetitions = 65535;

// A list of types with the repetitions it is measured with.
struct DrawList {
    std::string Name;        // a benchmark name's first part
    std::string Description; // for the printed figures
    std::vector<std::uint16_t> Frequencies;
    std::uint32_t Repetitions = 0;
};

// Every draw after the first few is void on most steps: 7.5 steps per isolate.
inline DrawList SinglesList()
{
    return {"Singles", "1000 types of 1 isolate, 65535 repetitions",
            std::vector<std::uint16_t>(static_cast<std::size_t>(WorstTypes), 1),
            static_cast<std::uint32_t>(WorstRepetitions)};
}

// 100 types with frequencies proportional to 0.95^i, 65535 isolates in all
// (the rounding's remainder goes to the first): 5.1 steps per isolate.
inline DrawList GeometricList()
{
    constexpr int types = 100;
    constexpr int isolates = 65535;
    double weights = 0;
    for (int i = 0; i < types; ++i)
        weights += std::pow(0.95, i);
    DrawList list{"Geometric", "geometric list of 100 types (0.95^i), 65535 isolates, 1000 repetitions", {}, 1000};
    int sum = 0;
    for (int i = 0; i < types; ++i) {
        list.Frequencies.push_back(static_cast<std::uint16_t>(std::floor(isolates * std::pow(0.95, i) / weights)));
        sum += list.Frequencies.back();
    }
    list.Frequencies.front() = static_cast<std::uint16_t>(list.Frequencies.front() + isolates - sum);
    return list;
}

inline std::vector<DrawList> DrawLists()
{
    return {SinglesList(), GeometricList()};
}

// The list as the input box would hold it: "1,12", "2,15", ...
inline std::vector<std::string> ListLines(const std::vector<std::uint16_t>& frequencies)
{
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        lines.push_back(std::to_string(i + 1) + "," + std::to_string(frequencies[i]));
    return lines;
}

inline std::vector<std::string> SingleIsolates(int types)
{
    return ListLines(std::vector<std::uint16_t>(static_cast<std::size_t>(types), 1));
}

// A host over a list that never changes and a window system with nothing to do.
class FixedListHost : public moskelt::engine::CurveHost {
public:
    explicit FixedListHost(const std::vector<std::string>& input) : input_(input) {}

    std::string_view InputLine(std::size_t index) override
    {
        return index < input_.size() ? std::string_view(input_[index]) : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return 1; }
    void ClearResults() override {}
    void AppendResults(std::span<const moskelt::engine::ResultLine>) override {}
    void ProcessPendingEvents() override {}

private:
    const std::vector<std::string>& input_;
};

// The naive loop: the calculation's generator steps and table updates, one
// step after another, with the list read once and no line written. Returns
// the sum of the means, so nothing can be left out.
inline std::int64_t NaiveDrawLoop(const std::vector<std::uint16_t>& frequencies, std::uint32_t repetitions)
{
    moskelt::engine::SeededGenerator generator;
    const auto range = static_cast<std::uint32_t>(frequencies.size() + 1);
    moskelt::engine::TypeTable asRead(range);
    std::uint32_t total = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        asRead[i].Remaining = frequencies[i];
        total += frequencies[i];
    }
    moskelt::engine::TypeTable table;
    moskelt::engine::SumTable sums(total + 1, 0);
    std::uint32_t draws = 0;
    for (std::uint32_t r = 0; r < repetitions; ++r) {
        table = asRead;
        moskelt::engine::TypeEntry* const entryAt = table.data();
        std::int64_t* const sumAt = sums.data();
        draws = 0;
        std::int64_t found = 0;
        do {
            moskelt::engine::TypeEntry& entry = entryAt[generator.NextBelow(range)];
            if (entry.Remaining == 0)
                continue;
            --entry.Remaining;
            ++draws;
            if (entry.Seen == 0) {
                entry.Seen = 1;
                ++found;
            }
            sumAt[draws] += found;
        } while (draws < total);
    }
    std::int64_t check = 0;
    for (std::uint32_t k = 1; k <= draws; ++k)
        check += (sums[k] + repetitions / 2) / repetitions;
    return check;
}

} // namespace bench
