// Columns of observation metadata at the end of a table with the types in
// rows, as `biom convert --to-tsv --header-key taxonomy` and QIIME 2 write
// them (taxonomy, Taxon, Confidence): they describe the types and hold no
// counts, so the readers leave them out with a note.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::tables {

// How many of the last header cells (never the first two) are metadata: those
// named as metadata (any case), and before them those whose cell in the first
// type row is text rather than a number.
std::size_t MetadataColumns(const std::vector<std::string>& header, const std::vector<std::string_view>& firstRow);

// "column 'taxonomy' holds no counts and is left out", naming the last count
// of the header's cells.
std::string MetadataNote(const std::vector<std::string>& header, std::size_t count);

} // namespace moskelt::tables
