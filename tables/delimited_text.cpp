// Delimited rows written from the sparse counts: the runs of 0 between two
// counts are copied from a row of zeros, the counts formatted with to_chars.
#include "tables/delimited_text.h"

#include "tables/thread_shares.h"
#include "tables/type_rows.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace moskelt::tables {
namespace {

std::size_t Digits(std::uint64_t count) noexcept
{
    std::size_t digits = 1;
    for (; count >= 10; count /= 10)
        ++digits;
    return digits;
}

// The rows each thread writes: the text is cut where the bytes before reach
// an even share, since rows differ in length.
constexpr std::size_t MinBytesPerThread = std::size_t{1} << 20;

} // namespace

std::string DelimitedCell(std::string_view cell, char delimiter)
{
    const bool plain = delimiter == '\t'
                           ? cell.find_first_of("\t\r\n") == std::string_view::npos && !cell.starts_with('"')
                           : cell.find_first_of(std::string{delimiter} + "\"\r\n") == std::string_view::npos;
    if (plain)
        return std::string(cell);
    std::string quoted = "\"";
    for (const char c : cell) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

DelimitedRows::DelimitedRows(const CommunityTable& table, char delimiter, SamplesIn orientation)
    : table_(table), delimiter_(delimiter), orientation_(orientation)
{
    std::size_t columns = 0;
    if (orientation == SamplesIn::Columns) {
        TypeRows rows = ByType(table);
        start_ = std::move(rows.Start);
        columns_ = std::move(rows.Samples);
        counts_ = std::move(rows.Counts);
        for (std::size_t t = 0; t < table.TypeCount; ++t)
            names_.push_back(DelimitedCell(TypeName(table, t), delimiter));
        columns = table.Samples.size();
    } else {
        for (const Sample& sample : table.Samples)
            names_.push_back(DelimitedCell(sample.Name, delimiter));
        columns = table.TypeCount;
    }
    zeros_.reserve(2 * columns);
    for (std::size_t c = 0; c < columns; ++c)
        (zeros_ += delimiter) += '0';
}

std::string DelimitedRows::Header() const
{
    std::string line = orientation_ == SamplesIn::Columns ? "#OTU ID" : "\"\"";
    if (orientation_ == SamplesIn::Columns) {
        for (const Sample& sample : table_.Samples)
            (line += delimiter_) += DelimitedCell(sample.Name, delimiter_);
    } else {
        for (std::size_t t = 0; t < table_.TypeCount; ++t)
            (line += delimiter_) += DelimitedCell(TypeName(table_, t), delimiter_);
    }
    line += '\n';
    return line;
}

std::size_t DelimitedRows::Bytes(std::size_t r) const
{
    std::size_t bytes = names_[r].size() + zeros_.size() + 1;
    const auto widen = [&bytes](std::uint64_t count) { bytes += Digits(count) - 1; };
    if (orientation_ == SamplesIn::Columns)
        std::for_each(counts_.begin() + static_cast<std::ptrdiff_t>(start_[r]),
                      counts_.begin() + static_cast<std::ptrdiff_t>(start_[r + 1]), widen);
    else
        std::for_each(table_.Samples[r].Counts.begin(), table_.Samples[r].Counts.end(), widen);
    return bytes;
}

char* DelimitedRows::Put(std::size_t r, char* at) const
{
    std::memcpy(at, names_[r].data(), names_[r].size());
    at += names_[r].size();
    std::size_t next = 0; // the next column to write
    const auto put = [&](std::size_t column, std::uint64_t count) {
        std::memcpy(at, zeros_.data(), 2 * (column - next));
        at += 2 * (column - next);
        *at++ = delimiter_;
        at = std::to_chars(at, at + 20, count).ptr;
        next = column + 1;
    };
    if (orientation_ == SamplesIn::Columns) {
        for (std::uint64_t k = start_[r]; k < start_[r + 1]; ++k)
            put(columns_[k], counts_[k]);
    } else {
        const Sample& sample = table_.Samples[r];
        for (const std::size_t i : InTypeOrder(sample))
            put(sample.Types[i], sample.Counts[i]);
    }
    const std::size_t rest = zeros_.size() - 2 * next;
    std::memcpy(at, zeros_.data(), rest);
    at += rest;
    *at++ = '\n';
    return at;
}

PageBuffer DelimitedTableText(const CommunityTable& table, char delimiter, SamplesIn orientation)
{
    const DelimitedRows rows(table, delimiter, orientation);
    const std::string header = rows.Header();
    std::vector<std::size_t> offsets(rows.Count() + 1, header.size());
    for (std::size_t r = 0; r < rows.Count(); ++r)
        offsets[r + 1] = offsets[r] + rows.Bytes(r);
    const std::size_t size = offsets.back();
    PageBuffer text(size);
    std::memcpy(text.Data(), header.data(), header.size());

    const std::size_t threads = std::clamp<std::size_t>(size / MinBytesPerThread, 1, CoreCount());
    const auto write = [&](std::size_t share) {
        // The rows whose start falls in this thread's share of the bytes.
        const auto first = std::lower_bound(offsets.begin(), offsets.end() - 1, size * share / threads);
        const auto last = std::lower_bound(offsets.begin(), offsets.end() - 1, size * (share + 1) / threads);
        for (auto r = first; r != last; ++r)
            rows.Put(static_cast<std::size_t>(r - offsets.begin()), text.Data() + *r);
    };
    RunShares(threads, write);
    return text;
}

} // namespace moskelt::tables
