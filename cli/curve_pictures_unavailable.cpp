// moskelt-curve built without Qt Charts: the command line stays the same, and
// a picture asked for is refused before anything is read or written.
#include "cli/curve_pictures.h"

#include <stdexcept>

namespace moskelt::cli {

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    return std::make_unique<QCoreApplication>(argc, argv);
}

bool canDrawPictures()
{
    return false;
}

void writeResultPictures(const CurveOptions&, std::span<const ResultLine>, const TypeTable&)
{
    throw std::logic_error("this moskelt-curve draws no pictures");
}

void writeStatisticsPictures(const CurveOptions&, const StatisticsOutput&)
{
    throw std::logic_error("this moskelt-curve draws no pictures");
}

} // namespace moskelt::cli
