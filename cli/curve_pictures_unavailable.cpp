// moskelt-curve built without Qt Charts: the command line stays the same, and
// a picture asked for is refused before anything is read or written.
#include "cli/curve_pictures.h"

#include <stdexcept>

namespace moskelt::cli {

namespace {

// Runs refuse pictures before they start; without any asked for, there is nothing to do.
void refuse(const PicturePaths& paths)
{
    if (paths.any())
        throw std::logic_error("this moskelt-curve draws no pictures");
}

} // namespace

bool canDrawPictures()
{
    return false;
}

void writeResultPictures(const PicturePaths& paths, std::span<const engine::ResultLine>, const engine::TypeTable&)
{
    refuse(paths);
}

void writeStatisticsPictures(const PicturePaths& paths, CurvePicture, analysis::DrawModel,
                             std::span<const analysis::CurveRow>, std::span<const std::uint64_t>)
{
    refuse(paths);
}

void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows>)
{
    refuse(paths);
}

void writeIncidencePictures(const PicturePaths& paths, CurvePicture, std::span<const UnitsCurveRows>, bool)
{
    refuse(paths);
}

void writeHillPictures(const PicturePaths& paths, CurvePicture, std::span<const SampleCurveRows>, bool)
{
    refuse(paths);
}

void writeProfilePictures(const PicturePaths& paths, std::span<const SampleCurveRows>, bool)
{
    refuse(paths);
}

} // namespace moskelt::cli
