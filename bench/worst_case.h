// The worst list within the old limits (1000 types of 1 isolate, 65535
// repetitions), fixed-list hosts, and the bare loop the benchmarks compare with.
#pragma once

#include "engine/calc_curve.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

inline constexpr int WorstTypes = 1000;
inline constexpr int WorstRepetitions = 65535;

inline std::vector<std::string> SingleIsolates(int types)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= types; ++i)
        lines.push_back(std::to_string(i) + ",1");
    return lines;
}

// A host over a list that never changes and a window system with nothing to do.
class FixedListHost : public moskelt::CurveHost {
public:
    explicit FixedListHost(const std::vector<std::string>& input) : input_(input) {}

    std::string_view InputLine(std::size_t index) override
    {
        return index < input_.size() ? std::string_view(input_[index]) : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return 1; }
    void ClearResults() override {}
    void AppendResults(std::span<const moskelt::ResultLine>) override {}
    void ProcessPendingEvents() override {}

private:
    const std::vector<std::string>& input_;
};

// The calculation's generator steps and table updates for types of 1 isolate
// each, with the list read once and no line written: the physical limit of
// the work. Returns the sum of the means, so nothing can be left out.
inline std::int64_t BareDrawLoop(std::uint32_t types, std::uint32_t repetitions)
{
    moskelt::SeededGenerator generator;
    moskelt::TypeTable asRead(types + 1);
    for (std::uint32_t i = 0; i < types; ++i)
        asRead[i].Remaining = 1;
    moskelt::TypeTable table;
    moskelt::SumTable sums(types + 1, 0);
    std::uint32_t draws = 0;
    for (std::uint32_t r = 0; r < repetitions; ++r) {
        table = asRead;
        moskelt::TypeEntry* const entryAt = table.data();
        std::int64_t* const sumAt = sums.data();
        draws = 0;
        std::int64_t found = 0;
        do {
            moskelt::TypeEntry& entry = entryAt[generator.NextBelow(types + 1)];
            if (entry.Remaining == 0)
                continue;
            --entry.Remaining;
            ++draws;
            if (entry.Seen == 0) {
                entry.Seen = 1;
                ++found;
            }
            sumAt[draws] += found;
        } while (draws < types);
    }
    std::int64_t check = 0;
    for (std::uint32_t k = 1; k <= draws; ++k)
        check += (sums[k] + repetitions / 2) / repetitions;
    return check;
}

} // namespace bench
