// Incidence data at study scale: the generated table of 2000 samples x 20000
// types (the one the table benchmarks use) read as sampling units. Times the
// exact sample-based curve at every t with its SE, the extrapolation to 2T
// with 200 bootstrap samples and the estimators (goal: under 5 s together),
// the conditional SE and the random order of units beside them, the peak
// memory, and, when R with vegan is installed, vegan's specaccum(method =
// "exact") and specpool() on the same table (analysis_incidence_vegan.R; by
// default on its first tenth of the types, since vegan's cost grows with
// their square) against the same work here (goal: at least 100 times as fast).
#include "bench/analysis_bench_support.h"
#include "bench/generated_study.h"

#include "analysis/incidence.h"
#include "analysis/incidence_curve.h"
#include "analysis/incidence_estimators.h"
#include "analysis/incidence_simulation.h"
#include "tables/table_reader.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace moskelt;

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

std::vector<std::uint64_t> Points(std::uint64_t from, std::uint64_t to)
{
    std::vector<std::uint64_t> points(to - from + 1);
    std::iota(points.begin(), points.end(), from);
    return points;
}

// Times everything on one generated study.
void TimeStudy(const bench::StudyShape& shape, const std::string& study)
{
    const bench::StudyFigures figures = bench::WriteStudy(study, shape);
    std::printf("study: %zu units x %zu types, %llu non-zero cells\n", shape.Samples, shape.Types,
                static_cast<unsigned long long>(figures.NonZeroCells));

    double start = bench::ProcessorSeconds();
    const tables::CommunityTable table = tables::ReadTableFile(study, {});
    std::printf("reading the table:                              %7.3f s\n", bench::ProcessorSeconds() - start);
    std::vector<analysis::UnitTypes> units;
    for (const tables::Sample& sample : table.Samples)
        units.emplace_back(sample.Types);
    const double afterReading = PeakMegabytes();

    analysis::IncidenceData data;
    const double counting = bench::FastestSeconds(3, [&] { data = analysis::CountIncidence(units, table.TypeCount); });
    const std::uint64_t t = data.Units;
    const std::vector<std::uint64_t> inside = Points(1, t);
    const std::vector<std::uint64_t> toTwice = Points(1, 2 * t);
    std::vector<analysis::CurveRow> rows;
    const double curve = bench::FastestSeconds(3, [&] {
        rows = analysis::IncidenceCurve(data, inside, {analysis::Variance::Unconditional, 0, 1});
    });
    const double extrapolated = bench::FastestSeconds(3, [&] {
        rows = analysis::IncidenceCurve(data, toTwice, {analysis::Variance::Unconditional, 200, 1});
    });
    analysis::IncidenceEstimatorTable estimates;
    const double estimating = bench::FastestSeconds(3, [&] { estimates = analysis::EstimateIncidenceRichness(data); });
    const analysis::IncidenceSummary summary = analysis::SummarizeIncidence(data);
    std::printf("  S_obs %llu, Q1 %llu, Q2 %llu; chao2 %.2f +- %.2f, S(T+1) %.2f +- %.2f, S(2T) %.2f +- %.2f, "
                "coverage at T %.6f\n",
                static_cast<unsigned long long>(summary.TypesSeen),
                static_cast<unsigned long long>(summary.TypesInUnits(1)),
                static_cast<unsigned long long>(summary.TypesInUnits(2)), *estimates.Rows[1].Value,
                *estimates.Rows[1].Se, *rows[t].Types, rows[t].Se.value_or(0.0), *rows.back().Types,
                rows.back().Se.value_or(0.0), *rows[t - 1].Coverage);
    std::printf("incidence counts Y_i:                           %7.3f s\n", counting);
    std::printf("exact curve t = 1..T, unconditional SE:         %7.3f s\n", curve);
    std::printf("curve t = 1..2T with 200 bootstrap samples:     %7.3f s\n", extrapolated);
    std::printf("estimators:                                     %7.3f s\n", estimating);
    std::printf("counts + curve to 2T + estimators:              %7.3f s (goal: under 5 s)\n",
                counting + extrapolated + estimating);

    const double conditional = bench::FastestSeconds(1, [&] {
        rows = analysis::IncidenceCurve(data, inside, {analysis::Variance::Conditional, 0, 1}, units);
    });
    std::printf("exact curve t = 1..T, conditional SE:           %7.3f s\n", conditional);
    const double simulated = bench::FastestSeconds(1, [&] {
        rows = analysis::SimulateUnits(units, table.TypeCount, inside, {100, 1});
    });
    std::printf("units in random order, 100 repetitions:         %7.3f s\n", simulated);
    std::printf("peak memory: %.1f MB after reading, %.1f MB at the end (the dense matrix alone: %.1f MB as bytes)\n\n",
                afterReading, PeakMegabytes(), static_cast<double>(shape.Samples * shape.Types) / 1e6);
}

// The work vegan's run does (counts, the curve to T with its SE, the
// estimators) on the study's first `types` types, in processor seconds.
double TimeFirstTypes(const std::string& study, std::size_t types)
{
    const tables::CommunityTable table = tables::ReadTableFile(study, {});
    std::vector<std::vector<std::uint32_t>> lists;
    for (const tables::Sample& sample : table.Samples) {
        auto& list = lists.emplace_back();
        for (const std::uint32_t type : sample.Types) {
            if (type < types)
                list.push_back(type);
        }
    }
    const std::vector<analysis::UnitTypes> units(lists.begin(), lists.end());
    const std::vector<std::uint64_t> inside = Points(1, units.size());
    return bench::FastestSeconds(5, [&] {
        const analysis::IncidenceData data = analysis::CountIncidence(units, types);
        analysis::IncidenceCurve(data, inside, {analysis::Variance::Unconditional, 0, 1});
        analysis::EstimateIncidenceRichness(data);
    });
}

} // namespace

// With --no-vegan the R run is left out; with --full-vegan vegan gets the whole study.
int main(int argc, char** argv)
{
    // The vegan run takes minutes: every figure is shown as soon as it is known.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "moskelt-incidence-bench";
    std::filesystem::create_directories(folder);
    const std::string study = (folder / "study.tsv").string();
    // The table benchmarks' study has every type in dozens of units (no
    // uniques); a sparser one of the same size has uniques and duplicates
    // for the estimators and the bootstrap to work on.
    bench::StudyShape sparse;
    sparse.Occupancy = 0.002;
    std::printf("sparser study (%.1f%% of the cells non-zero):\n", 100 * sparse.Occupancy);
    TimeStudy(sparse, study);
    std::printf("the table benchmarks' study:\n");
    const bench::StudyShape shape;
    TimeStudy(shape, study);

    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--no-vegan")
        return 0;
    if (!bench::VeganAvailable()) {
        std::printf("vegan: R or vegan not installed, no comparison\n");
        return 0;
    }
    // specpool's bootstrap variance costs vegan types^2 x units, about a
    // quarter of an hour of processor time on the whole study: by default
    // vegan gets the first tenth of the types (the commonest), and here does
    // the same work on the same part.
    const std::size_t types = option == "--full-vegan" ? shape.Types : shape.Types / 10;
    const double ours = TimeFirstTypes(study, types);
    std::printf("vegan's specaccum(method = \"exact\", conditioned = FALSE) + specpool() on the first %zu types "
                "(--full-vegan: all; takes long) ...\n",
                types);
    // The script reads its study from the command line, so it is run directly.
    FILE* pipe = ::popen(
        ("Rscript " MOSKELT_INCIDENCE_VEGAN_SCRIPT " " + study + " " + std::to_string(types) + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return 0;
    double veganCpu = 0, veganWall = 0;
    char line[4096];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::printf("  R: %s", line);
        std::istringstream words(line);
        std::string word;
        if (words >> word && word == "vegan")
            words >> veganCpu >> veganWall;
    }
    if (::pclose(pipe) != 0 || veganCpu == 0) {
        std::printf("vegan: the R run failed\n");
        return 0;
    }
    std::printf("vegan %.2f s CPU (%.1f s wall); here the same work (counts, curve to T with SE, estimators) %.4f s: "
                "%.0f times as fast (goal: at least 100)\n",
                veganCpu, veganWall, ours, veganCpu / ours);
    return 0;
}
