// The pictures of moskelt-curve, drawn by the module loaded at the first call:
// a run that asks for none never loads Qt's drawing libraries.
#include "cli/curve_pictures.h"

#include "cli/curve_pictures_module.h"
#include "cli/module_loader.h"

namespace moskelt::cli {

namespace {

const PictureFunctions& functions()
{
    static const PictureFunctions* const loaded = [] {
        using Entry = const PictureFunctions* (*)();
        return reinterpret_cast<Entry>(
            loadModuleEntry(PictureModuleName, "moskelt_curve_picture_functions", "--plot and --plot-coverage"))();
    }();
    return *loaded;
}

} // namespace

bool canDrawPictures()
{
    return true;
}

void writeResultPictures(const PicturePaths& paths, std::span<const engine::ResultLine> lines,
                         const engine::TypeTable& listAsRead)
{
    if (paths.any())
        functions().writeResultPictures(paths, lines, listAsRead);
}

void writeStatisticsPictures(const PicturePaths& paths, CurvePicture picture, analysis::DrawModel model,
                             std::span<const analysis::CurveRow> curve, std::span<const std::uint64_t> counts)
{
    if (paths.any())
        functions().writeStatisticsPictures(paths, picture, model, curve, counts);
}

void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves)
{
    if (paths.any())
        functions().writeTablePictures(paths, curves);
}

void writeIncidencePictures(const PicturePaths& paths, CurvePicture picture,
                            std::span<const UnitsCurveRows> assemblages, bool grouped)
{
    if (paths.any())
        functions().writeIncidencePictures(paths, picture, assemblages, grouped);
}

void writeHillPictures(const PicturePaths& paths, CurvePicture picture, std::span<const SampleCurveRows> curves,
                       bool plainList)
{
    if (paths.any())
        functions().writeHillPictures(paths, picture, curves, plainList);
}

void writeProfilePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves, bool plainList)
{
    if (paths.any())
        functions().writeProfilePictures(paths, curves, plainList);
}

} // namespace moskelt::cli
