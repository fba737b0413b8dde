// The draws of one repetition, simple and in blocks.
#include "engine/draw_loop.h"

#include "engine/generator_jump.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>

namespace moskelt::engine {

namespace {

// Lines go to the host in batches of about this many: one call per draw
// would cost more than the draw.
constexpr std::size_t LineBatchSize = 512;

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
    std::array<ResultLine, LineBatchSize> lines_;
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

std::uint32_t DrawLoop::DrawRepetition(CurveHost& host, SeededGenerator& generator, TypeTable& types, SumTable& sums,
                                       std::uint32_t total)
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
    // Every entry starts out live, also the empty one and types of no
    // isolates: the first step on one of those finds it empty and clears its
    // bit, which costs less than looking at every entry at every repetition.
    live_.assign(LiveWords(range), 0);
    std::fill_n(live_.begin(), range / 32, ~0u);
    if (range % 32 != 0)
        live_[range / 32] = (1u << (range % 32)) - 1;
    kept_.resize(KeptRoom);
    // The lines of a block are written straight into the buffer and handed
    // over once enough have gathered.
    lines_.resize(LineBatchSize + BlockSteps);

    TypeEntry* const entries = types.data();
    std::int64_t* const sumAt = sums.data();
    std::uint32_t* const live = live_.data();
    ResultLine* const linesBegin = lines_.data();
    ResultLine* line = linesBegin;
    std::uint32_t draws = 0;
    std::int64_t found = 0;
    constexpr GeneratorJump blockJump = JumpAhead(BlockSteps);
    for (std::uint32_t start = generator.Seed;; start = blockJump.Apply(start)) {
        const std::size_t keptCount = filter_(start, range, live, kept_.data());
        for (std::size_t i = 0; i < keptCount; ++i) {
            const std::uint32_t step = kept_[i];
            const std::uint32_t index = step & 0xFFFFu;
            TypeEntry& entry = entries[index];
            // A kept entry may be empty all the same: it started out live, or
            // an earlier step of this block took its last isolate. Its bit
            // only tells the filters of later blocks.
            const std::uint32_t bit = 1u << (index % 32);
            if (entry.Remaining == 0) {
                live[index / 32] &= ~bit;
                continue;
            }
            if (--entry.Remaining == 0)
                live[index / 32] &= ~bit;
            ++draws;
            // Without a branch: whether a type is new is as good as random.
            found += entry.Seen == 0 ? 1 : 0;
            entry.Seen = 1;
            sumAt[draws] += found;
            *line++ = ResultLine{draws, sumAt[draws]};
            if (draws == total) {
                // The generator stops at the step that took the last isolate.
                generator.Seed = JumpAhead((step >> 16) + 1).Apply(start);
                host.AppendResults(std::span(linesBegin, line));
                return draws;
            }
        }
        if (line - linesBegin >= static_cast<std::ptrdiff_t>(LineBatchSize)) {
            host.AppendResults(std::span(linesBegin, line));
            line = linesBegin;
        }
    }
}

} // namespace moskelt::engine
