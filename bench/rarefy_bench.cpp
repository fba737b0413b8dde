// How fast a reads-scale study is rarefied and written: the generated study
// of 2000 samples x 20000 types read, every sample drawn down to 10000
// isolates and the result written as CSV, TSV, BIOM 1.0 and BIOM 2.1, each
// step timed, with the peak memory beside what the dense matrix would take.
// When R with vegan is installed, vegan's rrarefy runs once on the same table
// (rarefy_vegan.R beside this file) and the ratio is printed.
#include "bench/generated_study.h"
#include "api/rarefied_table.h"
#include "tables/biom_hdf5_writer.h"
#include "tables/sample_selection.h"
#include "tables/table_reader.h"
#include "tables/table_writer.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
namespace api = moskelt::api;
namespace tables = moskelt::tables;

constexpr std::uint64_t Depth = 10000;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The process's CPU seconds, all threads: on a shared machine steadier than the wall clock.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double PeakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// vegan's seconds (wall, CPU), or a negative wall time when R cannot run it.
std::pair<double, double> VeganSeconds(const std::string& study)
{
    if (std::system("Rscript -e 'suppressMessages(library(vegan))' >/dev/null 2>&1") != 0)
        return {-1, -1};
    const std::string command = "Rscript " MOSKELT_BENCH_FOLDER "/rarefy_vegan.R " + study + " " + std::to_string(Depth);
    FILE* pipe = popen(command.c_str(), "r");
    double wall = -1;
    double cpu = -1;
    double kept = 0;
    if (pipe == nullptr || std::fscanf(pipe, "%lf %lf %lf", &wall, &cpu, &kept) != 3)
        wall = -1;
    if (pipe != nullptr)
        pclose(pipe);
    return {wall, cpu};
}

} // namespace

int main()
{
    const bench::StudyShape shape;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "moskelt-rarefy-bench";
    std::filesystem::create_directories(folder);
    const std::string study = (folder / "study.tsv").string();
    std::printf("writing a study of %zu samples x %zu types ...\n", shape.Samples, shape.Types);
    const bench::StudyFigures figures = bench::WriteStudy(study, shape);
    std::printf("  %llu non-zero cells, %llu reads, %.1f MB of text\n",
                static_cast<unsigned long long>(figures.NonZeroCells), static_cast<unsigned long long>(figures.Reads),
                static_cast<double>(figures.Bytes) / 1e6);

    const double cpuStart = CpuSeconds();
    auto start = Clock::now();
    const tables::CommunityTable table = tables::ReadTableFile(study, {});
    const double reading = Since(start);

    double cpu = CpuSeconds();
    start = Clock::now();
    const api::RarefiedTable rarefied = api::Rarefy(table, tables::AllSamples(table).Indexes, Depth, 0);
    const double drawing = Since(start);
    const double drawingCpu = CpuSeconds() - cpu;
    std::printf("read in %.3f s; rarefied to %llu in %.3f s wall, %.3f s CPU (%zu samples kept, %zu below the "
                "depth)\n",
                reading, static_cast<unsigned long long>(Depth), drawing, drawingCpu, rarefied.Table.Samples.size(),
                rarefied.LeftOut.size());

    double csvSeconds = 0;
    for (const char* name : {"rarefied.csv", "rarefied.tsv", "rarefied.json", "rarefied.biom"}) {
        const std::string path = (folder / name).string();
        start = Clock::now();
        const tables::TableFormat format = *tables::TableFormatOfName(path);
        if (format == tables::TableFormat::BiomHdf5) {
            tables::WriteBiomHdf5(path, rarefied.Table, "rarefied", "rarefy_bench");
        } else {
            std::ofstream out(path, std::ios::binary);
            if (format == tables::TableFormat::BiomJson)
                tables::WriteBiomJson(out, rarefied.Table, "rarefied", "rarefy_bench");
            else
                tables::WriteDelimitedTable(out, rarefied.Table, format == tables::TableFormat::Csv ? ',' : '\t',
                                            tables::SamplesIn::Rows);
        }
        const double seconds = Since(start);
        if (format == tables::TableFormat::Csv) {
            csvSeconds = seconds;
            cpu = CpuSeconds() - cpuStart;
        }
        std::printf("  written as %-14s in %.3f s (%.1f MB)\n", name, seconds,
                    static_cast<double>(std::filesystem::file_size(path)) / 1e6);
    }
    const double whole = reading + drawing + csvSeconds;
    const double wholeCpu = cpu;
    std::printf("read, rarefied and written as CSV: %.3f s wall, %.3f s CPU (goal: well under 10 s)\n", whole,
                wholeCpu);
    std::printf("peak memory %.1f MB; the dense matrix of 64-bit counts alone would take %.1f MB\n", PeakMegabytes(),
                static_cast<double>(shape.Samples * shape.Types * 8) / 1e6);

    std::printf("vegan's rrarefy on the same table (reading not timed) ...\n");
    const auto [veganWall, veganCpu] = VeganSeconds(study);
    if (veganWall < 0) {
        std::printf("  skipped: Rscript with vegan is not installed or failed\n");
    } else {
        std::printf("  rrarefy: %.2f s wall, %.2f s CPU\n", veganWall, veganCpu);
        std::printf("  vegan's rrarefy / Moskelt's drawing alone: %.0f x wall, %.0f x CPU\n", veganWall / drawing,
                    veganCpu / drawingCpu);
        std::printf("  vegan's rrarefy / Moskelt's read, draw and CSV: %.0f x wall, %.0f x CPU (goal: at least 50 x)\n",
                    veganWall / whole, veganCpu / wholeCpu);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
