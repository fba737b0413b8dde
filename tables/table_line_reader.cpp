// Line by line reading of text tables.
#include "tables/table_line_reader.h"

#include "tables/table_faults.h"

namespace moskelt::tables {

TableLineReader::TableLineReader(std::istream& in, const std::string& file) : In(in), File(file) {}

bool TableLineReader::Next()
{
    if (!std::getline(In, Current)) {
        if (In.bad())
            FailAt(File, LineNumber + 1, 0, "the file cannot be read");
        return false;
    }
    ++LineNumber;
    if (LineNumber == 1 && Current.starts_with("\xEF\xBB\xBF"))
        Current.erase(0, 3);
    if (!Current.empty() && Current.back() == '\r')
        Current.pop_back();
    return true;
}

bool IsBlank(const std::string& line) noexcept
{
    return line.find_first_not_of(' ') == std::string::npos;
}

} // namespace moskelt::tables
