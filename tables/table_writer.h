// Writes a community table in the formats the field reads: CSV and TSV (as
// R's read.csv and biom-format's TSV take them), BIOM 1.0 (JSON) and BIOM 2.1
// (HDF5, tables/biom_hdf5_writer.h).
#pragma once

#include "tables/community_table.h"
#include "tables/table_formats.h" // the format a file name asks for

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace moskelt::tables {

// Writes a delimited table (Csv or Tsv), every cell written, zeros included.
// With SamplesIn::Columns the types are rows and the corner reads "#OTU ID"
// (biom-format's TSV); with SamplesIn::Rows each sample is a row and the
// corner is empty (R's write.csv). A CSV cell holding a comma, a quote or a
// line end is quoted; a TSV cell only when it holds a tab or a line end or
// starts with a quote. The rows are streamed; delimited_text.h makes the
// same text whole, faster.
void WriteDelimitedTable(std::ostream& out, const CommunityTable& table, char delimiter, SamplesIn orientation);

// The time of writing in UTC ("2026-12-14T13:40:00"), for the files' dates.
std::string CreationDate();

// Writes BIOM 1.0 JSON, sparse, with integer counts; id names the table.
void WriteBiomJson(std::ostream& out, const CommunityTable& table, const std::string& id,
                   const std::string& generatedBy);

} // namespace moskelt::tables
