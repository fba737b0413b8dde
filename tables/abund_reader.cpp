// The .rabund and .sabund reader: every line is checked and summed both ways
// so that the form can be told, but only the chosen label's counts are kept.
#include "tables/abund_reader.h"

#include "tables/cell_count.h"
#include "tables/table_line_reader.h"
#include "tables/mothur_labels.h"
#include "tables/table_faults.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace moskelt::tables {
namespace {

std::string_view NextTabCell(std::string_view& line) noexcept
{
    const std::size_t tab = line.find('\t');
    const std::string_view cell = line.substr(0, tab);
    line.remove_prefix(tab == std::string_view::npos ? line.size() : tab + 1);
    return cell;
}

// The isolates a line holds read each way; nothing when the sum passes 2^64 - 1.
struct LineTotals {
    std::optional<std::uint64_t> AsRabund = 0;
    std::optional<std::uint64_t> AsSabund = 0;
    bool HasZero = false;
};

void AddTo(std::optional<std::uint64_t>& total, std::uint64_t value, std::uint64_t times) noexcept
{
    if (!total)
        return;
    if (times != 0 && value > (UINT64_MAX - *total) / times)
        total.reset();
    else
        *total += value * times;
}

} // namespace

bool IsAbundLine(std::string_view line, bool complete) noexcept
{
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    if (line.empty() || line.find('\t') == std::string_view::npos || NextTabCell(line).empty())
        return false;
    const CountReading declared = ReadCellCount(NextTabCell(line));
    if (declared.Fault != CountFault::None || declared.Value == 0)
        return false;
    std::uint64_t cells = 0;
    while (!line.empty()) {
        const std::string_view cell = NextTabCell(line);
        // The last cell of a cut line may be cut too.
        if (!complete && line.empty())
            return cells < declared.Value;
        if (ReadCellCount(cell).Fault != CountFault::None)
            return false;
        ++cells;
    }
    return cells == declared.Value;
}

AbundForm AbundFormOfName(std::string_view path) noexcept
{
    if (path.ends_with(".rabund"))
        return AbundForm::Rabund;
    if (path.ends_with(".sabund"))
        return AbundForm::Sabund;
    return AbundForm::Unknown;
}

CommunityTable ReadAbundFile(std::istream& in, const std::string& file, const std::string& label, AbundForm form)
{
    TableLineReader lines(in, file);
    LabelChoice choice(label);
    std::vector<std::uint64_t> chosen; // the chosen line's numbers after the label's count
    std::size_t chosenLine = 0;
    std::optional<LineTotals> first;
    bool sameAsRabund = true;
    bool sameAsSabund = true;
    bool anyZero = false;
    std::size_t labels = 0;
    while (lines.Next()) {
        if (IsBlank(lines.Line()))
            continue;
        std::string_view rest = lines.Line();
        const std::string_view name = NextTabCell(rest);
        if (name.empty())
            FailAt(file, lines.Number(), 1, "the line has no label");
        const std::string_view declaredText = NextTabCell(rest);
        const CountReading declared = ReadCellCount(declaredText);
        if (declared.Fault != CountFault::None)
            FailAt(file, lines.Number(), 2, CountFaultText(declaredText, declared.Fault));
        const bool taken = choice.Takes(name);
        if (taken && chosenLine != 0)
            FailAt(file, lines.Number(), 1,
                   "label " + Quoted(name) + " is given twice (first in line " + std::to_string(chosenLine) + ")");
        if (!taken)
            choice.PassOver(name);
        if (taken)
            chosenLine = lines.Number();

        LineTotals totals;
        std::uint64_t cells = 0;
        for (std::size_t column = 3; !rest.empty(); ++column) {
            const std::string_view cell = NextTabCell(rest);
            const CountReading count = ReadCellCount(cell);
            if (count.Fault != CountFault::None)
                FailAt(file, lines.Number(), column, CountFaultText(cell, count.Fault));
            ++cells;
            totals.HasZero = totals.HasZero || count.Value == 0;
            AddTo(totals.AsRabund, count.Value, 1);
            AddTo(totals.AsSabund, count.Value, cells);
            if (taken)
                chosen.push_back(count.Value);
        }
        if (cells != declared.Value)
            FailAt(file, lines.Number(), 2,
                   "the line gives " + std::string(declaredText) + " as its length but holds " + std::to_string(cells)
                       + " counts");
        anyZero = anyZero || totals.HasZero;
        if (first) {
            sameAsRabund = sameAsRabund && totals.AsRabund == first->AsRabund;
            sameAsSabund = sameAsSabund && totals.AsSabund == first->AsSabund;
        } else {
            first = totals;
        }
        ++labels;
    }
    if (labels == 0)
        FailAt(file, lines.Number() + 1, 0, "the file is empty: it holds no label lines");
    if (!choice.Found())
        FailAt(file, lines.Number(), 0, choice.Missing());

    // The content decides where it can; the name only breaks a tie.
    if (anyZero || (labels > 1 && sameAsSabund && !sameAsRabund))
        form = AbundForm::Sabund;
    else if (labels > 1 && sameAsRabund && !sameAsSabund)
        form = AbundForm::Rabund;
    else if (form == AbundForm::Unknown)
        form = AbundForm::Rabund;

    // A .sabund line of a few numbers can stand for more OTUs than memory holds.
    constexpr std::uint64_t MostTypes = 100'000'000;
    std::uint64_t types = 0;
    for (std::size_t i = 0; i < chosen.size(); ++i)
        types += form == AbundForm::Rabund ? 1 : std::min(chosen[i], MostTypes + 1);
    if (types > MostTypes)
        FailAt(file, chosenLine, 0, "the line stands for more than " + std::to_string(MostTypes) + " OTUs");

    CommunityTable table;
    Sample& sample = table.Samples.emplace_back();
    sample.Name = choice.Chosen();
    if (form == AbundForm::Rabund) {
        for (const std::uint64_t count : chosen) {
            if (count != 0 && !AddCount(sample, table.TypeCount, count))
                FailAt(file, chosenLine, 0, "the isolates add up to more than 18446744073709551615");
            ++table.TypeCount;
        }
    } else {
        // Entry i says how many OTUs hold i isolates.
        for (std::size_t i = 0; i < chosen.size(); ++i) {
            for (std::uint64_t otu = 0; otu < chosen[i]; ++otu) {
                if (!AddCount(sample, table.TypeCount, i + 1))
                    FailAt(file, chosenLine, 0, "the isolates add up to more than 18446744073709551615");
                ++table.TypeCount;
            }
        }
    }
    if (std::string note = choice.Note("line"); !note.empty())
        table.Notes.push_back(std::move(note));
    FitToCounts(table, file);
    return table;
}

} // namespace moskelt::tables
