// Fuzzes the calculation on arbitrary list text: it either refuses the list
// with a conversion or limit error, or writes well-formed result lines.
#include "engine/calc_curve.h"
#include "engine/parse_int_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace {

void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Keeps the lines as numbers, checking every repetition's lines as they are cleared.
class FuzzHost : public moskelt::engine::CurveHost {
public:
    std::vector<std::string_view> Input;
    std::optional<std::uint64_t> Revision;
    std::vector<moskelt::engine::ResultLine> Lines;
    std::size_t Repetitions = 0; // repetitions begun so far
    std::uint64_t MaxValue = 0;  // what one repetition can find: every line a type

    std::string_view InputLine(std::size_t index) override
    {
        return index < Input.size() ? Input[index] : std::string_view{};
    }
    std::optional<std::uint64_t> InputRevision() override { return Revision; }
    void ClearResults() override
    {
        CheckLines(Repetitions * MaxValue);
        Lines.clear();
    }
    void AppendResults(std::span<const moskelt::engine::ResultLine> lines) override
    {
        Lines.insert(Lines.end(), lines.begin(), lines.end());
    }
    void ProcessPendingEvents() override { ++Repetitions; }

    // Numbered 1..d, starting at a value of at least 1, never falling, at most limit.
    void CheckLines(std::uint64_t limit) const
    {
        std::int64_t previous = 0;
        for (std::size_t i = 0; i < Lines.size(); ++i) {
            if (Lines[i].Draw != i + 1)
                Fail("result lines are not numbered 1..d");
            if (Lines[i].Value < (i == 0 ? 1 : previous))
                Fail("result values fall or start below 1");
            if (static_cast<std::uint64_t>(Lines[i].Value) > limit)
                Fail("a result value exceeds the types that could be found");
            previous = Lines[i].Value;
        }
    }
};

} // namespace

// The first byte picks 1 to 3 repetitions and whether the host tells a
// revision, the second the seed; the rest is the list, split at line feeds.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const int repetitions = data[0] % 3 + 1;
    const char repetitionsText[2] = {static_cast<char>('0' + repetitions), '\0'};
    const std::string seedText = std::to_string(data[1]);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);

    FuzzHost host;
    if (data[0] & 0x80u)
        host.Revision = 1;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        host.Input.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    host.MaxValue = host.Input.size();

    // Tables and generator live across runs, as they do in the program, so a
    // run also meets what an earlier, perhaps failed, one left behind.
    static moskelt::engine::SeededGenerator generator;
    static moskelt::engine::CurveTables tables;
    try {
        moskelt::engine::CalcCurve(host, repetitionsText, seedText, generator, tables);
        const std::size_t types = tables.TypesAsRead.size() - 1;
        if (host.Repetitions != static_cast<std::size_t>(repetitions))
            Fail("pending events not processed once per repetition");
        // Exact counts and rounded means alike never pass the number of types.
        host.CheckLines(types);
    } catch (const moskelt::engine::ConversionError&) {
    } catch (const moskelt::engine::ListLimitError& error) {
        if (!std::string_view(error.what()).starts_with("Line "))
            Fail("a limit error that names no line");
    }
    if (tables.InUse)
        Fail("tables left in use");
    return 0;
}
