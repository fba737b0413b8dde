// The accumulation calculation: draws every isolate of the list in a seeded
// random order, as many times as asked, and writes per draw how many
// different types were found so far (summed, then averaged over the repetitions).
#pragma once

#include "engine/draw_path.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace moskelt::engine {

// What CalcCurve needs from whoever runs it: an input list, a result list and
// a way to let the window system breathe.
class CurveHost {
public:
    virtual ~CurveHost() = default;

    // Line index of the input list, counting from 0; past the last line, the
    // empty text. The view must stay valid until the next call to the host.
    virtual std::string_view InputLine(std::size_t index) = 0;

    // A number that changes whenever the input list changes, or nothing when
    // the host cannot tell. While it stays the same, the list read at the
    // previous repetition is used again instead of reading every line anew.
    virtual std::optional<std::uint64_t> InputRevision() { return std::nullopt; }

    // Empties the result list. Every line appended before is gone for good, so
    // a host may keep appended lines as numbers and format only what survives.
    virtual void ClearResults() = 0;

    // Appends lines at the end of the result list, in order. The calculation
    // hands them over in batches; the lines of one repetition may arrive in
    // several calls, but never after the next ClearResults.
    virtual void AppendResults(std::span<const ResultLine> lines) = 0;

    // Lets the events waiting for the application be handled. Called exactly
    // once per repetition: after the result list was cleared and the input
    // list read, before the first draw.
    virtual void ProcessPendingEvents() = 0;
};

// One type of the current list.
struct TypeEntry {
    std::uint16_t Seen = 0;      // drawn at least once in the current repetition
    std::uint16_t TypeNo = 0;    // low 16 bits of the type number; kept, never read
    std::uint16_t Remaining = 0; // isolates not yet drawn in the current repetition
};

// Entry i holds list line i; after the last type one empty entry follows,
// because a draw picks among the types and that empty entry.
using TypeTable = std::vector<TypeEntry>;

// Element k: the different types found after k draws, summed over the
// repetitions so far; after averaging, the rounded mean. Element 0 is unused.
using SumTable = std::vector<std::int64_t>;

// The tables one calculation works on. They grow with the list and are kept
// between calculations; only one calculation may use them at a time.
struct CurveTables {
    TypeTable Types;
    SumTable Sums;
    TypeTable TypesAsRead; // the list as last read, to start a repetition from
    bool InUse = false;
};

// Counts are 16-bit: a list past these limits is refused while it is read.
inline constexpr std::uint32_t MaxTypes = 65535;
inline constexpr std::uint32_t MaxCalcCurveIsolates = 65535;
// An input line is read with at most this many characters.
inline constexpr std::size_t MaxLineCharacters = 4096;
// Only this many characters after the comma make up the frequency.
inline constexpr std::size_t MaxFrequencyCharacters = 5;

// Raised for a list whose counts do not fit; the message names the line.
class ListLimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raised when a calculation is started while another one is using the tables
// (its host lets events run between repetitions).
class CalculationInProgress : public std::logic_error {
public:
    CalculationInProgress();
};

// Whether an input line continues the list. The list ends at the first line
// that does not compare greater than " ": an empty line, a single space, or a
// line starting with a control character such as a tab.
constexpr bool ContinuesList(std::string_view line) noexcept
{
    if (line.empty())
        return false;
    const auto first = static_cast<unsigned char>(line.front());
    return first > ' ' || (first == ' ' && line.size() > 1);
}

// The number of repetitions a text asks for: the low 16 bits of its number
// (65537 gives 1, -1 gives 65535). Raises ConversionError.
std::uint16_t RepetitionsOf(std::string_view repetitionsText);

// Runs the whole calculation on the generator and tables of whoever runs it.
// Raises ConversionError for a text that is not a number (a bad repetitions
// text before anything has changed), ListLimitError for a list that does not
// fit, CalculationInProgress when re-entered. Every draw path gives the same
// result; UnsupportedDrawPath is raised, before anything has changed, for one
// this processor cannot run.
void CalcCurve(CurveHost& host, std::string_view repetitionsText, std::string_view seedText, SeededGenerator& generator,
               CurveTables& tables, DrawPath path = FastestDrawPath());

} // namespace moskelt::engine
