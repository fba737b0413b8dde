// The drawing of pictures as a separately loaded module, so that moskelt-curve
// loads Qt's drawing libraries only when a picture is asked for: the one
// function the module exports and the table of functions it returns.
#pragma once

#include "cli/curve_modes.h"
#include "cli/curve_pictures.h"

#include <cstdint>
#include <span>

namespace moskelt::cli {

struct PictureFunctions {
    void (*writeResultPictures)(const PicturePaths&, std::span<const engine::ResultLine>, const engine::TypeTable&);
    void (*writeStatisticsPictures)(const PicturePaths&, CurvePicture, analysis::DrawModel,
                                    std::span<const analysis::CurveRow>, std::span<const std::uint64_t>);
    void (*writeTablePictures)(const PicturePaths&, std::span<const SampleCurveRows>);
    void (*writeHillPictures)(const PicturePaths&, CurvePicture, std::span<const SampleCurveRows>, bool);
    void (*writeIncidencePictures)(const PicturePaths&, CurvePicture, std::span<const UnitsCurveRows>, bool);
    void (*writeProfilePictures)(const PicturePaths&, std::span<const SampleCurveRows>, bool);
};

// The module's file name.
inline constexpr const char* PictureModuleName = "moskelt-curve-pictures.so";

} // namespace moskelt::cli

// The module's entry point, looked up by this name.
extern "C" const moskelt::cli::PictureFunctions* moskelt_curve_picture_functions();
