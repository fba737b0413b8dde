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

// Runs refuse pictures before they start; without any asked for, there is nothing to do.
void writeResultPictures(const CurveOptions& options, std::span<const ResultLine>, const TypeTable&)
{
    if (options.asksForPictures())
        throw std::logic_error("this moskelt-curve draws no pictures");
}

void writeStatisticsPictures(const CurveOptions& options, const StatisticsOutput&)
{
    if (options.asksForPictures())
        throw std::logic_error("this moskelt-curve draws no pictures");
}

std::size_t samplesPerPicture()
{
    return 0;
}

void writeTablePictures(const CurveOptions& options, std::span<const SampleCurveRows>)
{
    if (options.asksForPictures())
        throw std::logic_error("this moskelt-curve draws no pictures");
}

} // namespace moskelt::cli
