// Fuzzes reading the list as a stream: the lines match a plain split of the
// whole text however the input arrives, no line is kept beyond its limit, and
// the calculation on the streamed list matches the one on the split text.
#include "cli/curve_run_host.h"
#include "cli/list_line_reader.h"
#include "engine/calc_curve.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The lines of the whole text, split the simple way: at LF, a CR before the
// LF taken off, a byte-order mark skipped, a line longer than kept cut.
std::vector<std::string_view> SplitWhole(std::string_view text)
{
    constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.size() > moskelt::cli::MaxLineBytes)
            line = line.substr(0, moskelt::cli::MaxLineBytes);
        else if (end != std::string_view::npos && line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The split text as the calculation's input list.
class SplitHost : public moskelt::engine::CurveHost {
public:
    explicit SplitHost(std::vector<std::string_view> lines) : lines_(std::move(lines)) {}
    std::string_view InputLine(std::size_t index) override
    {
        return index < lines_.size() ? lines_[index] : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return 0; }
    void ClearResults() override { Results.clear(); }
    void AppendResults(std::span<const moskelt::engine::ResultLine> lines) override
    {
        Results.insert(Results.end(), lines.begin(), lines.end());
    }
    void ProcessPendingEvents() override {}
    std::vector<moskelt::engine::ResultLine> Results;

private:
    std::vector<std::string_view> lines_;
};

// The input in pieces of chunk bytes, as a pipe delivers it.
moskelt::cli::ReadFunction Pieces(std::string_view text, std::size_t chunk)
{
    return [text, chunk](char* buffer, std::size_t size) mutable {
        const std::size_t count = std::min({chunk, size, text.size()});
        std::memcpy(buffer, text.data(), count);
        text.remove_prefix(count);
        return count;
    };
}

// The message the calculation ended with, or "" when it finished.
template <typename Run>
std::string Outcome(Run run)
{
    try {
        run();
    } catch (const std::exception& error) {
        return std::string("refused: ") + error.what();
    }
    return "";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // The first byte picks the size of the pieces, the second the reader's buffer.
    const std::size_t chunk = std::size_t{data[0]} + 1;
    const std::size_t bufferSize = std::size_t{data[1]} * 64 + 4;
    const std::string_view text(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::vector<std::string_view> expected = SplitWhole(text);

    moskelt::cli::ListLineReader reader(Pieces(text, chunk), bufferSize);
    std::size_t count = 0;
    while (const std::optional<std::string_view> line = reader.nextLine()) {
        if (line->size() > moskelt::cli::MaxLineBytes)
            Fail("a line was kept beyond its limit");
        if (count >= expected.size() || *line != expected[count])
            Fail("a line differs from the plain split");
        ++count;
    }
    if (count != expected.size())
        Fail("the reader gave fewer lines than the plain split");

    // The same calculation, on the streamed list and on the split one.
    moskelt::cli::ListLineReader list(Pieces(text, chunk), bufferSize);
    moskelt::cli::CurveRunHost streamed(list, {});
    SplitHost split(expected);
    moskelt::engine::SeededGenerator generators[2];
    moskelt::engine::CurveTables tables[2];
    const std::string streamedOutcome =
        Outcome([&] { moskelt::engine::CalcCurve(streamed, "2", "7", generators[0], tables[0]); });
    const std::string splitOutcome =
        Outcome([&] { moskelt::engine::CalcCurve(split, "2", "7", generators[1], tables[1]); });
    if (streamedOutcome != splitOutcome || (streamedOutcome.empty() && streamed.results() != split.Results))
        Fail("the streamed list gave another result than the split one");
    return 0;
}
