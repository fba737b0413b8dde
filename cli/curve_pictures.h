// Pictures of what moskelt-curve computed (--plot), drawn by the same code as
// the window's Curve window. A build without Qt Charts keeps the command line
// and refuses to draw.
#pragma once

#include "engine/result_line.h"

#include <QCoreApplication>
#include <QString>

#include <memory>
#include <span>

namespace moskelt::cli {

// The application moskelt-curve runs in. When the command line asks for a
// picture, one that can draw charts, on the offscreen platform: a picture
// needs no display. Otherwise the plain core application, which starts faster.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv);

// Whether this build can draw pictures; it needs Qt Charts and Qt SVG.
bool canDrawPictures();

// Writes the picture of the result lines to path, in the format its extension
// names, replacing a file there only once every byte is written. Raises
// TextFileWriteError.
void writeCurvePicture(const QString& path, std::span<const ResultLine> lines);

} // namespace moskelt::cli
