// How long the Curve window takes to draw the worst result box (65535 draws)
// beside the classical expectation for its list, against the 100 ms it may
// take; the same for the pictures, and for a chart handed every point, which
// is what the thinning to pixel columns saves. Then a printed figure of 2000
// samples coloured by group, against the few seconds it may take, with the
// largest memory the process held.
#include "plot/curve_chart.h"
#include "plot/picture.h"
#include "plot/result_charts.h"
#include "ui/curve_window.h"

#include "analysis/exact_curve.h"
#include "engine/result_line.h"
#include "engine/seeded_generator.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QTest>
#include <QValueAxis>

#include <sys/resource.h>

#include <algorithm>
#include <numeric>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace moskelt::ui;

namespace {

constexpr std::uint32_t WorstDraws = 65535;
constexpr double TargetMilliseconds = 100;
constexpr std::size_t ManySamples = 2000;
constexpr double FigureTargetMilliseconds = 5000;
const QSize WindowChartSize(720, 540);

// The list whose classical expectation costs the most within the window's
// limits, 65535 isolates in the most distinct counts: 1, 2, ... 360, and 555.
std::vector<std::uint64_t> worstList()
{
    std::vector<std::uint64_t> counts(361);
    std::iota(counts.begin(), counts.end(), 1);
    counts.back() = 555;
    return counts;
}

// A result box of 65535 draws: the types found as the draws take one type
// after another, each still with isolates equally likely, as the program does.
std::vector<moskelt::engine::ResultLine> worstResultLines()
{
    const std::vector<std::uint64_t> full = worstList();
    std::vector<std::uint64_t> left = full;
    moskelt::engine::SeededGenerator generator;
    std::vector<moskelt::engine::ResultLine> lines;
    std::int64_t found = 0;
    std::uint32_t draw = 0;
    while (draw < WorstDraws) {
        const std::uint32_t type = generator.NextBelow(static_cast<std::uint32_t>(left.size()));
        if (left[type] == 0)
            continue;
        // A type still of its full count is drawn for the first time.
        found += left[type] == full[type] ? 1 : 0;
        --left[type];
        lines.push_back({++draw, found});
    }
    return lines;
}

void WindowRedraw(benchmark::State& state)
{
    const std::vector<moskelt::engine::ResultLine> lines = worstResultLines();
    CurveWindow window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        state.SkipWithError("the window was not shown");
        return;
    }
    const std::vector<std::uint64_t> list = worstList();
    for (auto _ : state) {
        // What a Calculate adds: the classical expectation for the list, and the chart.
        window.setChart(moskelt::plot::resultCurveChart(lines, moskelt::plot::classicalCurveToDraw(list)));
        // Painting the view into a pixmap is what a repaint of the window costs.
        benchmark::DoNotOptimize(window.chartView->grab());
    }
    window.hide();
}

void Picture(benchmark::State& state, moskelt::plot::PictureFormat format)
{
    const moskelt::plot::ChartData data =
        moskelt::plot::resultCurveChart(worstResultLines(), moskelt::plot::classicalCurveToDraw(worstList()));
    for (auto _ : state)
        benchmark::DoNotOptimize(moskelt::plot::renderPicture(data, format, WindowChartSize));
}

// A chart given all 65535 points, painted at the window's size.
void EveryPointDrawn(benchmark::State& state)
{
    const std::vector<moskelt::engine::ResultLine> lines = worstResultLines();
    QList<QPointF> points;
    for (const moskelt::engine::ResultLine& line : lines)
        points.append(QPointF(line.Draw, static_cast<double>(line.Value)));
    for (auto _ : state) {
        QGraphicsScene scene;
        auto* chart = new QChart;
        scene.addItem(chart);
        auto* series = new QLineSeries;
        series->append(points);
        chart->addSeries(series);
        chart->createDefaultAxes();
        chart->resize(WindowChartSize);
        chart->layout()->activate();
        QImage image(WindowChartSize, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        scene.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A table of ManySamples samples in three groups, each sample's exact curve
// at about 40 sizes up to twice its isolates (no bands: past a dozen samples
// none is drawn).
std::vector<moskelt::plot::SampleCurve> manySamples()
{
    const moskelt::analysis::ExactOptions noBand{moskelt::analysis::Variance::Unconditional, 0, 0};
    const char* const groups[] = {"gut", "soil", "water"};
    std::vector<moskelt::plot::SampleCurve> samples;
    samples.reserve(ManySamples);
    for (std::size_t i = 0; i < ManySamples; ++i) {
        std::vector<std::uint64_t> counts;
        for (std::size_t type = 0; type < 20 + i % 37; ++type)
            counts.push_back(1 + (i * 7 + type * 13) % 29);
        std::uint64_t isolates = 0;
        for (const std::uint64_t count : counts)
            isolates += count;
        std::vector<std::uint64_t> sizes;
        for (std::uint64_t size = isolates / 20; size < 2 * isolates; size += isolates / 20)
            sizes.push_back(size);
        sizes.push_back(isolates);
        std::sort(sizes.begin(), sizes.end());
        sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
        samples.push_back({QStringLiteral("sample %1").arg(i), moskelt::analysis::ExactCurve(counts, sizes, noBand),
                           QString::fromLatin1(groups[i % 3])});
    }
    return samples;
}

// The figure of the samples' curves at the default size, by group.
void ManySamplesFigure(benchmark::State& state, moskelt::plot::PictureFormat format)
{
    const moskelt::plot::ChartData chart = moskelt::plot::samplesCurveChart(manySamples());
    for (auto _ : state)
        benchmark::DoNotOptimize(moskelt::plot::renderFigure(chart, format));
}

// The most memory the process has held so far, in megabytes.
double largestMemoryMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

// Prints each benchmark's fastest run (wall-clock time: drawing waits on
// nothing but the processor) against the time it may take.
class LimitReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double milliseconds = run.GetAdjustedRealTime(); // the benchmarks' unit
            const auto [place, fresh] = fastest_.try_emplace(run.run_name.function_name, milliseconds);
            if (!fresh)
                place->second = std::min(place->second, milliseconds);
        }
    }

    void printSummary() const
    {
        std::printf("\nDrawing %u draws, fastest run of each (target: under %.0f ms; a figure of %zu samples: "
                    "under %.0f ms):\n",
                    WorstDraws, TargetMilliseconds, ManySamples, FigureTargetMilliseconds);
        for (const auto& [name, milliseconds] : fastest_) {
            const double target = name.rfind("Figure", 0) == 0 ? FigureTargetMilliseconds : TargetMilliseconds;
            std::printf("  %-28s %8.1f ms  %s\n", name.c_str(), milliseconds,
                        name.rfind("EveryPoint", 0) == 0 ? "(no thinning, for comparison)"
                        : milliseconds < target          ? "holds"
                                                         : "MISSED");
        }
        std::printf("Largest memory held: %.0f MB\n", largestMemoryMegabytes());
    }

private:
    std::map<std::string, double> fastest_;
};

} // namespace

BENCHMARK(WindowRedraw)->Name("Window/65535")->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK_CAPTURE(Picture, svg, moskelt::plot::PictureFormat::Svg)
    ->Name("Picture/SVG/65535")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK_CAPTURE(Picture, png, moskelt::plot::PictureFormat::Png)
    ->Name("Picture/PNG/65535")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK_CAPTURE(Picture, pdf, moskelt::plot::PictureFormat::Pdf)
    ->Name("Picture/PDF/65535")
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3);
BENCHMARK_CAPTURE(ManySamplesFigure, png, moskelt::plot::PictureFormat::Png)
    ->Name("Figure/PNG/2000 samples")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK_CAPTURE(ManySamplesFigure, svg, moskelt::plot::PictureFormat::Svg)
    ->Name("Figure/SVG/2000 samples")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(EveryPointDrawn)->Name("EveryPoint/65535")->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

int main(int argc, char** argv)
{
    // The window needs no screen; a platform given by the caller still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    LimitReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
