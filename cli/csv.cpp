// Writing the curve and estimator tables.
#include "cli/csv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace moskelt::cli {

namespace {

constexpr std::string_view CurveColumns = "m,method,types,se,lower,upper,sd,min,max,coverage";
constexpr std::string_view EstimatorColumns = "estimator,value,se,lower,upper";

std::string Header(std::span<const std::string_view> prefixColumns, std::string_view columns)
{
    std::string header;
    for (const std::string_view column : prefixColumns) {
        AppendCsvField(header, column);
        header += ',';
    }
    header += columns;
    header += '\n';
    return header;
}

void AppendPrefix(std::string& out, std::span<const std::string_view> prefixFields)
{
    for (const std::string_view field : prefixFields) {
        AppendCsvField(out, field);
        out += ',';
    }
}

void AppendOptional(std::string& out, const std::optional<double>& value)
{
    out += ',';
    if (value)
        AppendCsvNumber(out, *value);
}

} // namespace

void AppendCsvField(std::string& out, std::string_view field)
{
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvNumber(std::string& out, double value)
{
    if (!std::isfinite(value))
        return;
    std::array<char, 32> buffer;
    std::to_chars_result written;
    constexpr double WholeLimit = 9007199254740992.0; // 2^53
    if (value == std::trunc(value) && std::fabs(value) < WholeLimit)
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<long long>(value));
    else
        written = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 17);
    out.append(buffer.data(), written.ptr);
}

std::string CurveCsvHeader(std::span<const std::string_view> prefixColumns)
{
    return Header(prefixColumns, CurveColumns);
}

void AppendCurveCsvRow(std::string& out, const analysis::CurveRow& row, std::span<const std::string_view> prefixFields)
{
    AppendPrefix(out, prefixFields);
    std::array<char, 24> buffer;
    out.append(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), row.M).ptr);
    out += ',';
    out += analysis::CurveMethodName(row.Method);
    for (const std::optional<double>& value :
         {row.Types, row.Se, row.Lower, row.Upper, row.Sd, row.Min, row.Max, row.Coverage})
        AppendOptional(out, value);
    out += '\n';
}

std::string FormatCurveCsv(std::span<const analysis::CurveRow> rows)
{
    std::string text = CurveCsvHeader();
    for (const analysis::CurveRow& row : rows)
        AppendCurveCsvRow(text, row);
    return text;
}

std::string EstimatorCsvHeader(std::span<const std::string_view> prefixColumns)
{
    return Header(prefixColumns, EstimatorColumns);
}

void AppendEstimatorCsvRow(std::string& out, const analysis::EstimatorRow& row, std::span<const std::string_view> prefixFields)
{
    AppendPrefix(out, prefixFields);
    out += analysis::EstimatorName(row.Name);
    for (const std::optional<double>& value : {row.Value, row.Se, row.Lower, row.Upper})
        AppendOptional(out, value);
    out += '\n';
}

std::string FormatEstimatorCsv(std::span<const analysis::EstimatorRow> rows)
{
    std::string text = EstimatorCsvHeader();
    for (const analysis::EstimatorRow& row : rows)
        AppendEstimatorCsvRow(text, row);
    return text;
}

} // namespace moskelt::cli
