// Running a mode on samples: the samples of a community table, or a plain
// list as a table of one sample, which gives the same rows for the same
// options. The draws are expanded once, over the largest sample of the whole
// table, so that every sample reports the same draws (as far as it reaches)
// however the table is split into runs, and ends with its own observed row.
#pragma once

#include "cli/curve_modes.h"

#include "analysis/curve_row.h"
#include "tables/community_table.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace moskelt::cli {

// One sample's curve rows, kept for its pictures.
struct SampleCurveRows {
    std::string name;
    std::vector<analysis::CurveRow> rows;
    std::vector<analysis::HillRow> hill; // the Hill numbers' modes
};

struct SampleRunOutput {
    std::string table;
    // Every note and warning of the run, one line each as it would stand alone
    // (without the program's name), for --notes.
    std::vector<std::string> notes;
    // The curve rows of the first chosen samples, as many as were asked to be
    // kept, in the table's order; none for a mode without a curve.
    std::vector<SampleCurveRows> curves;
};

struct SampleRunSettings {
    const CurveMode* mode = nullptr;
    ModeOptions options;
    std::uint32_t seed = 0;
    // A plain list: no "sample" column, the seed as given, and messages about "the list".
    bool plainList = false;
    unsigned threads = 1;
    std::size_t keptCurves = 0; // how many samples' curve rows to keep for pictures
    bool progress = false;      // a progress line of the samples, where standard error is a terminal
};

// Runs the mode on the chosen samples of table (indexes into its samples) and
// returns the table text. Once the options are known to fit the table,
// notesFirst go to standard error, then the notes on samples: a plain list's
// as they arise, a table's at the end, one line per kind of note with how
// many samples it concerns and the first few names.
// Raises std::runtime_error
// with a message naming the sample or the option, Interrupted after Ctrl-C.
SampleRunOutput runSamples(const SampleRunSettings& settings, const tables::CommunityTable& table,
                           const std::vector<std::size_t>& chosen, const std::vector<std::string>& notesFirst = {});

// Writes "moskelt-curve: " and the text to standard error.
void note(const std::string& text);

// Names shown in a line that concerns many samples; the rest are counted.
inline constexpr std::size_t NamesShownInANote = 5;

// "'A', 'B', 'C', 'D', 'E' and 3 more": the first names, quoted, and a count of the rest.
std::string firstNames(const std::vector<std::string>& names);

} // namespace moskelt::cli
