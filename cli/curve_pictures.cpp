// Drawing moskelt-curve's pictures with the drawing layer.
#include "cli/curve_pictures.h"

#include "cli/picture_arguments.h"

#include "plot/picture.h"
#include "plot/result_charts.h"
#include "textfile/text_file_writer.h"

#include <QApplication>

#include <cstdio>

namespace moskelt::cli {

namespace {

// Qt's notes about the desktop it runs without (no runtime folder, a window
// system feature missing) say nothing about a picture written to a file, and
// standard error belongs to moskelt-curve's own messages.
void dropQtNotes(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    if (!asksForPicture(argc, argv))
        return std::make_unique<QCoreApplication>(argc, argv);
    // Whatever the caller's environment names, the pictures need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    return std::make_unique<QApplication>(argc, argv);
}

bool canDrawPictures()
{
    return true;
}

void writeCurvePicture(const QString& path, std::span<const ResultLine> lines)
{
    // The command line took only names with a picture's extension.
    const plot::PictureFormat format = plot::pictureFormatOf(path).value_or(plot::PictureFormat::Svg);
    writeTextFile(path, plot::renderPicture(plot::resultCurveChart(lines), format));
}

} // namespace moskelt::cli
