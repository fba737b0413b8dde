// The options that set how moskelt-curve's pictures look: their printed size,
// a logarithmic size axis, what the size counts, and the colouring of each
// sample's curve by its group.
#pragma once

#include "cli/command_line.h"

#include <optional>
#include <span>
#include <string>

namespace moskelt::cli {

// Sizes of a figure outside these are refused: smaller leaves no room for a
// panel's text, larger is no page.
inline constexpr double SmallestFigureMillimetres = 30;
inline constexpr double LargestFigureMillimetres = 1000;

// How the pictures are drawn; the defaults are the figure's own.
struct PictureLook {
    double widthMillimetres = 0;  // 0: 180 mm, a two-column page
    double heightMillimetres = 0; // 0: as tall as near square panels and the legend need
    bool logarithmicSize = false; // a size axis in powers of ten
    bool reads = false;           // the isolates counted are reads: axis titles say so
};

struct PictureOptions {
    PictureLook look;
    // --colour-by-group: each sample's curve in its group's colour.
    std::optional<std::string> colourGroupsPath;
};

// The options in the order of the help.
std::span<const OptionSpec> pictureOptionSpecs();

// Reads the values given; the message is a usage error. drawing: whether a
// picture is asked for; table: whether LIST is read as a community table.
std::optional<std::string> readPictureOptions(const ParsedArguments& given, bool drawing, bool table,
                                              PictureOptions& options);

} // namespace moskelt::cli
