// Drawing moskelt-curve's pictures with the drawing layer: the module that
// moskelt-curve loads when a picture is asked for.
#include "cli/curve_pictures_module.h"

#include "plot/picture.h"
#include "plot/result_charts.h"
#include "textfile/file_writer.h"

#include <QApplication>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>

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

// The application that charts need, made when the first picture is drawn, on
// the offscreen platform: a picture needs no display.
void startApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "moskelt-curve";
    static char* argv[] = {name, nullptr};
    // Whatever the caller's environment names, the pictures need no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(dropQtNotes);
    static const std::unique_ptr<QApplication> application = std::make_unique<QApplication>(argc, argv);
}

void writePanels(const std::string& name, std::span<const plot::ChartData> panels)
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(name));
    // The command line took only names with a picture's extension.
    const plot::PictureFormat format = plot::pictureFormatOf(path).value_or(plot::PictureFormat::Svg);
    const QByteArray bytes = plot::renderFigure(panels, format);
    textfile::writeFile(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void writePicture(const std::string& name, const plot::ChartData& chart)
{
    writePanels(name, std::span<const plot::ChartData>(&chart, 1));
}

plot::CurveSource sourceOf(CurvePicture picture, analysis::DrawModel model)
{
    if (picture == CurvePicture::Exact)
        return plot::CurveSource::ExactClassical;
    return model == analysis::DrawModel::Types ? plot::CurveSource::SimulatedTypes
                                               : plot::CurveSource::SimulatedIsolates;
}

void writeResultPictures(const PicturePaths& paths, std::span<const engine::ResultLine> lines,
                         const engine::TypeTable& listAsRead)
{
    if (!paths.any())
        return;
    startApplication();
    // The list as read is the last repetition's; with no result lines there was none.
    const std::vector<analysis::CurveRow> classical =
        lines.empty() ? std::vector<analysis::CurveRow>{} : plot::classicalCurveToDraw(listAsRead);
    if (paths.curve)
        writePicture(*paths.curve, plot::resultCurveChart(lines, classical, plot::noIsolatesToDraw()));
    if (paths.coverage)
        writePicture(*paths.coverage, plot::coverageChart(classical));
}

void writeStatisticsPictures(const PicturePaths& paths, CurvePicture picture, analysis::DrawModel model,
                             std::span<const analysis::CurveRow> curve, std::span<const std::uint64_t> counts)
{
    if (!paths.any())
        return;
    startApplication();
    const plot::CurveSource source = sourceOf(picture, model);
    // The exact curve has its coverage; beside a simulation the classical
    // expectation is computed, which brings it.
    const std::vector<analysis::CurveRow> classical = source == plot::CurveSource::ExactClassical
                                                          ? std::vector<analysis::CurveRow>{}
                                                          : plot::classicalCurveToDraw(counts);
    if (paths.curve)
        writePicture(*paths.curve, plot::statisticsCurveChart(curve, source, classical));
    if (paths.coverage)
        writePicture(*paths.coverage, plot::coverageChart(source == plot::CurveSource::ExactClassical
                                                              ? curve
                                                              : std::span<const analysis::CurveRow>(classical)));
}

void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves)
{
    if (!paths.any())
        return;
    startApplication();
    std::vector<plot::SampleCurve> samples;
    samples.reserve(curves.size());
    for (const SampleCurveRows& curve : curves)
        samples.push_back({QString::fromStdString(curve.name), curve.rows});
    if (paths.curve)
        writePicture(*paths.curve, plot::samplesCurveChart(samples));
    if (paths.coverage)
        writePicture(*paths.coverage, plot::samplesCoverageChart(samples));
}

// The Hill numbers' panels, one per order in the order of the rows, the
// diversity against size or coverage (picture).
void writeHillPanels(const std::string& name, CurvePicture picture, std::span<const plot::DiversityCurve> curves,
                     plot::Sampled sampled)
{
    std::vector<unsigned> orders;
    for (const plot::DiversityCurve& curve : curves)
        for (const analysis::HillRow& row : curve.rows)
            if (std::find(orders.begin(), orders.end(), row.Order) == orders.end())
                orders.push_back(row.Order);
    const plot::DiversityAxis axis =
        picture == CurvePicture::HillCoverages ? plot::DiversityAxis::Coverage : plot::DiversityAxis::Size;
    std::vector<plot::ChartData> panels;
    for (const unsigned order : orders)
        panels.push_back(plot::diversityChart(curves, order, axis, sampled));
    // Without a sample to draw, one empty panel says so.
    if (panels.empty())
        panels.push_back(plot::diversityChart({}, 0, axis, sampled));
    writePanels(name, panels);
}

bool isHillPicture(CurvePicture picture)
{
    return picture == CurvePicture::HillSizes || picture == CurvePicture::HillCoverages;
}

void writeIncidencePictures(const PicturePaths& paths, CurvePicture picture,
                            std::span<const UnitsCurveRows> assemblages, bool grouped)
{
    if (!paths.any() || assemblages.empty())
        return;
    startApplication();
    if (isHillPicture(picture)) {
        std::vector<plot::DiversityCurve> drawn;
        for (const UnitsCurveRows& assemblage : assemblages)
            drawn.push_back({grouped ? QString::fromStdString(assemblage.group) : QString(), assemblage.hill});
        // The sample coverage is the exact curve's picture: the Hill modes refuse --plot-coverage.
        if (paths.curve)
            writeHillPanels(*paths.curve, picture, drawn, plot::Sampled::Units);
        return;
    }
    // A simulation has no coverage of its own: it is drawn beside the exact
    // curve, which brings it.
    const bool simulated = picture == CurvePicture::Simulated;
    std::vector<std::vector<analysis::CurveRow>> exact;
    for (const UnitsCurveRows& assemblage : assemblages)
        exact.push_back(simulated ? plot::incidenceCurveToDraw(assemblage.data) : assemblage.rows);
    if (!grouped) {
        const UnitsCurveRows& one = assemblages.front();
        if (paths.curve)
            writePicture(*paths.curve, simulated ? plot::statisticsCurveChart(
                                           one.rows, plot::CurveSource::SimulatedUnits, exact.front())
                                                 : plot::statisticsCurveChart(one.rows, plot::CurveSource::ExactUnits));
        if (paths.coverage)
            writePicture(*paths.coverage, plot::coverageChart(exact.front(), plot::Sampled::Units));
        return;
    }
    std::vector<plot::SampleCurve> curves;
    std::vector<plot::SampleCurve> coverages;
    for (std::size_t i = 0; i < assemblages.size(); ++i) {
        const QString name = QString::fromStdString(assemblages[i].group);
        curves.push_back({name, assemblages[i].rows});
        coverages.push_back({name, std::move(exact[i])});
    }
    if (paths.curve)
        writePicture(*paths.curve, plot::samplesCurveChart(curves, plot::Sampled::Units));
    if (paths.coverage)
        writePicture(*paths.coverage, plot::samplesCoverageChart(coverages, plot::Sampled::Units));
}

void writeHillPictures(const PicturePaths& paths, CurvePicture picture, std::span<const SampleCurveRows> curves,
                       bool plainList)
{
    if (!paths.curve)
        return;
    startApplication();
    std::vector<plot::DiversityCurve> drawn;
    for (const SampleCurveRows& curve : curves)
        drawn.push_back({plainList ? QString() : QString::fromStdString(curve.name), curve.hill});
    writeHillPanels(*paths.curve, picture, drawn, plot::Sampled::Isolates);
}

// Every sample is drawn: past a dozen, a picture draws them alike.
const PictureFunctions Functions{std::numeric_limits<std::size_t>::max(),
                                 writeResultPictures,
                                 writeStatisticsPictures,
                                 writeTablePictures,
                                 writeHillPictures,
                                 writeIncidencePictures};

} // namespace
} // namespace moskelt::cli

extern "C" __attribute__((visibility("default"))) const moskelt::cli::PictureFunctions*
moskelt_curve_picture_functions()
{
    return &moskelt::cli::Functions;
}
