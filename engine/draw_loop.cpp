// The draws of one repetition, simple and in blocks.
#include "engine/draw_loop.h"

#include "engine/generator_jump.h"

#include <array>
#include <span>
#include <string>

namespace moskelt {

namespace {

// Hands the lines to the host in batches: one call per draw would cost more than the draw.
class LineBatch {
public:
    explicit LineBatch(CurveHost& host) : host_(host) {}

    void Add(std::uint32_t draw, std::int64_t value)
    {
        lines_[count_++] = ResultLine{draw, value};
        if (count_ == lines_.size())
            Flush();
    }

    void Flush()
    {
        if (count_ != 0)
            host_.AppendResults(std::span(lines_).first(count_));
        count_ = 0;
    }

private:
    CurveHost& host_;
    std::array<ResultLine, 512> lines_;
    std::size_t count_ = 0;
};

} // namespace

UnsupportedDrawPath::UnsupportedDrawPath(DrawPath path)
    : std::invalid_argument("This processor cannot run the " + std::string(DrawPathName(path)) + " draw path")
{
}

std::uint32_t SimpleDrawRepetition(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                                   std::uint32_t total)
{
    const auto range = static_cast<std::uint32_t>(types.size());
    TypeEntry* const entries = types.data();
    std::int64_t* const sumAt = sums.data();
    std::uint32_t draws = 0;
    std::int64_t found = 0;
    LineBatch batch(host);
    do {
        TypeEntry& entry = entries[generator.NextBelow(range)];
        if (entry.Remaining == 0)
            continue;
        --entry.Remaining;
        ++draws;
        if (entry.Seen == 0) {
            entry.Seen = 1;
            ++found;
        }
        sumAt[draws] += found;
        batch.Add(draws, sumAt[draws]);
    } while (draws < total);
    batch.Flush();
    return draws;
}

DrawLoop::DrawLoop(DrawPath path) : filter_(BlockFilterFor(path))
{
    if (!DrawPathSupported(path))
        throw UnsupportedDrawPath(path);
}

std::uint32_t DrawLoop::DrawRepetition(CurveHost& host, SeededGenerator& generator, TypeTable& types,
                                       SumTable& sums, std::uint32_t total)
{
    // Nothing to draw is a single void step; a table too large for the
    // packed entry numbers (never one CalcCurve reads) goes the simple way.
    if (filter_ == nullptr || total == 0 || types.size() > MaxBlockEntries)
        return SimpleDrawRepetition(host, generator, types, sums, total);
    return DrawInBlocks(host, generator, types, sums, total);
}

std::uint32_t DrawLoop::DrawInBlocks(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                                     std::uint32_t total)
{
    const auto range = static_cast<std::uint32_t>(types.size());
    live_.assign(range + LivePadding, 0);
    for (std::uint32_t i = 0; i < range; ++i)
        live_[i] = types[i].Remaining != 0 ? 1 : 0;
    kept_.resize(KeptRoom);

    TypeEntry* const entries = types.data();
    std::int64_t* const sumAt = sums.data();
    std::uint8_t* const live = live_.data();
    std::uint32_t draws = 0;
    std::int64_t found = 0;
    LineBatch batch(host);
    constexpr GeneratorJump blockJump = JumpAhead(BlockSteps);
    for (std::uint32_t start = generator.Seed;; start = blockJump.Apply(start)) {
        const std::size_t keptCount = filter_(start, range, live, kept_.data());
        for (std::size_t i = 0; i < keptCount; ++i) {
            const std::uint32_t step = kept_[i];
            const std::uint32_t index = step & 0xFFFFu;
            TypeEntry& entry = entries[index];
            // An earlier step of this block may have taken the last isolate.
            if (entry.Remaining == 0)
                continue;
            // The flag only tells the filters of later blocks.
            if (--entry.Remaining == 0)
                live[index] = 0;
            ++draws;
            // Without a branch: whether a type is new is as good as random.
            found += entry.Seen == 0 ? 1 : 0;
            entry.Seen = 1;
            sumAt[draws] += found;
            batch.Add(draws, sumAt[draws]);
            if (draws == total) {
                // The generator stops at the step that took the last isolate.
                generator.Seed = JumpAhead((step >> 16) + 1).Apply(start);
                batch.Flush();
                return draws;
            }
        }
    }
}

} // namespace moskelt
