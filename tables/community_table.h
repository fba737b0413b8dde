// A community table as the readers hand it over: per sample its name and its
// non-zero counts, so that memory follows the non-zero cells, not types x samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace moskelt::tables {

struct Sample {
    std::string Name;
    std::vector<std::uint64_t> Counts; // the non-zero counts, in the table's type order
    std::vector<std::uint32_t> Types;  // the type of each count: its place in the table's type order
    std::uint64_t Total = 0;           // the sum of Counts: the sample's isolates
};

// A table may list at most this many types, so that a type's place fits Sample::Types.
inline constexpr std::size_t MaxTableTypes = 0xFFFFFFFFu;

struct CommunityTable {
    std::vector<Sample> Samples; // in the table's order; samples without isolates included
    std::size_t TypeCount = 0;   // types the table lists, those no sample holds included
    // The types' names in the table's order, when the table gives them (a
    // file that names no types leaves this empty).
    std::vector<std::string> TypeNames;
    // What was read but left out, one sentence each, for the caller to print
    // after the file's name.
    std::vector<std::string> Notes;
};

// A table that cannot be read. The message names the file and, where the
// fault lies in the file, the line (or the HDF5 path) and the column.
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a delimited text table is laid out; the other kinds say it themselves.
enum class SamplesIn { Columns, Rows };

struct TableReadOptions {
    SamplesIn Orientation = SamplesIn::Columns;
    char Delimiter = 0; // ',', ';' or '\t'; 0: detected from the header line
    // mothur's files (.shared, .rabund, .sabund) hold one block of rows per
    // label (a clustering cut-off such as "unique" or "0.03"): the label to
    // read. Empty: the first. The other kinds of table have no labels.
    std::string Label;
    // Whether the caller chose Orientation; a delimited table read in the
    // default orientation that may be the other way round gets a note.
    bool OrientationChosen = false;
};

} // namespace moskelt::tables
