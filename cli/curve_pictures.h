// Pictures of what moskelt-curve computed (--plot, --plot-coverage), drawn by
// the same code as the window's Curve window, every sample of a table in
// them. A build without Qt Charts keeps the command line and refuses to draw.
#pragma once

#include "cli/curve_modes.h"
#include "cli/mode_run.h"
#include "cli/picture_options.h"

#include "analysis/curve_row.h"
#include "analysis/hill_curve.h"
#include "analysis/incidence.h"
#include "analysis/profile_rows.h"
#include "engine/calc_curve.h"
#include "engine/result_line.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace moskelt::cli {

// The pictures asked for; each is written in the format its extension names,
// replacing a file there only once every byte is written, in the look
// given. Nothing asked for: nothing is drawn or computed.
struct PicturePaths {
    std::optional<std::string> curve;
    std::optional<std::string> coverage;
    PictureLook look = {};

    bool any() const { return curve || coverage; }
};

// Whether this build can draw pictures; it needs Qt Charts and Qt SVG.
bool canDrawPictures();

// The window's calculation: its result lines beside the classical expectation
// for the list it read, and that list's sample coverage. Raises FileWriteError.
void writeResultPictures(const PicturePaths& paths, std::span<const engine::ResultLine> lines,
                         const engine::TypeTable& listAsRead);

// A mode's curve on a plain list: its rows with their band, a simulation
// beside the classical expectation, and the sample coverage.
void writeStatisticsPictures(const PicturePaths& paths, CurvePicture picture, analysis::DrawModel model,
                             std::span<const analysis::CurveRow> curve, std::span<const std::uint64_t> counts);

// The pictures of a table's samples: their curves overlaid, each named after
// its sample (or coloured by its group where it has one), and their sample
// coverage.
void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves);

// One assemblage of sampling units as its pictures draw it.
struct UnitsCurveRows {
    std::string group; // empty without --groups
    analysis::IncidenceData data;
    std::vector<analysis::CurveRow> rows; // the mode's curve
    std::vector<analysis::HillRow> hill;  // the Hill numbers' modes
    std::vector<analysis::ProfileRow> profile;
};

// The pictures of an incidence mode, against units surveyed: one
// assemblage's curve in its band, a simulation beside the exact sample-based
// curve; with groups, their curves overlaid, each named after its group. The
// coverage is the exact curve's. The Hill numbers (picture: HillSizes or
// HillCoverages) and the profiles (Profile, --plot only) are drawn as
// writeHillPictures and writeProfilePictures draw a list's or a table's
// samples, with units for isolates and groups for samples.
void writeIncidencePictures(const PicturePaths& paths, CurvePicture picture,
                            std::span<const UnitsCurveRows> assemblages, bool grouped);

// The Hill numbers' pictures, of each sample or of the list (plainList: its
// curve is not named after a sample). --plot: one panel per order, the
// diversity against isolates or at the coverages asked for (picture).
// --plot-coverage, beside the curve against isolates: the sample coverage
// against isolates in its bootstrap band, then a panel per order of the
// diversity against sample coverage, continuous curves in their bands.
void writeHillPictures(const PicturePaths& paths, CurvePicture picture, std::span<const SampleCurveRows> curves,
                       bool plainList);

// The diversity profiles' picture (--plot only): diversity against the order
// q, observed and asymptotic, of each sample or of the list.
void writeProfilePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves, bool plainList);

} // namespace moskelt::cli
