// Writes one picture of each kind the drawing layer makes, from made-up
// communities, into a folder: the gallery of the documentation
// (scripts/gallery) and what a developer looks at after changing a picture.
// Usage: plot_gallery FOLDER [png|svg|pdf]
#include "plot/picture.h"
#include "plot/result_charts.h"

#include "analysis/exact_curve.h"
#include "analysis/hill_curve.h"
#include "analysis/normal_band.h"
#include "analysis/profile_rows.h"
#include "analysis/points.h"
#include "engine/result_line.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace moskelt;

namespace {

// A community of `types` types whose counts fall off geometrically from
// `first` by `ratio`, each at least 1; `seed` moves the counts a little so
// that samples differ.
std::vector<std::uint64_t> community(int types, double first, double ratio, int seed)
{
    std::vector<std::uint64_t> counts;
    for (int i = 0; i < types; ++i) {
        const double wobble = 1 + 0.3 * std::sin(seed * 7.1 + i * 1.3);
        counts.push_back(static_cast<std::uint64_t>(std::max(1.0, std::round(first * std::pow(ratio, i) * wobble))));
    }
    return counts;
}

std::uint64_t total(const std::vector<std::uint64_t>& counts)
{
    std::uint64_t sum = 0;
    for (const std::uint64_t count : counts)
        sum += count;
    return sum;
}

// Forty sizes up to twice the sample (log-spaced when logSpaced), and the sample.
std::vector<std::uint64_t> sizesOf(const std::vector<std::uint64_t>& counts, bool logSpaced = false)
{
    analysis::PointSpec spec;
    spec.Type = logSpaced ? analysis::PointSpec::Kind::LogSpaced : analysis::PointSpec::Kind::Every;
    const std::uint64_t n = total(counts);
    spec.Number = logSpaced ? 60 : std::max<std::uint64_t>(1, 2 * n / 40);
    return analysis::ExpandPoints(spec, n, 2 * n);
}

// The Hill numbers of orders 0, 1 and 2 with their bands and their coverage's, as --plot-coverage asks.
std::vector<analysis::HillRow> hillOf(const std::vector<std::uint64_t>& counts, std::uint64_t seed)
{
    analysis::HillOptions options;
    options.Orders = {0, 1, 2};
    options.BootstrapSamples = 100;
    options.Seed = seed;
    options.CoverageBand = true;
    return analysis::HillCurve(counts, sizesOf(counts), options);
}

std::vector<analysis::ProfileRow> profileOf(const std::vector<std::uint64_t>& counts, std::uint64_t seed)
{
    analysis::ProfileOptions options;
    options.BootstrapSamples = 100;
    options.Seed = seed;
    return analysis::DiversityProfileRows(counts, options, analysis::BandZ(0.95));
}

std::vector<plot::ChartData> orderPanels(std::span<const plot::DiversityCurve> curves, plot::DiversityAxis axis)
{
    std::vector<plot::ChartData> panels;
    for (const unsigned order : {0u, 1u, 2u})
        panels.push_back(plot::diversityChart(curves, order, axis));
    return panels;
}

class Gallery {
public:
    Gallery(QString folder, plot::PictureFormat format) : folder_(std::move(folder)), format_(format) {}

    void write(const QString& name, std::span<const plot::ChartData> panels, const plot::FigureSpec& spec = {}) const
    {
        const QString path = QDir(folder_).filePath(name + QLatin1Char('.') + plot::pictureSuffix(format_));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(plot::renderFigure(panels, format_, spec)) < 0)
            std::fprintf(stderr, "plot_gallery: %s cannot be written\n", qPrintable(path));
        else
            std::printf("%s\n", qPrintable(path));
    }

    void write(const QString& name, const plot::ChartData& chart, const plot::FigureSpec& spec = {}) const
    {
        write(name, std::span<const plot::ChartData>(&chart, 1), spec);
    }

private:
    QString folder_;
    plot::PictureFormat format_;
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: plot_gallery FOLDER [png|svg|pdf]\n");
        return 2;
    }
    const QString format = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("png");
    const Gallery gallery(QString::fromLocal8Bit(argv[1]),
                          plot::pictureFormatOf(QStringLiteral("x.") + format).value_or(plot::PictureFormat::Png));

    // One list: its exact curve in its band, its coverage, its Hill numbers.
    const std::vector<std::uint64_t> list = community(25, 40, 0.8, 1);
    analysis::ExactOptions exact;
    exact.BootstrapSamples = 100;
    const std::vector<analysis::CurveRow> listCurve = analysis::ExactCurve(list, sizesOf(list), exact);
    gallery.write(QStringLiteral("exact-curve"),
                  plot::statisticsCurveChart(listCurve, plot::CurveSource::ExactClassical));
    gallery.write(QStringLiteral("coverage"), plot::coverageChart(listCurve));
    // The window's chart as a screen shows it (720 x 540 pixels), in PNG.
    {
        std::vector<engine::ResultLine> lines;
        for (std::size_t i = 0; i < listCurve.size(); ++i)
            if (listCurve[i].Method != analysis::CurveMethod::Extrapolated)
                lines.push_back({static_cast<std::uint32_t>(listCurve[i].M),
                                 static_cast<std::int64_t>(std::llround(*listCurve[i].Types))});
        QFile file(QDir(QString::fromLocal8Bit(argv[1])).filePath(QStringLiteral("window-chart.png")));
        if (file.open(QIODevice::WriteOnly))
            file.write(plot::renderPicture(plot::resultCurveChart(lines, listCurve), plot::PictureFormat::Png,
                                           QSize(720, 540)));
    }
    const plot::DiversityCurve alone[] = {{QString(), hillOf(list, 1)}};
    gallery.write(QStringLiteral("diversity-size-list"), orderPanels(alone, plot::DiversityAxis::Size));

    // Three sites: the three standard pictures.
    const char* const siteNames[] = {"meadow", "forest edge", "riverbank"};
    std::vector<plot::DiversityCurve> sites;
    std::vector<plot::SampleCurve> siteCurves;
    std::vector<plot::ProfileCurve> siteProfiles;
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint64_t> counts = community(20 + 8 * i, 30 + 10 * i, 0.78 + 0.04 * i, i + 2);
        const QString name = QString::fromLatin1(siteNames[i]);
        sites.push_back({name, hillOf(counts, static_cast<std::uint64_t>(10 + i))});
        siteCurves.push_back({name, analysis::ExactCurve(counts, sizesOf(counts), exact)});
        siteProfiles.push_back({name, profileOf(counts, static_cast<std::uint64_t>(20 + i))});
    }
    gallery.write(QStringLiteral("diversity-size"), orderPanels(sites, plot::DiversityAxis::Size));
    gallery.write(QStringLiteral("coverage-size"), plot::hillCoverageChart(sites));
    gallery.write(QStringLiteral("diversity-coverage"), orderPanels(sites, plot::DiversityAxis::CoverageCurve));
    // What --orders 0,1,2 --plot-coverage draws: the coverage against size, then against it the diversity.
    gallery.write(QStringLiteral("coverage-figure"), [&sites] {
        std::vector<plot::ChartData> panels{plot::hillCoverageChart(sites)};
        for (plot::ChartData& panel : orderPanels(sites, plot::DiversityAxis::CoverageCurve))
            panels.push_back(std::move(panel));
        return panels;
    }());
    gallery.write(QStringLiteral("types-size"), plot::samplesCurveChart(siteCurves));
    gallery.write(QStringLiteral("profile"), plot::profileCharts(siteProfiles));

    // Twelve samples, each its colour and shape.
    std::vector<plot::SampleCurve> twelve;
    for (int i = 0; i < 12; ++i) {
        const std::vector<std::uint64_t> counts = community(12 + 3 * i, 20 + 4 * i, 0.8, 20 + i);
        twelve.push_back(
            {QStringLiteral("sample %1").arg(i + 1), analysis::ExactCurve(counts, sizesOf(counts), exact)});
    }
    gallery.write(QStringLiteral("twelve-samples"), plot::samplesCurveChart(twelve));

    // Sequencing depths on a logarithmic axis.
    std::vector<plot::SampleCurve> reads;
    for (int i = 0; i < 3; ++i) {
        const std::vector<std::uint64_t> counts = community(300 + 100 * i, 4000 + 1000 * i, 0.975, 40 + i);
        reads.push_back(
            {QString::fromLatin1(siteNames[i]), analysis::ExactCurve(counts, sizesOf(counts, true), exact)});
    }
    plot::FigureSpec logarithmic;
    logarithmic.logarithmicSize = true;
    const plot::ChartData readPanels[] = {plot::samplesCurveChart(reads, plot::Sampled::Reads),
                                          plot::samplesCoverageChart(reads, plot::Sampled::Reads)};
    gallery.write(QStringLiteral("reads-log-axis"), readPanels, logarithmic);

    // Many samples, coloured by their group, and without groups.
    const analysis::ExactOptions noBand{analysis::Variance::Unconditional, 0, 0};
    std::vector<plot::SampleCurve> many;
    const char* const groups[] = {"gut", "soil", "water"};
    for (int i = 0; i < 300; ++i) {
        const int group = i % 3;
        const std::vector<std::uint64_t> counts =
            community(15 + 10 * group + i % 7, 20 + i % 11, 0.8 + 0.03 * group, 100 + i);
        many.push_back({QStringLiteral("s%1").arg(i), analysis::ExactCurve(counts, sizesOf(counts), noBand),
                        QString::fromLatin1(groups[group])});
    }
    gallery.write(QStringLiteral("many-samples-by-group"), plot::samplesCurveChart(many));
    // Small multiples: the twelve samples in three groups, a panel each.
    const char* const areas[] = {"north", "centre", "south"};
    {
        // --groups: each area's samples pooled, their counts summed, one curve per area.
        std::vector<std::vector<std::uint64_t>> pooled(3);
        for (int i = 0; i < 12; ++i) {
            const std::vector<std::uint64_t> counts = community(12 + 3 * i, 20 + 4 * i, 0.8, 20 + i);
            std::vector<std::uint64_t>& sum = pooled[static_cast<std::size_t>(i % 3)];
            sum.resize(std::max(sum.size(), counts.size()));
            for (std::size_t type = 0; type < counts.size(); ++type)
                sum[type] += counts[type];
        }
        std::vector<plot::DiversityCurve> groups;
        for (std::size_t i = 0; i < 3; ++i)
            groups.push_back({QString::fromLatin1(areas[i]), hillOf(pooled[i], 30 + i)});
        gallery.write(QStringLiteral("groups-pooled"), orderPanels(groups, plot::DiversityAxis::Size));
    }
    for (std::size_t i = 0; i < twelve.size(); ++i)
        twelve[i].group = QString::fromLatin1(areas[i % 3]);
    gallery.write(QStringLiteral("panel-per-group"), plot::samplesCurvePanels(twelve));
    for (plot::SampleCurve& sample : many)
        sample.group.clear();
    gallery.write(QStringLiteral("many-samples"), plot::samplesCurveChart(many));
    return 0;
}
