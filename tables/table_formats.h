// The table formats in one place: the file endings that name them, telling
// them apart by their content, and the words that name them in messages.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace moskelt::tables {

// The kinds of table the readers know.
enum class TableKind { Delimited, Shared, BiomJson, BiomHdf5, MothurAbund };

// The kind of table whose first bytes (unpacked) are start: the HDF5
// signature, then a JSON object, then a .shared header line, then a line of
// mothur's .rabund or .sabund; anything else is delimited text.
TableKind DetectTableKind(std::string_view start) noexcept;

// Enough of the start to see the signature, a JSON brace after blank lines,
// or the first three names of a .shared header.
inline constexpr std::size_t DetectionBytes = 4096;

// The first line of start that holds more than spaces, without its line end
// and without a UTF-8 byte-order mark.
std::string_view FirstLineOf(std::string_view start) noexcept;

// What a file that no reader takes is, as a sentence to follow its name, or
// nothing: a zip archive (a QIIME 2 artifact) or UTF-16 text.
std::optional<std::string> UnreadableKind(std::string_view start);

// Whether a file name asks for a table to be read by its ending: .csv, .tsv,
// .shared or .biom, in any case, also followed by .gz.
bool NamesATable(std::string_view path) noexcept;

// path without a last ".gz" (any case).
std::string_view WithoutGzipEnding(std::string_view path) noexcept;

// The endings NamesATable takes, for messages: ".csv, .tsv, .shared or .biom".
std::string TableEndings();

// The formats the writers know.
enum class TableFormat { Csv, Tsv, BiomJson, BiomHdf5 };

// The format a file name asks for: ".csv"; ".tsv" or ".txt"; ".json" (BIOM
// 1.0); ".biom", ".h5" or ".hdf5" (BIOM 2.1, what QIIME 2 and biom-format
// write today). Nothing for any other name.
std::optional<TableFormat> TableFormatOfName(std::string_view path) noexcept;

// The endings TableFormatOfName takes, for messages: ".csv, .tsv, .txt, .json
// (BIOM 1.0), .biom, .h5 or .hdf5 (BIOM 2.1)".
std::string WritableEndings();

} // namespace moskelt::tables
