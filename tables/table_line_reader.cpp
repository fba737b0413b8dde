// Line by line reading of text tables.
#include "tables/table_line_reader.h"

#include "tables/table_faults.h"

namespace moskelt::tables {

TableLineReader::TableLineReader(std::istream& in, const std::string& file) : in_(in), file_(file) {}

bool TableLineReader::Next()
{
    if (!std::getline(in_, current_)) {
        if (in_.bad())
            FailAt(file_, lineNumber_ + 1, 0, "the file cannot be read");
        return false;
    }
    ++lineNumber_;
    if (lineNumber_ == 1 && current_.starts_with("\xEF\xBB\xBF"))
        current_.erase(0, 3);
    if (!current_.empty() && current_.back() == '\r')
        current_.pop_back();
    return true;
}

bool IsBlank(const std::string& line) noexcept
{
    return line.find_first_not_of(' ') == std::string::npos;
}

} // namespace moskelt::tables
