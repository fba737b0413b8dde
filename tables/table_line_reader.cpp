// Line by line reading of text tables.
#include "tables/table_line_reader.h"

#include "tables/table_faults.h"

namespace moskelt::tables {

TableLineReader::TableLineReader(std::istream& in, const std::string& file, std::size_t maxLineBytes)
    : in_(in), file_(file), maxLineBytes_(maxLineBytes)
{
}

bool TableLineReader::Next()
{
    if (maxLineBytes_ != std::numeric_limits<std::size_t>::max() ? !NextBounded() : !std::getline(in_, current_)) {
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

bool TableLineReader::NextBounded()
{
    current_.clear();
    std::streambuf& bytes = *in_.rdbuf();
    bool any = false;
    for (;;) {
        const std::streambuf::int_type c = bytes.sbumpc();
        if (c == std::streambuf::traits_type::eof())
            return any;
        any = true;
        if (c == '\n')
            return true;
        if (current_.size() == maxLineBytes_)
            FailAt(file_, lineNumber_ + 1, 0, "the line runs past " + SizeText(maxLineBytes_) + " without ending");
        current_.push_back(std::streambuf::traits_type::to_char_type(c));
    }
}

void RefuseLoneCarriageReturns(const std::string& line, const std::string& file, std::size_t number, const char* what)
{
    if (line.find('\r') != std::string::npos)
        FailAt(file, number, 0,
               std::string("the lines end in a carriage return alone (CR), as in old Mac files; save the ") + what
                   + " with LF or CR LF line ends");
}

bool IsBlank(const std::string& line) noexcept
{
    return line.find_first_not_of(' ') == std::string::npos;
}

} // namespace moskelt::tables
