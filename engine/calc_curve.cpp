// The accumulation calculation.
#include "engine/calc_curve.h"

#include "engine/draw_loop.h"
#include "engine/parse_int_text.h"
#include "engine/utf8_text.h"

#include <string>

namespace moskelt::engine {

CalculationInProgress::CalculationInProgress() : std::logic_error("A calculation is already running") {}

namespace {

// Marks the tables as taken for the lifetime of one calculation.
class TablesInUse {
public:
    explicit TablesInUse(CurveTables& tables) : tables_(tables)
    {
        if (tables_.InUse)
            throw CalculationInProgress();
        tables_.InUse = true;
    }
    ~TablesInUse() { tables_.InUse = false; }
    TablesInUse(const TablesInUse&) = delete;
    TablesInUse& operator=(const TablesInUse&) = delete;

private:
    CurveTables& tables_;
};

std::string LinePrefix(std::size_t index)
{
    return "Line " + std::to_string(index + 1) + ": ";
}

// Reads the input list into types, followed by the empty entry, and returns
// the total of the frequencies. The entries of the lines before a bad one keep
// the values just read.
std::uint32_t ReadList(CurveHost& host, TypeTable& types)
{
    types.clear();
    std::uint32_t total = 0;
    for (std::size_t i = 0;; ++i) {
        const std::string_view line = FirstCharacters(host.InputLine(i), MaxLineCharacters);
        if (!ContinuesList(line))
            break;
        if (i == MaxTypes)
            throw ListLimitError(LinePrefix(i) + "a list holds at most " + std::to_string(MaxTypes) + " types");

        // Without a comma the type text is empty, which is not a number.
        const std::size_t comma = line.find(',');
        const std::string_view typeText = comma == std::string_view::npos ? std::string_view{} : line.substr(0, comma);
        TypeEntry entry;
        entry.TypeNo = static_cast<std::uint16_t>(ParseIntText(typeText));

        const std::string_view frequencyText = FirstCharacters(line.substr(comma + 1), MaxFrequencyCharacters);
        const std::int32_t frequency = ParseIntText(frequencyText);
        // Cutting to 16 bits would turn 70000 isolates into 4464 and -1 into 65535.
        if (frequency < 0 || static_cast<std::uint32_t>(frequency) > MaxCalcCurveIsolates)
            throw ListLimitError(LinePrefix(i) + "the frequency " + std::to_string(frequency) + " is outside 0 to "
                                 + std::to_string(MaxCalcCurveIsolates));
        total += static_cast<std::uint32_t>(frequency);
        if (total > MaxCalcCurveIsolates)
            throw ListLimitError(LinePrefix(i) + "the isolates add up to more than "
                                 + std::to_string(MaxCalcCurveIsolates));
        entry.Remaining = static_cast<std::uint16_t>(frequency);
        types.push_back(entry);
    }
    types.emplace_back(); // the empty entry after the last type
    return total;
}

} // namespace

std::uint16_t RepetitionsOf(std::string_view repetitionsText)
{
    return static_cast<std::uint16_t>(ParseIntText(repetitionsText));
}

void CalcCurve(CurveHost& host, std::string_view repetitionsText, std::string_view seedText, SeededGenerator& generator,
               CurveTables& tables, DrawPath path)
{
    DrawLoop drawLoop(path);
    const TablesInUse guard(tables);
    const std::uint16_t repetitions = RepetitionsOf(repetitionsText);
    generator.SetSeed(ParseIntText(seedText));
    tables.Sums.assign(tables.Sums.size(), 0);

    std::uint32_t draws = 0;
    std::uint32_t total = 0;
    std::optional<std::uint64_t> revisionRead;
    for (std::uint32_t repetition = 0; repetition < repetitions; ++repetition) {
        host.ClearResults();
        // The list is read every time, since the user may edit it between
        // repetitions; an unchanged list gives the same entries as last time.
        const std::optional<std::uint64_t> revision = host.InputRevision();
        if (!revision || revision != revisionRead) {
            total = ReadList(host, tables.Types);
            tables.TypesAsRead = tables.Types;
            revisionRead = revision;
        } else {
            tables.Types = tables.TypesAsRead;
        }
        if (tables.Sums.size() <= total)
            tables.Sums.resize(total + 1, 0);
        host.ProcessPendingEvents();
        draws = drawLoop.DrawRepetition(host, generator, tables.Types, tables.Sums, total);
    }
    if (repetitions <= 1)
        return;

    // Adding half the divisor rounds the non-negative mean, halves up.
    host.ClearResults();
    std::vector<ResultLine> means;
    means.reserve(draws);
    for (std::uint32_t k = 1; k <= draws; ++k) {
        tables.Sums[k] = (tables.Sums[k] + repetitions / 2) / repetitions;
        means.push_back(ResultLine{k, tables.Sums[k]});
    }
    host.AppendResults(means);
}

} // namespace moskelt::engine
