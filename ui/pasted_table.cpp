// Turning pasted spreadsheet cells into a table file.
#include "ui/pasted_table.h"

#include <algorithm>
#include <vector>

namespace moskelt::ui {

namespace {

std::vector<std::string_view> linesOf(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    // Spreadsheets end the last row with a line end, and some add empty rows.
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos)
        lines.pop_back();
    return lines;
}

bool isCount(std::string_view cell)
{
    const std::size_t first = cell.find_first_not_of(' ');
    const std::size_t last = cell.find_last_not_of(' ');
    if (first == std::string_view::npos)
        return false;
    cell = cell.substr(first, last - first + 1);
    return std::all_of(cell.begin(), cell.end(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

std::string pastedTableText(std::string_view pasted)
{
    const std::vector<std::string_view> lines = linesOf(pasted);
    if (lines.empty())
        return {};
    const std::string_view first = lines.front();
    const std::size_t tabs = static_cast<std::size_t>(std::count(first.begin(), first.end(), '\t'));
    const bool counts = tabs == 0;
    // A type name and a count, with no header: the count is a number where a
    // header would name a sample.
    const bool namedCounts = tabs == 1 && isCount(first.substr(first.find('\t') + 1));
    if (!counts && !namedCounts)
        return std::string(pasted);

    const bool headed = counts && !isCount(first);
    std::string text = "type\t";
    text += headed ? first : PastedSampleName;
    text += '\n';
    std::size_t type = 0;
    for (std::size_t i = headed ? 1 : 0; i < lines.size(); ++i) {
        if (counts)
            text += "type" + std::to_string(++type) + '\t';
        text += lines[i];
        text += '\n';
    }
    return text;
}

} // namespace moskelt::ui
