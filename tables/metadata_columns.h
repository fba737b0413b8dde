// Columns of observation metadata at the end of a table with the types in
// rows, as `biom convert --to-tsv --header-key taxonomy` and QIIME 2 write
// them (taxonomy, Taxon, Confidence): they describe the types and hold no
// counts, so the readers leave them out with a note. A column is left out only
// when its name says it is metadata or it holds text all the way down: a
// sample whose first cell is a typo must not be lost without a word.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace moskelt::tables {

// Whether a header cell names a metadata column (any case).
bool IsMetadataName(std::string_view name) noexcept;

// Whether a cell describes rather than counts: text that is no number, and not
// the mark of a missing value ("NA", "NaN") that R and pandas write in place
// of a count.
bool IsDescriptiveText(std::string_view cell) noexcept;

// How many of the last header cells (never the first two) may be metadata:
// those named as metadata, and before them those whose cell in the first type
// row is descriptive text. A column of the second kind is metadata only if
// its text goes all the way down (TextColumns checks the rows that follow).
std::size_t MetadataColumns(const std::vector<std::string>& header, const std::vector<std::string_view>& firstRow);

// The unnamed columns that MetadataColumns took for metadata on the strength
// of their first cell, checked on every later row: a cell that is not text
// there shows the column to be a sample, and its first cell is refused.
class TextColumns {
public:
    // The last count columns of header, taken from the row at line.
    TextColumns(const std::vector<std::string>& header, std::size_t count, const std::vector<std::string_view>& row,
                std::size_t line);

    // Refuses, naming file, the first text cell of a column whose cell in
    // this row is a number (or a missing value).
    void Check(const std::vector<std::string_view>& row, const std::string& file) const;

private:
    struct FirstCell {
        std::size_t Column; // counting from 1
        std::string Text;
        std::string Name;
    };
    std::vector<FirstCell> columns_;
    std::size_t line_;
};

// "column 'taxonomy' holds no counts and is left out", naming the last count
// of the header's cells.
std::string MetadataNote(const std::vector<std::string>& header, std::size_t count);

} // namespace moskelt::tables
