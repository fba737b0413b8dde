// Writing the incidence tables.
#include "cli/incidence_csv.h"

#include "cli/csv.h"

namespace moskelt::cli {

namespace {

void AppendPrefix(std::string& out, std::span<const std::string_view> fields)
{
    for (const std::string_view field : fields) {
        AppendCsvField(out, field);
        out += ',';
    }
}

} // namespace

std::string IncidenceCurveCsvHeader(std::span<const std::string_view> prefixColumns)
{
    std::string header;
    AppendPrefix(header, prefixColumns);
    header += "t,method,types,se,lower,upper,sd,min,max,coverage\n";
    return header;
}

void AppendIncidenceEstimatorCsvRow(std::string& out, const analysis::IncidenceEstimatorRow& row,
                                    std::span<const std::string_view> prefixFields)
{
    AppendPrefix(out, prefixFields);
    out += analysis::IncidenceEstimatorName(row.Name);
    for (const std::optional<double>& value : {row.Value, row.Se, row.Lower, row.Upper}) {
        out += ',';
        if (value)
            AppendCsvNumber(out, *value);
    }
    out += '\n';
}

} // namespace moskelt::cli
