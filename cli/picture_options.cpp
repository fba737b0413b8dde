// Declaring and reading the options of the pictures' look.
#include "cli/picture_options.h"

#include "cli/table_options.h"

#include <charconv>
#include <cmath>

namespace moskelt::cli {

namespace {

const OptionSpec Options[] = {
    {"", "plot-size", "WIDTHxHEIGHT",
     "The pictures' printed size in millimetres, such as 180x60 (default: 180 mm wide, as tall as near square panels "
     "and the legend need); each side from 30 to 1000."},
    {"", "plot-log-size", "", "Draw the size axes (isolates, reads, units) in powers of ten, for sequencing depths."},
    {"", "unit", "isolates|reads",
     "What the pictures' size axes say was counted (default isolates); the table is the same either way."},
    {"", "colour-by-group", "FILE",
     "Draw each sample's curve in the colour of its group, from a file of sample,group lines (as --groups reads); "
     "the legend names the groups. The table is the same as without it."},
};

std::optional<double> millimetres(std::string_view text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)
        || value < SmallestFigureMillimetres || value > LargestFigureMillimetres)
        return std::nullopt;
    return value;
}

std::optional<std::string> readSize(const std::string& value, PictureLook& look)
{
    const std::size_t cross = value.find_first_of("xX");
    const std::optional<double> width =
        cross == std::string::npos ? std::nullopt : millimetres(std::string_view(value).substr(0, cross));
    const std::optional<double> height =
        cross == std::string::npos ? std::nullopt : millimetres(std::string_view(value).substr(cross + 1));
    if (!width || !height)
        return "--plot-size takes WIDTHxHEIGHT in millimetres, each from "
               + std::to_string(static_cast<int>(SmallestFigureMillimetres)) + " to "
               + std::to_string(static_cast<int>(LargestFigureMillimetres)) + ", such as 180x60, not '" + value + "'";
    look.widthMillimetres = *width;
    look.heightMillimetres = *height;
    return std::nullopt;
}

} // namespace

std::span<const OptionSpec> pictureOptionSpecs()
{
    return Options;
}

std::optional<std::string> readPictureOptions(const ParsedArguments& given, bool drawing, bool table,
                                              PictureOptions& options)
{
    for (const OptionSpec& option : Options)
        if (given.isSet(option.longName) && !drawing)
            return "--" + std::string(option.longName) + " goes with --plot or --plot-coverage";
    if (given.isSet("plot-size"))
        if (std::optional<std::string> error = readSize(given.value("plot-size"), options.look))
            return error;
    options.look.logarithmicSize = given.isSet("plot-log-size");
    if (given.isSet("unit")) {
        const std::string unit = given.value("unit");
        if (unit != "isolates" && unit != "reads")
            return "--unit takes isolates or reads, not '" + unit + "'";
        options.look.reads = unit == "reads";
    }
    if (given.isSet("colour-by-group")) {
        const std::string path = given.value("colour-by-group");
        if (path.empty())
            return std::string("the file name given to --colour-by-group is empty");
        if (!table)
            return "--colour-by-group goes with a table " + goesWithATable();
        options.colourGroupsPath = path;
    }
    return std::nullopt;
}

} // namespace moskelt::cli
