// Fuzzes the block draw loop against the simple one: on every path this
// processor runs, each repetition must give the same lines, sums, table and
// generator state.
#include "engine/draw_loop.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Fail(moskelt::engine::DrawPath path, const char* what)
{
    std::fprintf(stderr, "%s path: %s differ from the simple loop's\n", moskelt::engine::DrawPathName(path).data(),
                 what);
    std::abort();
}

class LineHost : public moskelt::engine::CurveHost {
public:
    std::vector<moskelt::engine::ResultLine> Lines;

    std::string_view InputLine(std::size_t) override { return {}; }
    void ClearResults() override { Lines.clear(); }
    void AppendResults(std::span<const moskelt::engine::ResultLine> lines) override
    {
        Lines.insert(Lines.end(), lines.begin(), lines.end());
    }
    void ProcessPendingEvents() override {}
};

bool SameTables(const moskelt::engine::TypeTable& a, const moskelt::engine::TypeTable& b)
{
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].Seen != b[i].Seen || a[i].Remaining != b[i].Remaining || a[i].TypeNo != b[i].TypeNo)
            return false;
    return a.size() == b.size();
}

// About how many generator steps a repetition of the list takes: the
// smaller types run out first, and while k types are left a draw costs
// entries / k steps on average.
double ExpectedSteps(const moskelt::engine::TypeTable& types)
{
    std::vector<std::uint16_t> frequencies;
    for (const moskelt::engine::TypeEntry& entry : types)
        if (entry.Remaining != 0)
            frequencies.push_back(entry.Remaining);
    std::sort(frequencies.begin(), frequencies.end());
    double steps = 0;
    for (std::size_t i = 0; i < frequencies.size(); ++i)
        steps += static_cast<double>(frequencies[i]) / static_cast<double>(frequencies.size() - i);
    return steps * static_cast<double>(types.size());
}

// Lists that would take longer are skipped, so that a run stays quick.
constexpr double MaxSteps = 1 << 20;

} // namespace

// Four bytes of seed, one for 1 to 3 repetitions, then a type per byte: a
// byte below 0xF0 is that many isolates, 0xF0 + k is k * 4096 (a huge type).
// Types that would take the total past 65535 are left out.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    std::uint32_t seed = 0;
    std::memcpy(&seed, data, sizeof seed);
    const int repetitions = data[4] % 3 + 1;
    moskelt::engine::TypeTable asRead;
    std::uint32_t total = 0;
    for (std::size_t i = 5; i < size; ++i) {
        const std::uint32_t isolates = data[i] < 0xF0 ? data[i] : (data[i] - 0xF0u) * 4096u;
        if (total + isolates > 65535)
            continue;
        total += isolates;
        moskelt::engine::TypeEntry entry;
        entry.TypeNo = static_cast<std::uint16_t>(i);
        entry.Remaining = static_cast<std::uint16_t>(isolates);
        asRead.push_back(entry);
    }
    asRead.emplace_back(); // the empty entry
    if (ExpectedSteps(asRead) > MaxSteps)
        return 0;

    for (const moskelt::engine::DrawPath path : moskelt::engine::AllDrawPaths) {
        if (path == moskelt::engine::DrawPath::Simple || !moskelt::engine::DrawPathSupported(path))
            continue;
        moskelt::engine::DrawLoop loop(path);
        moskelt::engine::SeededGenerator simpleGenerator;
        moskelt::engine::SeededGenerator blockGenerator;
        simpleGenerator.Seed = blockGenerator.Seed = seed;
        moskelt::engine::SumTable simpleSums(total + 1, 0);
        moskelt::engine::SumTable blockSums(total + 1, 0);
        for (int r = 0; r < repetitions; ++r) {
            moskelt::engine::TypeTable simpleTypes = asRead;
            moskelt::engine::TypeTable blockTypes = asRead;
            LineHost simpleHost;
            LineHost blockHost;
            const std::uint32_t simpleDraws =
                moskelt::engine::SimpleDrawRepetition(simpleHost, simpleGenerator, simpleTypes, simpleSums, total);
            const std::uint32_t blockDraws =
                loop.DrawRepetition(blockHost, blockGenerator, blockTypes, blockSums, total);
            if (blockDraws != simpleDraws)
                Fail(path, "the draws");
            if (blockGenerator.Seed != simpleGenerator.Seed)
                Fail(path, "the generator states");
            if (blockHost.Lines != simpleHost.Lines)
                Fail(path, "the lines");
            if (blockSums != simpleSums)
                Fail(path, "the sums");
            if (!SameTables(blockTypes, simpleTypes))
                Fail(path, "the tables");
        }
    }
    return 0;
}
