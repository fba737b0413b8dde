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
};

// Runs the mode on the chosen samples of table (indexes into its samples) and
// returns the table text. Once the options are known to fit the table,
// notesFirst go to standard error, then the notes on samples as they arise.
// Raises std::runtime_error
// with a message naming the sample or the option, Interrupted after Ctrl-C.
SampleRunOutput runSamples(const SampleRunSettings& settings, const tables::CommunityTable& table,
                           const std::vector<std::size_t>& chosen, const std::vector<std::string>& notesFirst = {});

// Writes "moskelt-curve: " and the text to standard error.
void note(const std::string& text);

} // namespace moskelt::cli
