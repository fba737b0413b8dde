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
#include <memory>
#include <stdexcept>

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

plot::FigureSpec figureOf(const PictureLook& look)
{
    plot::FigureSpec spec;
    if (look.widthMillimetres > 0)
        spec.widthMillimetres = look.widthMillimetres;
    spec.heightMillimetres = look.heightMillimetres;
    spec.logarithmicSize = look.logarithmicSize;
    return spec;
}

// What the size axes of abundance data say they count.
plot::Sampled abundanceOf(const PictureLook& look)
{
    return look.reads ? plot::Sampled::Reads : plot::Sampled::Isolates;
}

// A panel smaller than this on either side has no room for its axes' text.
constexpr double SmallestPanelMillimetres = 25;

void writePanels(const std::string& name, std::span<const plot::ChartData> panels, const PictureLook& look)
{
    if (look.widthMillimetres > 0) {
        const QSizeF panel = plot::panelMillimetres(panels, figureOf(look));
        if (panel.width() < SmallestPanelMillimetres || panel.height() < SmallestPanelMillimetres)
            throw std::runtime_error(
                QStringLiteral("%1: --plot-size %2x%3 leaves each of its %4 panels %5 x %6 mm beside the legend; "
                               "give a larger size (at least %7 mm a panel)")
                    .arg(QString::fromStdString(name))
                    .arg(look.widthMillimetres)
                    .arg(look.heightMillimetres)
                    .arg(panels.size())
                    .arg(panel.width(), 0, 'f', 0)
                    .arg(panel.height(), 0, 'f', 0)
                    .arg(SmallestPanelMillimetres)
                    .toStdString());
    }
    const QString path = QFile::decodeName(QByteArray::fromStdString(name));
    // The command line took only names with a picture's extension.
    const plot::PictureFormat format = plot::pictureFormatOf(path).value_or(plot::PictureFormat::Svg);
    const QByteArray bytes = plot::renderFigure(panels, format, figureOf(look));
    textfile::writeFile(name, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

void writePicture(const std::string& name, const plot::ChartData& chart, const PictureLook& look)
{
    writePanels(name, std::span<const plot::ChartData>(&chart, 1), look);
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
        writePicture(*paths.curve, plot::resultCurveChart(lines, classical, plot::noIsolatesToDraw()), paths.look);
    if (paths.coverage)
        writePicture(*paths.coverage, plot::coverageChart(classical), paths.look);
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
    const plot::Sampled sampled = abundanceOf(paths.look);
    if (paths.curve)
        writePicture(*paths.curve, plot::statisticsCurveChart(curve, source, classical, sampled), paths.look);
    if (paths.coverage)
        writePicture(*paths.coverage,
                     plot::coverageChart(source == plot::CurveSource::ExactClassical
                                             ? curve
                                             : std::span<const analysis::CurveRow>(classical),
                                         sampled),
                     paths.look);
}

void writeTablePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves)
{
    if (!paths.any())
        return;
    startApplication();
    std::vector<plot::SampleCurve> samples;
    samples.reserve(curves.size());
    for (const SampleCurveRows& curve : curves)
        samples.push_back({QString::fromStdString(curve.name), curve.rows, QString::fromStdString(curve.group)});
    const plot::Sampled sampled = abundanceOf(paths.look);
    if (paths.curve)
        writePicture(*paths.curve, plot::samplesCurveChart(samples, sampled), paths.look);
    if (paths.coverage)
        writePicture(*paths.coverage, plot::samplesCoverageChart(samples, sampled), paths.look);
}

// The Hill numbers' panels, one per order in the order of the rows, the
// diversity against size, the levels of coverage asked for, or the coverage
// of each size (axis), after the panels given first.
std::vector<plot::ChartData> hillPanels(std::span<const plot::DiversityCurve> curves, plot::DiversityAxis axis,
                                        plot::Sampled sampled, std::vector<plot::ChartData> panels = {})
{
    std::vector<unsigned> orders;
    for (const plot::DiversityCurve& curve : curves)
        for (const analysis::HillRow& row : curve.rows)
            if (std::find(orders.begin(), orders.end(), row.Order) == orders.end())
                orders.push_back(row.Order);
    for (const unsigned order : orders)
        panels.push_back(plot::diversityChart(curves, order, axis, sampled));
    // Without a sample to draw, one empty panel says so.
    if (orders.empty())
        panels.push_back(plot::diversityChart({}, 0, axis, sampled));
    return panels;
}

// --plot: the diversity against size, or at the coverages asked for; beside
// the curve against size, --plot-coverage: the sample coverage against size,
// then the diversity against coverage.
void writeHillFigures(const PicturePaths& paths, CurvePicture picture, std::span<const plot::DiversityCurve> curves,
                      plot::Sampled sampled)
{
    if (paths.curve)
        writePanels(*paths.curve,
                    hillPanels(curves,
                               picture == CurvePicture::HillCoverages ? plot::DiversityAxis::Coverage
                                                                      : plot::DiversityAxis::Size,
                               sampled),
                    paths.look);
    if (paths.coverage && picture == CurvePicture::HillSizes)
        writePanels(
            *paths.coverage,
            hillPanels(curves, plot::DiversityAxis::CoverageCurve, sampled, {plot::hillCoverageChart(curves, sampled)}),
            paths.look);
}

void writeProfilePanels(const std::string& name, std::span<const plot::ProfileCurve> curves, const PictureLook& look)
{
    writePanels(name, plot::profileCharts(curves), look);
}

bool isHillPicture(CurvePicture picture)
{
    return picture == CurvePicture::HillSizes || picture == CurvePicture::HillCoverages;
}

QString nameOf(const std::string& name, bool named)
{
    return named ? QString::fromStdString(name) : QString();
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
            drawn.push_back({nameOf(assemblage.group, grouped), assemblage.hill});
        writeHillFigures(paths, picture, drawn, plot::Sampled::Units);
        return;
    }
    if (picture == CurvePicture::Profile) {
        std::vector<plot::ProfileCurve> drawn;
        for (const UnitsCurveRows& assemblage : assemblages)
            drawn.push_back({nameOf(assemblage.group, grouped), assemblage.profile});
        if (paths.curve)
            writeProfilePanels(*paths.curve, drawn, paths.look);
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
            writePicture(*paths.curve,
                         simulated
                             ? plot::statisticsCurveChart(one.rows, plot::CurveSource::SimulatedUnits, exact.front())
                             : plot::statisticsCurveChart(one.rows, plot::CurveSource::ExactUnits),
                         paths.look);
        if (paths.coverage)
            writePicture(*paths.coverage, plot::coverageChart(exact.front(), plot::Sampled::Units), paths.look);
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
        writePicture(*paths.curve, plot::samplesCurveChart(curves, plot::Sampled::Units), paths.look);
    if (paths.coverage)
        writePicture(*paths.coverage, plot::samplesCoverageChart(coverages, plot::Sampled::Units), paths.look);
}

void writeHillPictures(const PicturePaths& paths, CurvePicture picture, std::span<const SampleCurveRows> curves,
                       bool plainList)
{
    if (!paths.any())
        return;
    startApplication();
    std::vector<plot::DiversityCurve> drawn;
    for (const SampleCurveRows& curve : curves)
        drawn.push_back({nameOf(curve.name, !plainList), curve.hill, QString::fromStdString(curve.group)});
    writeHillFigures(paths, picture, drawn, abundanceOf(paths.look));
}

void writeProfilePictures(const PicturePaths& paths, std::span<const SampleCurveRows> curves, bool plainList)
{
    if (!paths.curve)
        return;
    startApplication();
    std::vector<plot::ProfileCurve> drawn;
    for (const SampleCurveRows& curve : curves)
        drawn.push_back({nameOf(curve.name, !plainList), curve.profile, QString::fromStdString(curve.group)});
    writeProfilePanels(*paths.curve, drawn, paths.look);
}

const PictureFunctions Functions{writeResultPictures, writeStatisticsPictures, writeTablePictures,
                                 writeHillPictures,   writeIncidencePictures,  writeProfilePictures};

} // namespace
} // namespace moskelt::cli

extern "C" __attribute__((visibility("default"))) const moskelt::cli::PictureFunctions*
moskelt_curve_picture_functions()
{
    return &moskelt::cli::Functions;
}
