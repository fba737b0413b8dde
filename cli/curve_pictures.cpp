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

void writePicture(const QString& path, const plot::ChartData& chart)
{
    // The command line took only names with a picture's extension.
    const plot::PictureFormat format = plot::pictureFormatOf(path).value_or(plot::PictureFormat::Svg);
    writeTextFile(path, plot::renderPicture(chart, format));
}

plot::CurveSource sourceOf(const StatisticsOptions& options)
{
    if (options.mode == StatisticsMode::Exact)
        return plot::CurveSource::ExactClassical;
    return options.model == analysis::DrawModel::Types ? plot::CurveSource::SimulatedTypes
                                                       : plot::CurveSource::SimulatedIsolates;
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

void writeResultPictures(const CurveOptions& options, std::span<const ResultLine> lines, const TypeTable& listAsRead)
{
    if (!options.asksForPictures())
        return;
    // The list as read is the last repetition's; with no result lines there was none.
    const std::vector<analysis::CurveRow> classical =
        lines.empty() ? std::vector<analysis::CurveRow>{} : plot::classicalCurveToDraw(listAsRead);
    if (options.plotPath)
        writePicture(*options.plotPath, plot::resultCurveChart(lines, classical, plot::noIsolatesToDraw()));
    if (options.coveragePlotPath)
        writePicture(*options.coveragePlotPath, plot::coverageChart(classical));
}

void writeStatisticsPictures(const CurveOptions& options, const StatisticsOutput& output)
{
    if (!options.asksForPictures())
        return;
    const plot::CurveSource source = sourceOf(options.statistics);
    // The exact curve has its coverage; beside a simulation the classical
    // expectation is computed, which brings it.
    const std::vector<analysis::CurveRow> classical = source == plot::CurveSource::ExactClassical
                                                          ? std::vector<analysis::CurveRow>{}
                                                          : plot::classicalCurveToDraw(output.counts);
    if (options.plotPath)
        writePicture(*options.plotPath, plot::statisticsCurveChart(output.curve, source, classical));
    if (options.coveragePlotPath)
        writePicture(*options.coveragePlotPath,
                     plot::coverageChart(source == plot::CurveSource::ExactClassical ? output.curve : classical));
}

std::size_t samplesPerPicture()
{
    return plot::MaxSamplesPerPicture;
}

void writeTablePictures(const CurveOptions& options, std::span<const SampleCurveRows> curves)
{
    if (!options.asksForPictures())
        return;
    std::vector<plot::SampleCurve> samples;
    samples.reserve(curves.size());
    for (const SampleCurveRows& curve : curves)
        samples.push_back({QString::fromStdString(curve.name), curve.rows});
    if (options.plotPath)
        writePicture(*options.plotPath, plot::samplesCurveChart(samples));
    if (options.coveragePlotPath)
        writePicture(*options.coveragePlotPath, plot::samplesCoverageChart(samples));
}

} // namespace moskelt::cli
