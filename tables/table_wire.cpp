// The helper's hand-over form: length-prefixed, checked against what arrived.
#include "tables/table_wire.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace moskelt::tables {
namespace {

constexpr std::string_view TableMark = "moskelt table 2\n";
constexpr std::string_view RefusalMark = "moskelt refusal 1\n";

void PutNumber(std::string& out, std::uint64_t value)
{
    char bytes[sizeof value];
    std::memcpy(bytes, &value, sizeof value);
    out.append(bytes, sizeof bytes);
}

void PutText(std::string& out, std::string_view text)
{
    PutNumber(out, text.size());
    out += text;
}

class WireReader {
public:
    WireReader(std::string_view bytes, const std::string& file) : rest_(bytes), file_(file) {}

    std::uint64_t Number()
    {
        std::uint64_t value = 0;
        if (rest_.size() < sizeof value)
            Broken();
        std::memcpy(&value, rest_.data(), sizeof value);
        rest_.remove_prefix(sizeof value);
        return value;
    }

    // A length that the bytes left can hold, each element taking at least size bytes.
    std::size_t Length(std::size_t size)
    {
        const std::uint64_t length = Number();
        if (length > rest_.size() / size)
            Broken();
        return static_cast<std::size_t>(length);
    }

    std::string Text()
    {
        const std::size_t length = Length(1);
        std::string text(rest_.substr(0, length));
        rest_.remove_prefix(length);
        return text;
    }

    bool AtEnd() const noexcept { return rest_.empty(); }

    [[noreturn]] void Broken() const
    {
        throw TableError(file_ + ": the BIOM 2.1 reader handed back something that is no table");
    }

private:
    std::string_view rest_;
    const std::string& file_;
};

} // namespace

std::string TableToWire(const CommunityTable& table)
{
    std::string out(TableMark);
    PutNumber(out, table.TypeCount);
    PutNumber(out, table.Samples.size());
    for (const Sample& sample : table.Samples) {
        PutText(out, sample.Name);
        PutNumber(out, sample.Counts.size());
        for (std::size_t i = 0; i < sample.Counts.size(); ++i) {
            PutNumber(out, sample.Counts[i]);
            PutNumber(out, sample.Types[i]);
        }
    }
    PutNumber(out, table.TypeNames.size());
    for (const std::string& name : table.TypeNames)
        PutText(out, name);
    PutNumber(out, table.Notes.size());
    for (const std::string& note : table.Notes)
        PutText(out, note);
    return out;
}

std::string RefusalToWire(std::string_view message)
{
    std::string out(RefusalMark);
    PutText(out, message);
    return out;
}

CommunityTable TableFromWire(std::string_view bytes, const std::string& file)
{
    const bool refusal = bytes.starts_with(RefusalMark);
    WireReader in(bytes.substr(std::min(bytes.size(), refusal ? RefusalMark.size() : TableMark.size())), file);
    if (refusal) {
        std::string message = in.Text();
        if (!in.AtEnd())
            in.Broken();
        throw TableError(message);
    }
    if (!bytes.starts_with(TableMark))
        in.Broken();
    CommunityTable table;
    table.TypeCount = static_cast<std::size_t>(in.Number());
    if (table.TypeCount > MaxTableTypes)
        in.Broken();
    // A sample takes at least its name's length and its count's length.
    table.Samples.resize(in.Length(16));
    for (Sample& sample : table.Samples) {
        sample.Name = in.Text();
        sample.Counts.resize(in.Length(16));
        if (sample.Counts.size() > table.TypeCount)
            in.Broken();
        sample.Types.resize(sample.Counts.size());
        for (std::size_t i = 0; i < sample.Counts.size(); ++i) {
            const std::uint64_t count = in.Number();
            const std::uint64_t type = in.Number();
            // Each count's type is one of the table's: writers index rows by it.
            if (count == 0 || count > UINT64_MAX - sample.Total || type >= table.TypeCount)
                in.Broken();
            sample.Counts[i] = count;
            sample.Types[i] = static_cast<std::uint32_t>(type);
            sample.Total += count;
        }
    }
    table.TypeNames.resize(in.Length(8));
    if (!table.TypeNames.empty() && table.TypeNames.size() != table.TypeCount)
        in.Broken();
    for (std::string& name : table.TypeNames)
        name = in.Text();
    table.Notes.resize(in.Length(8));
    for (std::string& note : table.Notes)
        note = in.Text();
    if (!in.AtEnd())
        in.Broken();
    return table;
}

} // namespace moskelt::tables
