// Pictures of what moskelt-curve computed (--plot, --plot-coverage), drawn by
// the same code as the window's Curve window. A build without Qt Charts keeps
// the command line and refuses to draw.
#pragma once

#include "cli/curve_options.h"
#include "cli/statistics_run.h"
#include "cli/table_run.h"

#include "engine/calc_curve.h"
#include "engine/result_line.h"

#include <QCoreApplication>

#include <cstddef>
#include <memory>
#include <span>

namespace moskelt::cli {

// The application moskelt-curve runs in. When the command line asks for a
// picture, one that can draw charts, on the offscreen platform: a picture
// needs no display. Otherwise the plain core application, which starts faster.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

// Whether this build can draw pictures; it needs Qt Charts and Qt SVG.
bool canDrawPictures();

// Writes the pictures the options ask for (none: nothing is drawn or
// computed), each in the format its extension
// names, replacing a file there only once every byte is written: of the
// window's calculation, its result lines beside the classical expectation for
// the list it read, and that list's sample coverage. Raises TextFileWriteError.
void writeResultPictures(const CurveOptions& options, std::span<const ResultLine> lines, const TypeTable& listAsRead);

// The same for a statistics mode's curve: its rows with their band, a
// simulation beside the classical expectation, and the sample coverage.
void writeStatisticsPictures(const CurveOptions& options, const StatisticsOutput& output);

// How many samples of a table one picture shows (0: this build draws none).
std::size_t samplesPerPicture();

// The pictures of a table's samples: their curves overlaid, each named after
// its sample, and their sample coverage.
void writeTablePictures(const CurveOptions& options, std::span<const SampleCurveRows> curves);

} // namespace moskelt::cli
